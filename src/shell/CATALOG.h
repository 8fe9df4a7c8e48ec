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

// Mode-test items. The item titles are made from these rows when the program loads:
//   text test:     "Mode " label:4 "Resolution " resolution:9 "Color " colours:5 "Memory " memory
//   graphics test: "Mode " label:5 "Resolution " resolution:11 "Color " colours:7 "Memory " memory
// (fields left-aligned and padded with blanks). The bar test finds an item by the "Mode " label
// that begins its title. The memory tag that ends it is a label for the user: whether the board
// can show the mode is its picture's size against the memory (MemoryRequire).
// Standard modes: a text-test item (TextMode<label>, function TextTestMode<label>) in TextTest
// and a graphics-test item (GraphicMode<label>, function TestMode<label>) in GraphicTest.
// Columns: label, resolution, colours, memory tag.
#define Z7X_STANDARD_MODES(X)     \
    X(0, "40x25", "16", "1M")     \
    X(1, "40x25", "16", "1M")     \
    X(2, "80x25", "16", "1M")     \
    X(3, "80x25", "16", "1M")     \
    X(4, "320x200", "4", "1M")    \
    X(5, "320x200", "4", "1M")    \
    X(6, "640x200", "2", "1M")    \
    X(7, "80x25", "Mono", "1M")   \
    X(D, "320x200", "16", "1M")   \
    X(E, "640x200", "16", "1M")   \
    X(F, "640x350", "Mono", "1M") \
    X(10, "640x350", "16", "1M")  \
    X(11, "640x480", "2", "1M")   \
    X(12, "640x480", "16", "1M")  \
    X(13, "320x200", "256", "1M") \
    X(50, "132x25", "16", "1M")   \
    X(51, "132x25", "16", "1M")   \
    X(52, "132x50", "16", "1M")
// Extended modes: graphics-test items only, the candidates of GraphicTestMore, in menu order.
// Columns: label, width and height in pixels (the title's resolution), colours, memory tag,
// bits that a pixel takes in video memory (a 15-bit pixel takes a word).
#define Z7X_EXTENDED_MODES(X)            \
    X(101, 640, 480, "256", "1M", 8)     \
    X(102, 800, 600, "16", "1M", 4)      \
    X(103, 800, 600, "256", "1M", 8)     \
    X(104, 1024, 768, "16", "1M", 4)     \
    X(105, 1024, 768, "256", "1M", 8)    \
    X(106, 1280, 1024, "16", "1M", 4)    \
    X(107, 1280, 1024, "256", "2M", 8)   \
    X(110, 640, 480, "32K", "1M", 16)    \
    X(111, 640, 480, "64K", "1M", 16)    \
    X(112, 640, 480, "16.8M", "1M", 24)  \
    X(113, 800, 600, "32K", "1M", 16)    \
    X(114, 800, 600, "64K", "1M", 16)    \
    X(115, 800, 600, "16.8M", "2M", 24)  \
    X(116, 1024, 768, "32K", "2M", 16)   \
    X(117, 1024, 768, "64K", "2M", 16)   \
    X(118, 1024, 768, "16.8M", "4M", 24) \
    X(119, 1280, 1024, "32K", "4M", 16)  \
    X(11A, 1280, 1024, "64K", "4M", 16)  \
    X(120, 1600, 1200, "256", "2M", 8)

#define Z7X_DECLARE_TEXT_ITEM(label, ...) extern Window TextMode##label;
#define Z7X_DECLARE_GRAPHIC_ITEM(label, ...) extern Window GraphicMode##label;
Z7X_STANDARD_MODES(Z7X_DECLARE_TEXT_ITEM)
Z7X_STANDARD_MODES(Z7X_DECLARE_GRAPHIC_ITEM)
Z7X_EXTENDED_MODES(Z7X_DECLARE_GRAPHIC_ITEM)
#undef Z7X_DECLARE_TEXT_ITEM
#undef Z7X_DECLARE_GRAPHIC_ITEM

// The same items in menu order.
enum { STANDARD_MODE_COUNT = 18, EXTENDED_MODE_COUNT = 19 };
extern Window* const TextModeItems[STANDARD_MODE_COUNT];
extern Window* const GraphicModeItems[STANDARD_MODE_COUNT];
extern Window* const GraphicModeMoreItems[EXTENDED_MODE_COUNT];

// 1 when video memory of size index iTempRAMSize (0 to 3: 512 KB, 1, 2, 4 MB) holds the picture
// of the item's mode, width x height x its pixels' bits, as the video BIOS sets the mode only
// then; 0 when it does not. An item that is not an extended mode's fits any memory.
int MemoryRequire(const Window* pItem, int iTempRAMSize);

// The catalogue as the program loads: every window unlinked, shown nowhere, no item current, the
// menus' frames as loaded, no verdict in the diagnostics' titles.
void ResetShellState(void);

#endif
