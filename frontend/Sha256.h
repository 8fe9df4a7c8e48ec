// SHA-256 (FIPS 180-4), to recognise a file by its bytes: the timing profiles z7x has shipped.
#pragma once

#include <string>
#include <string_view>

namespace z7x {

// The digest of `bytes` as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string sha256_hex(std::string_view bytes);

}  // namespace z7x
