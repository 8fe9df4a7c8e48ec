// The host's key script parser over arbitrary scripts.
#include <string_view>

#include "frontend/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    z7x::parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
