// The menu tree as the user walks it: the items of every menu for each chip and memory size.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/e2e/ModetestCases.h"
#include "tests/e2e/ShellScreens.h"

using namespace z7x::test;
using namespace z7x::test::shell;

namespace {

const std::vector<std::string> kTextItems = {
    "Mode 0   Resolution 40x25    Color 16   Memory 1M",
    "Mode 1   Resolution 40x25    Color 16   Memory 1M",
    "Mode 2   Resolution 80x25    Color 16   Memory 1M",
    "Mode 3   Resolution 80x25    Color 16   Memory 1M",
    "Mode 4   Resolution 320x200  Color 4    Memory 1M",
    "Mode 5   Resolution 320x200  Color 4    Memory 1M",
    "Mode 6   Resolution 640x200  Color 2    Memory 1M",
    "Mode 7   Resolution 80x25    Color Mono Memory 1M",
    "Mode D   Resolution 320x200  Color 16   Memory 1M",
    "Mode E   Resolution 640x200  Color 16   Memory 1M",
    "Mode F   Resolution 640x350  Color Mono Memory 1M",
    "Mode 10  Resolution 640x350  Color 16   Memory 1M",
    "Mode 11  Resolution 640x480  Color 2    Memory 1M",
    "Mode 12  Resolution 640x480  Color 16   Memory 1M",
    "Mode 13  Resolution 320x200  Color 256  Memory 1M",
    "Mode 50  Resolution 132x25   Color 16   Memory 1M",
    "Mode 51  Resolution 132x25   Color 16   Memory 1M",
    "Mode 52  Resolution 132x50   Color 16   Memory 1M",
};

const std::vector<std::string> kGraphicItems = {
    "Mode 0    Resolution 40x25      Color 16     Memory 1M",
    "Mode 1    Resolution 40x25      Color 16     Memory 1M",
    "Mode 2    Resolution 80x25      Color 16     Memory 1M",
    "Mode 3    Resolution 80x25      Color 16     Memory 1M",
    "Mode 4    Resolution 320x200    Color 4      Memory 1M",
    "Mode 5    Resolution 320x200    Color 4      Memory 1M",
    "Mode 6    Resolution 640x200    Color 2      Memory 1M",
    "Mode 7    Resolution 80x25      Color Mono   Memory 1M",
    "Mode D    Resolution 320x200    Color 16     Memory 1M",
    "Mode E    Resolution 640x200    Color 16     Memory 1M",
    "Mode F    Resolution 640x350    Color Mono   Memory 1M",
    "Mode 10   Resolution 640x350    Color 16     Memory 1M",
    "Mode 11   Resolution 640x480    Color 2      Memory 1M",
    "Mode 12   Resolution 640x480    Color 16     Memory 1M",
    "Mode 13   Resolution 320x200    Color 256    Memory 1M",
    "Mode 50   Resolution 132x25     Color 16     Memory 1M",
    "Mode 51   Resolution 132x25     Color 16     Memory 1M",
    "Mode 52   Resolution 132x50     Color 16     Memory 1M",
};

// The candidates of the extended-mode menu, by label.
const std::map<std::string, std::string> kMoreTitles = {
    {"101", "Mode 101  Resolution 640x480    Color 256    Memory 1M"},
    {"102", "Mode 102  Resolution 800x600    Color 16     Memory 1M"},
    {"103", "Mode 103  Resolution 800x600    Color 256    Memory 1M"},
    {"104", "Mode 104  Resolution 1024x768   Color 16     Memory 1M"},
    {"105", "Mode 105  Resolution 1024x768   Color 256    Memory 1M"},
    {"106", "Mode 106  Resolution 1280x1024  Color 16     Memory 1M"},
    {"107", "Mode 107  Resolution 1280x1024  Color 256    Memory 2M"},
    {"110", "Mode 110  Resolution 640x480    Color 32K    Memory 1M"},
    {"111", "Mode 111  Resolution 640x480    Color 64K    Memory 1M"},
    {"112", "Mode 112  Resolution 640x480    Color 16.8M  Memory 1M"},
    {"113", "Mode 113  Resolution 800x600    Color 32K    Memory 1M"},
    {"114", "Mode 114  Resolution 800x600    Color 64K    Memory 1M"},
    {"115", "Mode 115  Resolution 800x600    Color 16.8M  Memory 2M"},
    {"116", "Mode 116  Resolution 1024x768   Color 32K    Memory 2M"},
    {"117", "Mode 117  Resolution 1024x768   Color 64K    Memory 2M"},
    {"118", "Mode 118  Resolution 1024x768   Color 16.8M  Memory 4M"},
    {"119", "Mode 119  Resolution 1280x1024  Color 32K    Memory 4M"},
    {"11A", "Mode 11A  Resolution 1280x1024  Color 64K    Memory 4M"},
    {"120", "Mode 120  Resolution 1600x1200  Color 256    Memory 2M"},
};

std::vector<std::string> MoreTitles(const std::vector<std::string>& labels) {
    std::vector<std::string> titles;
    for (const std::string& label : labels) titles.push_back(kMoreTitles.at(label));
    return titles;
}

// Opens Mode Test and its item `item` (Down presses), and returns the screen of that menu.
Screen OpenModeList(const std::vector<std::string>& board, int item) {
    std::string keys = "--keys=Down,Enter";
    for (int i = 0; i < item; ++i) keys += ",Down";
    keys += ",Enter,Esc,Esc,Esc";
    std::vector<std::string> args = board;
    args.push_back(keys);
    args.push_back("/NA");
    RunResult r = RunZ7x(args);
    EXPECT_EQ(r.status, 0) << r.err;
    size_t shown = 3 + static_cast<size_t>(item);
    if (r.screens.size() <= shown) return Screen{};
    return r.screens[shown];
}

TEST(ShellTree, TextAndGraphicModeMenusListTheStandardModes) {
    Screen text = OpenModeList({}, 0);
    SCOPED_TRACE(text.dump());
    EXPECT_EQ(text.text(33, 2, 14), "Text Mode Test");  // (10 + 70 - 14) / 2
    EXPECT_EQ(MenuItems(text, kModeList), kTextItems);
    // 18 items end on row 21 with the border on row 22.
    EXPECT_EQ(text.at(9, 22), U'╚');
    EXPECT_EQ(text.at(71, 22), U'╝');
    EXPECT_EQ(text.text(15, 4, 49), kTextItems[0]);  // centred: (10 + 70 - 49) / 2

    Screen graphic = OpenModeList({}, 1);
    EXPECT_EQ(MenuItems(graphic, kModeList), kGraphicItems) << graphic.dump();
    EXPECT_EQ(graphic.at(9, 22), U'╚');
}

TEST(ShellTree, ExtendedModeMenuDependsOnChipAndMemory) {
    for (const MoreMenu& c : MoreMenus()) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.vram);
        std::vector<std::string> labels;
        for (int mode : c.modes) {
            char label[8];
            std::snprintf(label, sizeof label, "%X", mode);
            labels.push_back(label);
        }
        Screen s =
            OpenModeList({"--chip=" + std::string(c.chip), "--vram=" + std::string(c.vram)}, 2);
        SCOPED_TRACE(s.dump());
        if (labels.empty()) {
            // An empty menu does not open: Enter leaves the Mode Test menu as it was.
            EXPECT_NE(s.text(27, 2, 26), "More Graphic Mode Test -- ");
            EXPECT_TRUE(s.contains("More Graphic Mode Test -- ")) << "the Mode Test item";
            continue;
        }
        EXPECT_EQ(s.text(27, 2, 26), "More Graphic Mode Test -- ");
        std::vector<std::string> items = MenuItems(s, kModeList);
        EXPECT_EQ(items, MoreTitles(labels)) << items.size() << " items";
        // The border stands right under the last item.
        int border = 4 + static_cast<int>(labels.size());
        EXPECT_EQ(s.at(9, border), U'╚');
        EXPECT_EQ(s.attr(60, border + 1), kDesktopShadowed);
    }
}

TEST(ShellTree, RefreshRateMenuPerChip) {
    const std::vector<std::string> z7710 = {"640 x 480    ==>", "800 x 600    ==>",
                                            "1024 x 768   ==>", "1280 x 1024  ==>"};
    std::vector<std::string> z7730 = z7710;
    z7730.push_back("1600 x 1200  ==>");
    // A board without a recognisable ROM counts as a Z7730.
    struct BoardCase {
        std::string chip, rom;
        std::vector<std::string> items;
    };
    for (const BoardCase& c : {BoardCase{"--chip=z7710", "--codepage=437", z7710},
                               BoardCase{"--chip=z7730", "--codepage=437", z7730},
                               BoardCase{"--chip=z7710", "--no-rom", z7730}}) {
        SCOPED_TRACE(c.chip + " " + c.rom);
        const std::vector<std::string>& items = c.items;
        RunResult r = RunZ7x({c.chip, c.rom, "--keys=Enter,Esc,Esc", "/NA"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.screens.size(), 4u);
        const Screen& s = r.screens[1];
        SCOPED_TRACE(s.dump());
        EXPECT_EQ(s.text(14, 13, 12), "Refresh Rate");
        EXPECT_EQ(MenuItems(s, kRefreshRate), items);
        // The refresh listing is shown with the menu, its text from column 5 on row 2.
        EXPECT_EQ(s.text(5, 2, 66),
                  " This monitor now is in advanced monitor type for more functions  ");
        EXPECT_EQ(s.text(5, 5, 50), "   640x480     800x600     1024x768     1280x1024 ");
        // Esc removes the menu and its listing together.
        EXPECT_TRUE(r.screens[0].same_picture(r.screens[2])) << r.screens[2].dump();
    }
}

TEST(ShellTree, RatesOfEachResolution) {
    struct RateCase {
        int item;
        std::vector<std::string> rates;
    };
    const RateCase cases[] = {
        {0, {"60 Hz", "72 Hz", "75 Hz"}},
        {1, {"56 Hz", "60 Hz", "72 Hz", "75 Hz"}},
        {2, {"InterLace", "60 Hz", "72 Hz", "75 Hz"}},
        {3, {"InterLace", "60 Hz", "72 Hz", "75 Hz"}},
        {4, {"InterLace", "60 Hz"}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.item);
        std::string keys = "--keys=Enter";
        for (int i = 0; i < c.item; ++i) keys += ",Down";
        keys += ",Enter,Esc,Esc,Esc";
        RunResult r = RunZ7x({"--chip=z7730", keys, "/NA"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GE(r.screens.size(), static_cast<size_t>(3 + c.item));
        const Screen& s = r.screens[2 + c.item];
        EXPECT_EQ(MenuItems(s, MenuBox{30, 14 + c.item, 60}), c.rates) << s.dump();
    }
}

}  // namespace
