// The register state file over arbitrary text: parsed, loaded into a board, written back.
#include <string>

#include <nlohmann/json.hpp>

#include "frontend/StateFile.h"
#include "machine/board/Board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static z7x::Board board{z7x::BoardConfig{}};
    nlohmann::json state;
    if (z7x::parse_state(std::string(reinterpret_cast<const char*>(data), size), state)) return 0;
    if (!z7x::load_state(state, board)) z7x::state_text(z7x::save_state(board, 3));
    return 0;
}
