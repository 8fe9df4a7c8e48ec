// A DOS executable file as the loader needs it: an MZ .EXE (header, load module, relocations)
// or a .COM memory image.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace z7x {

struct Executable {
    // One word of the load module that holds a segment: load segment + `segment` : `offset`.
    struct Relocation {
        uint16_t offset, segment;
    };

    bool exe = false;            // false: a .COM image, loaded at PSP:0100h
    std::vector<uint8_t> image;  // the load module (without the MZ header)
    // .EXE only: paragraphs the program wants beyond its image, at least and at most.
    uint16_t min_extra = 0, max_extra = 0;
    // .EXE only: the start registers, CS and SS relative to the load segment.
    uint16_t cs = 0, ip = 0, ss = 0, sp = 0;
    std::vector<Relocation> relocations;

    // Paragraphs the image fills, rounded up.
    uint32_t image_paragraphs() const { return (static_cast<uint32_t>(image.size()) + 15) / 16; }
};

// The largest .COM image: a 64 KB segment less the PSP and the word that a .COM's stack starts
// with.
constexpr uint32_t kMaxComBytes = 0x10000 - 0x100 - 2;

// Reads an executable from its file's bytes: MZ (or ZM) files as .EXE, anything else as .COM.
// A file that cannot be either gives a message saying why.
std::variant<Executable, std::string> parse_executable(const std::vector<uint8_t>& file);

}  // namespace z7x
