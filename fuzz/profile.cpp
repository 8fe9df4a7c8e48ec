// The profile reader over arbitrary files, section and item names of any length and any
// destination size: no read or write outside the buffers, and the value always terminated.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <vector>

#include "chip/PROFILE.h"
#include "fuzz/FuzzPc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string section = in.ConsumeRandomLengthString(300);
    std::string item = in.ConsumeRandomLengthString(300);
    std::string fallback = in.ConsumeRandomLengthString(100);
    int buffer_size = in.ConsumeIntegralInRange<int>(1, 200);
    bool integer = in.ConsumeBool();
    std::string file = in.ConsumeRemainingBytesAsString();

    z7x::test::SimPc& pc = z7x::fuzz::fuzz_pc();
    pc.write_file("Z77XX.INI", file);
    if (integer) {
        MYPRIVATEPROFILEINT(section.c_str(), item.c_str(), 7, "z77xx.ini");
    } else {
        // Exactly buffer_size bytes, so that the sanitizer sees any write past the end.
        std::vector<char> buffer(static_cast<size_t>(buffer_size));
        int length = MYPRIVATEPROFILESTRING(section.c_str(), item.c_str(), fallback.c_str(),
                                            buffer.data(), buffer_size, "z77xx.ini");
        if (memchr(buffer.data(), 0, buffer.size()) == nullptr) __builtin_trap();
        if (length != static_cast<int>(strlen(buffer.data()))) __builtin_trap();
    }
    return 0;
}
