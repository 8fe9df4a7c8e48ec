// The MODE keyword's mode number over arbitrary words.
#include <string>

#include "fuzz/FuzzPc.h"
#include "modetest/MODETEST.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string word(reinterpret_cast<const char*>(data), size);
    word = word.substr(0, word.find('\0'));
    z7x::fuzz::fuzz_pc();
    z7x::fuzz::run_program([&] { GetValidModeNo(reinterpret_cast<unsigned char*>(word.data())); });
    return 0;
}
