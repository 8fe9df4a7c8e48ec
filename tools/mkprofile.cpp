// mkprofile: writes the timing profile "z77xx.ini" from the standard timings.
//
//   mkprofile [OUTPUT]
//
// OUTPUT is the file to write (default: standard output). The shipped profile is
// data/z77xx.ini; run `mkprofile data/z77xx.ini` again when the timings or the table encoder
// change, and commit the result.
#include <fstream>
#include <iostream>

#include "tools/MkProfile.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: mkprofile [OUTPUT]\n";
        return 2;
    }
    const std::string text = z7x::profile::make_profile();
    if (argc == 1) {
        std::cout << text;
        return std::cout ? 0 : 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "mkprofile: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
