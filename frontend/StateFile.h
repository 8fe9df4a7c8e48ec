// The register state file (--state): the board stays powered between runs.
//
// A JSON object with the chip, the memory, the video mode, every register of every block, the
// palette and the timing. Register indices are strings "0x13" (lower case, two digits). The
// graphics engine's registers are named by their port: "0x23c6" for the plain register at
// base + C6h, and "0x23c4:00" ... "0x23c4:0e", "0x23cc:00" ... "0x23cc:0b" for the indexed
// registers at base + C4h and base + CCh (the number after the colon is the register number,
// the top four bits of the word). Beside the palette, "dac_mask", "dac_format" and "synth"
// ([N, MP], the clock synthesiser's two bytes) keep the rest of the DAC's state.
//
// Loading sets only the registers the file names; "chip", "vram", "mode" and "timing" are
// ignored.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "machine/board/Board.h"

namespace z7x {

// The whole register state of the board; `mode` is the video BIOS's current mode.
nlohmann::json save_state(const Board& board, unsigned mode);

// The text of a state file: one entry a line, in the order chip, vram, mode, misc, seq, crtc,
// gc, attr, dac, the DAC's other state, ge, timing.
std::string state_text(const nlohmann::json& state);

// Sets the registers that `state` names; an error message when the state is malformed (then
// nothing is set).
std::optional<std::string> load_state(const nlohmann::json& state, Board& board);

// Parses the text of a state file; an error message when it is not a JSON object.
std::optional<std::string> parse_state(const std::string& text, nlohmann::json& state);

}  // namespace z7x
