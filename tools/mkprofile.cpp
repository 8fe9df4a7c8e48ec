// mkprofile: writes the timing profile "z77xx.ini" from the standard timings.
//
//   mkprofile [--timings=LIST] [OUTPUT]
//
// OUTPUT is the file to write (default: standard output). The shipped profile is
// data/z77xx.ini; run `mkprofile data/z77xx.ini` again when the timings or the table encoder
// change, and commit the result. LIST is a monitor's own timing list in the columns of
// data/timings.csv: its rows stand in for the standard timings of the same width and menu rate
// (see docs/profile.md).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/MkProfile.h"

int main(int argc, char** argv) {
    std::string list, output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.starts_with("--timings="))
            list = arg.substr(10);
        else if (output.empty() && !arg.starts_with("--"))
            output = arg;
        else {
            std::cerr << "usage: mkprofile [--timings=LIST] [OUTPUT]\n";
            return 2;
        }
    }
    std::optional<z7x::profile::MonitorTimings> monitor;
    if (!list.empty()) {
        std::ifstream in(list, std::ios::binary);
        if (!in) {
            std::cerr << "mkprofile: cannot read " << list << "\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        monitor = z7x::profile::parse_timings(text.str(), error);
        if (!monitor) {
            std::cerr << "mkprofile: " << list << ": " << error << "\n";
            return 1;
        }
    }
    const std::string text = z7x::profile::make_profile(monitor ? &*monitor : nullptr);
    if (output.empty()) {
        std::cout << text;
        return std::cout ? 0 : 1;
    }
    std::ofstream out(output, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "mkprofile: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
