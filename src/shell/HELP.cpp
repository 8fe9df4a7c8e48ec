// The help screen of the command line.
#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "shell/CATALOG.h"
#include "shell/MMODE.h"

static MESSAGE HelpScreenTitle = {" Help Menu", 0x2F};
static MESSAGE HelpScreenMessage = {
    " Usage: Z7x [x1,x2,x3,x4,x5] [autotest|chartest|log] [delay|pause]\n"
    " ---------------------------------------------------------------------------\n"
    " /NA      don't modify autoexec.bat\n"
    " Mode XXX Set Mode XXX and return to DOS prompt\n"
    "          XXX is mode number in hexadecimal format\n"
    " x1,x2,x3,x4,x5   only avalible for advanced monitor type\n"
    " x1(0-1): for 640x480    0-60Hz    , 1-72Hz\n"
    " x2(0-2): for 800x600    0-56Hz    , 1-60Hz   , 2-72Hz   , 3-75Hz\n"
    " x3(0-2): for 1024x768   0-87iHz   , 1-60Hz   , 2-72Hz   , 3-75Hz\n"
    " x4(0-1): for 1280x1024  0-85iHz   , 1-60Hz   , 2-72Hz   , 3-75Hz\n"
    " x5(0-1): for 1600x1200  0-85iHz   , 1-60Hz\n"
    " ---------------------------------------------------------------------------\n"
    " autotest:  perform graphics auto testing mode\n"
    " chartest:  perform character auto testing mode\n"
    " log     :  perform mode(s) test define in Z10.log\n"
    " delay:     delay second for auto testing mode\n"
    " pause:     wait key press for auto testing mode",
    0x1E};

void ShowHelpMessage() {
    FRAME HelpScreenFrame = {2, 2, 79, 21, 2, 0x1F, FALSE, 0x20};
    Window HelpScreen(&HelpScreenMessage, &HelpScreenTitle, &HelpScreenFrame, 0);
    Desktop.ShowWindow(TRUE, FALSE);
    HelpScreen.ShowWindow(TRUE, FALSE);
    ConsoleGetch();
    HelpScreen.ShowWindow(FALSE, FALSE);
    Desktop.ShowWindow(FALSE, FALSE);
}
