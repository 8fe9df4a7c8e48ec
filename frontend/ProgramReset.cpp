#include "frontend/ProgramReset.h"

#include "chip/CRTC.h"
#include "chip/SESSION.h"
#include "modetest/MODETEST.h"
#include "refresh/REFRESH.h"
#include "shell/CATALOG.h"
#include "shell/MMODE.h"

namespace z7x {

void reset_program_state() {
    // Every window that the tree builder or the command-line rates give items.
    Window* const menus[] = {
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
    };
    for (Window* w : menus) {
        w->iSubWindowIndex = 0;
        w->iIndex = 0;
        w->FriendWindow = nullptr;
    }
    MessageString256[0] = 0;
    for (int& mark : iLastValidValue) mark = 10;
    CRTCTable = 1;
    Center = 0;
    gbCursorHidden = 0;
    ForgetCRTCTables();
}

}  // namespace z7x
