// The window catalogue: every menu and screen window of the program, built before the entry
// point runs, unlinked. Prolog links them into the menu tree.
#ifndef Z7X_CATALOG_H
#define Z7X_CATALOG_H

#include "window/WINDOW.h"

// Screen windows.
extern Window Desktop, Logo, Help, RefreshFriend;

// Menus.
extern Window Main, RefreshRate, R640x480, R800x600, R1024x768, R1280x1024, R1600x1200;
extern Window ModeTest, TextTest, GraphicTest, GraphicTestMore, MultiTest, VGARegisterTestWindow;

// Refresh-rate items.
extern Window R640x480x60Hz, R640x480x72Hz, R640x480x75Hz;
extern Window R800x600x56Hz, R800x600x60Hz, R800x600x72Hz, R800x600x75Hz;
extern Window R1024x768xInterLace, R1024x768x60Hz, R1024x768x72Hz, R1024x768x75Hz;
extern Window R1280x1024xInterLace, R1280x1024x60Hz, R1280x1024x72Hz, R1280x1024x75Hz;
extern Window R1600x1200xInterLace, R1600x1200x60Hz, R1600x1200x72Hz, R1600x1200x75Hz;

// Diagnostics items.
extern Window MemoryTestWindow, RAMDACTestWindow, GERegisterTestWindow;
extern Window MISCRegisterTestWindow, SEQRegisterTestWindow, ATTRegisterTestWindow;
extern Window CRTCRegisterTestWindow, R3CERegisterTestWindow;

// Other items of Main.
extern Window NullMessage, NullAbout;

#endif
