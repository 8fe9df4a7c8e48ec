// The list-file run over arbitrary z10.log files.
#include "fuzz/FuzzPc.h"
#include "modetest/MODETEST.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    z7x::test::SimPc& pc = z7x::fuzz::fuzz_pc();
    pc.write_file("Z10.LOG", std::string(reinterpret_cast<const char*>(data), size));
    z7x::fuzz::run_program([] {
        Prolog(1);
        RunLog();
    });
    return 0;
}
