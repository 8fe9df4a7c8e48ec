// The host command line (and with it every --fault) over arbitrary words.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "frontend/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::string> words;
    // A known prefix takes the random tail straight to one option's value parser; the empty one
    // leaves the whole word arbitrary.
    static const char* const prefixes[] = {
        "--fault=", "--fault=reg:", "--fault=vram:", "--fault=dac:",  "--fault=heap:", "--chip=",
        "--vram=",  "--codepage=",  "--vbios-5001=", "--vbios-4b80=", "--clock=",      "--keys=",
        ""};
    while (in.remaining_bytes() > 0 && words.size() < 8)
        words.push_back(std::string(in.PickValueInArray(prefixes)) +
                        in.ConsumeRandomLengthString(40));
    z7x::parse_options(words);
    z7x::MachineConfig config;
    // Each word goes to the fault parser whatever its prefix, and all share one config, so later
    // words meet what earlier ones set.
    for (const std::string& w : words) z7x::parse_fault(w, config);
    return 0;
}
