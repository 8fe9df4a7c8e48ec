// ResetProgram puts the program back as DOS loads it: a run that ends with its menus on the
// screen leaves nothing that the next run in the same process would find.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CATALOG.h"
#include "shell/MMODE.h"
#include "tests/support/ProgramReset.h"
#include "tests/support/SimPc.h"

namespace z7x::test {
namespace {

// What a run can change in a window, and in its frame.
struct WindowState {
    int items, index;
    Window *parent, *friend_window;
    unsigned char* saved;
    BOOL shadow;
    int bottom;
    bool operator==(const WindowState&) const = default;
};

std::vector<Window*> CatalogueWindows() {
    std::vector<Window*> windows = {&Desktop,
                                    &Logo,
                                    &Help,
                                    &RefreshFriend,
                                    &Main,
                                    &RefreshRate,
                                    &R640x480,
                                    &R800x600,
                                    &R1024x768,
                                    &R1280x1024,
                                    &R1600x1200,
                                    &ModeTest,
                                    &TextTest,
                                    &GraphicTest,
                                    &GraphicTestMore,
                                    &MultiTest,
                                    &VGARegisterTestWindow,
                                    &R1600x1200x75Hz,
                                    &MemoryTestWindow,
                                    &NullAbout};
    for (Window* w : TextModeItems) windows.push_back(w);
    for (Window* w : GraphicModeMoreItems) windows.push_back(w);
    return windows;
}

std::vector<WindowState> Snapshot() {
    std::vector<WindowState> states;
    for (Window* w : CatalogueWindows())
        states.push_back({w->GetChildNum(), w->iIndex, w->GetParent(), w->GetFriend(),
                          w->LastMemory, w->Shadow, w->GetFrame() ? w->GetFrame()->Bottom : -1});
    return states;
}

TEST(ResetProgram, ARunEndedWithItsMenusUpLeavesNothingBehind) {
    SimPc pc;
    reset_program_state();
    const std::vector<WindowState> loaded = Snapshot();

    // MORE, down to More Graphic Mode Test and back to Main, where the key script runs out:
    // the run ends with its menus on the screen.
    pc.keys().push({z7x::keys::Down, z7x::keys::Enter, z7x::keys::Down, z7x::keys::Down,
                    z7x::keys::Enter, z7x::keys::Esc, z7x::keys::Esc});
    std::string name = "C:\\Z7X.EXE", more = "MORE";
    unsigned char* argv[] = {reinterpret_cast<unsigned char*>(name.data()),
                             reinterpret_cast<unsigned char*>(more.data()), nullptr};
    EXPECT_THROW(Z7xMain(2, argv), KeyScriptExhausted);
    ASSERT_NE(Snapshot(), loaded) << "the run changed nothing to reset";
    EXPECT_NE(Main.LastMemory, nullptr) << "the menus are up";
    EXPECT_NE(MessageString256[0], 0);

    reset_program_state();
    EXPECT_EQ(Snapshot(), loaded);
    EXPECT_EQ(MessageString256[0], 0);
}

}  // namespace
}  // namespace z7x::test
