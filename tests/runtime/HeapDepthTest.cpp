// The heap is sized for the program's deepest use: the save-under buffers of the deepest menu
// nesting together with the mode test's copy of the text page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/KeyScript.h"
#include "machine/bios/Keyboard.h"
#include "runtime/HEAP.h"
#include "runtime/START.h"
#include "shell/MMODE.h"
#include "tests/support/ProgramReset.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

size_t PeakOfWalk(const std::string& keys) {
    SimPc pc([](MachineConfig& c) { c.board.vram_bytes = 4u << 20; });
    reset_program_state();
    auto parsed = parse_key_script(keys);
    for (uint16_t k : std::get<std::vector<uint16_t>>(parsed)) pc.keys().push(k);
    std::string exe = "C:\\Z7X.EXE";
    unsigned char* argv[] = {reinterpret_cast<unsigned char*>(exe.data()), nullptr};
    try {
        RunProgram(Z7xMain, 1, argv);
    } catch (const ProgramExit&) {
    } catch (const KeyScriptExhausted&) {
    }
    return HeapPeakBytes();
}

TEST(HeapDepth, TheDeepestMenusAndAModeTestFitWithRoomToSpare) {
    size_t deepest = 0;
    std::string deepest_walk;
    for (int main_item = 0; main_item < 6; main_item++)
        for (int sub_item = 0; sub_item < 4; sub_item++)
            for (int leaf = 0; leaf < 3; leaf++) {
                std::string walk;
                for (int i = 0; i < main_item; i++) walk += "Down,";
                walk += "Enter,";
                for (int i = 0; i < sub_item; i++) walk += "Down,";
                walk += "Enter,";
                for (int i = 0; i < leaf; i++) walk += "PgDn,";
                walk += "Enter,Enter,Space,Space";
                size_t peak = PeakOfWalk(walk);
                if (peak > deepest) deepest = peak, deepest_walk = walk;
            }
    std::printf("deepest heap use %zu of %d bytes: %s\n", deepest, HEAP_BYTES,
                deepest_walk.c_str());
    EXPECT_GT(deepest, 4000u);
    EXPECT_LE(deepest + HEAP_BYTES / 4, static_cast<size_t>(HEAP_BYTES));
}

}  // namespace
}  // namespace z7x::test
