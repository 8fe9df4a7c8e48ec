// The command-line dispatch with one to five arbitrary words.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "fuzz/FuzzPc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    bool z7730 = in.ConsumeBool();
    int count = in.ConsumeIntegralInRange<int>(1, 5);
    std::vector<std::string> words;
    words.push_back("C:\\Z7X.EXE");
    for (int i = 0; i < count; ++i) words.push_back(in.ConsumeRandomLengthString(40));
    std::vector<unsigned char*> argv;
    // The pointers lead into the strings' own buffers, so `words` must be complete before this
    // loop and outlive the run: a later push_back could move them.
    for (std::string& w : words) argv.push_back(reinterpret_cast<unsigned char*>(w.data()));
    // The closing null follows C's argv convention and is not counted in the argc passed below.
    argv.push_back(nullptr);

    z7x::fuzz::fuzz_pc(z7730 ? z7x::ChipModel::Z7730 : z7x::ChipModel::Z7710);
    z7x::fuzz::run_program([&] { Z7xMain(static_cast<int>(words.size()), argv.data()); });
    return 0;
}
