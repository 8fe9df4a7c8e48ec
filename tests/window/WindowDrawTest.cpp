// Drawing and removing windows: frame, title, items, message, shadow, friends, save-under.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/window/WindowFixture.h"

namespace z7x::test {
namespace {

std::vector<std::string> g_calls;

void LogW(Window*, int iArgument) {
    g_calls.push_back("W" + std::to_string(iArgument));
}

// The friend's function writes how often it ran into the friend's first inner cell.
int g_friend_runs = 0;
void CountingFriend(Window* w, int) {
    ++g_friend_runs;
    g_calls.push_back("F");
    v_poke('0' + g_friend_runs, w->GetFrame()->Left, w->GetFrame()->Top, 0, 0x4E);
}

class WindowDraw : public WindowTest {
  protected:
    void SetUp() override {
        g_calls.clear();
        g_friend_runs = 0;
    }
};

TEST_F(WindowDraw, MenuOccupiesTitleSeparatorAndOneRowPerItemWhateverItsStoredBottom) {
    MESSAGE item_colour = {"", 0x2E};
    MESSAGE title = {"Menu", 0x2F};
    FRAME frame = {10, 5, 30, 99, 1, 0x2F, FALSE, 0x20};
    MESSAGE t1 = {"One", 0x2F}, t2 = {"Two", 0x2F}, t3 = {"Three", 0x2F};
    Window menu(&item_colour, &title, &frame, 0);
    Window one(0, &t1, 0, 0), two(0, &t2, 0, 0), three(0, &t3, 0, 0);
    menu.SetChild(&one);
    menu.SetChild(&two);
    menu.SetChild(&three);
    Page before = Snapshot();

    menu.ShowWindow(TRUE, FALSE);

    EXPECT_EQ(frame.Bottom, 9);
    // Border rows 4 and 10, columns 9 and 31, single line with the title junctions.
    EXPECT_EQ(Chr(9, 4), 0xDA);
    EXPECT_EQ(Chr(20, 4), 0xC4);
    EXPECT_EQ(Chr(31, 4), 0xBF);
    EXPECT_EQ(Chr(9, 5), 0xB3);
    EXPECT_EQ(Chr(9, 6), 0xC3);
    EXPECT_EQ(Chr(20, 6), 0xC4);
    EXPECT_EQ(Chr(31, 6), 0xB4);
    EXPECT_EQ(Chr(9, 10), 0xC0);
    EXPECT_EQ(Chr(31, 10), 0xD9);
    EXPECT_EQ(Attr(9, 4), 0x2F);
    // Title centred at (10 + 30 - 4) / 2, its row filled in the item colour.
    EXPECT_EQ(Text(18, 21, 5), "Menu");
    EXPECT_EQ(Attr(18, 5), 0x2F);
    EXPECT_EQ(Attr(10, 5), 0x2E);
    EXPECT_EQ(Attr(30, 5), 0x2E);
    // Items on rows 7 to 9, centred, whole row in the item colour.
    EXPECT_EQ(Text(10, 30, 7), "        One          ");
    EXPECT_EQ(Text(17, 21, 9), "Three");
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(Attr(x, 8), 0x2E) << x;
    // Nothing outside columns 9 to 31 and rows 4 to 10.
    Page after = Snapshot();
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            if (x >= 9 && x <= 31 && y >= 4 && y <= 10) continue;
            EXPECT_EQ(after[(y - 1) * 80 + x - 1], before[(y - 1) * 80 + x - 1]) << x << "," << y;
        }
    }
    menu.ShowWindow(FALSE, FALSE);
}

TEST_F(WindowDraw, FrameColourIsDrawnWithWhiteForegroundAndShadowKeepsBackgroundAndIntensity) {
    FRAME desk = {2, 2, 79, 24, 5, 0x17, FALSE, 0xB2};
    Window desktop(0, 0, &desk, 0);
    desktop.ShowWindow(TRUE, FALSE);
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(Cell(1, y), 0x1FB2) << y;
        EXPECT_EQ(Cell(40, y), 0x1FB2) << y;
        EXPECT_EQ(Cell(80, y), 0x1FB2) << y;
    }

    MESSAGE text = {"Hi", 0x1E};
    FRAME box = {10, 5, 20, 6, 2, 0x1F, FALSE, 0x20};
    Window w(&text, 0, &box, 0);
    w.ShowWindow(TRUE, TRUE);
    // Row B + 2 = 8 from column L + 1 = 11 to R + 3 = 23; columns 22, 23 from row T = 5 to 7.
    for (int x = 11; x <= 23; ++x) EXPECT_EQ(Cell(x, 8), 0x18B2) << x;
    for (int y = 5; y <= 7; ++y) {
        EXPECT_EQ(Cell(22, y), 0x18B2) << y;
        EXPECT_EQ(Cell(23, y), 0x18B2) << y;
    }
    EXPECT_EQ(Cell(10, 8), 0x1FB2);
    EXPECT_EQ(Cell(24, 6), 0x1FB2);
    EXPECT_EQ(Cell(22, 4), 0x1FB2);
    EXPECT_EQ(Cell(21, 4), 0x1FBB);  // the window's own corner is not shadowed
    EXPECT_EQ(Cell(24, 8), 0x1FB2);

    // The shadow also clears blinking and the low foreground bits: 0x9A & 0x78 = 0x18.
    w.ShowWindow(FALSE, FALSE);
    Poke(23, 6, 0x9A41);
    w.ShowWindow(TRUE, TRUE);
    EXPECT_EQ(Cell(23, 6), 0x1841);
    w.ShowWindow(FALSE, FALSE);
    desktop.ShowWindow(FALSE, FALSE);
}

TEST_F(WindowDraw, FrameSetZeroDrawsCharacterZeroInTheFrameColour) {
    MESSAGE text = {"x", 0x4E};
    FRAME box = {5, 5, 10, 6, 0, 0x40, FALSE, 0x20};
    Window w(&text, 0, &box, 0);
    w.ShowWindow(TRUE, FALSE);
    for (auto [x, y] : {std::pair{4, 4}, {11, 4}, {4, 7}, {11, 7}, {7, 4}, {4, 5}, {11, 6}})
        EXPECT_EQ(Cell(x, y), 0x4F00) << x << "," << y;
    w.ShowWindow(FALSE, FALSE);
}

TEST_F(WindowDraw, TitleStartsAtHalfOfLeftPlusRightMinusLength) {
    MESSAGE title = {" Help Menu", 0x2F};
    MESSAGE text = {"line", 0x1E};
    FRAME box = {2, 2, 79, 21, 2, 0x1F, FALSE, 0x20};
    Window w(&text, &title, &box, 0);
    w.ShowWindow(TRUE, FALSE);
    EXPECT_EQ(Text(35, 44, 2), " Help Menu");
    EXPECT_EQ(Attr(35, 2), 0x2F);
    EXPECT_EQ(Attr(34, 2), 0x1E);
    EXPECT_EQ(Chr(34, 2), ' ');
    // The message starts below the separator.
    EXPECT_EQ(Text(2, 5, 4), "line");
    w.ShowWindow(FALSE, FALSE);
}

TEST_F(WindowDraw, ItemRowsFillTheWholeRowAndAnItemWithoutTitleLeavesAGap) {
    MESSAGE colour = {"", 0x3B};
    MESSAGE title = {"T", 0x3F};
    FRAME box = {20, 3, 40, 3, 2, 0x30, FALSE, 0xFA};
    MESSAGE ta = {"A", 0}, tc = {"LongerItem", 0};
    Window menu(&colour, &title, &box, 0);
    Window a(0, &ta, 0, 0), gap(0, 0, 0, 0), c(0, &tc, 0, 0);
    menu.SetChild(&a);
    menu.SetChild(&gap);
    menu.SetChild(&c);
    menu.ShowWindow(TRUE, FALSE);
    EXPECT_EQ(box.Bottom, 7);
    for (int x = 20; x <= 40; ++x) {
        EXPECT_EQ(Attr(x, 5), 0x3B) << x;
        EXPECT_EQ(Cell(x, 6), 0x3FFA) << x;  // the inner fill of the gap row
        EXPECT_EQ(Attr(x, 7), 0x3B) << x;
    }
    EXPECT_EQ(Chr(29, 5), 'A');  // (20 + 40 - 1) / 2
    EXPECT_EQ(Text(25, 34, 7), "LongerItem");
    menu.ShowWindow(FALSE, FALSE);
}

TEST_F(WindowDraw, MessageLinesStartAtLeftAndOnlyTheFirstRowTakesTheFrameColourExactly) {
    MESSAGE text = {"ab\ncd\n", 0x1E};
    FRAME box = {10, 5, 20, 8, 2, 0x17, FALSE, 0x20};
    Window w(&text, 0, &box, 0);
    w.ShowWindow(TRUE, FALSE);
    EXPECT_EQ(Text(10, 11, 5), "ab");
    EXPECT_EQ(Attr(10, 5), 0x1E);
    EXPECT_EQ(Cell(12, 5), 0x1720);
    EXPECT_EQ(Cell(20, 5), 0x1720);
    EXPECT_EQ(Text(10, 11, 6), "cd");
    EXPECT_EQ(Cell(12, 6), 0x1F20);
    // The line feed at the end writes nothing more.
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(Cell(x, 7), 0x1F20) << x;
        EXPECT_EQ(Cell(x, 8), 0x1F20) << x;
    }
    w.ShowWindow(FALSE, FALSE);
}

TEST_F(WindowDraw, FriendIsDrawnFirstAndItsFunctionRunsTwice) {
    MESSAGE ftext = {"friend", 0x1E};
    FRAME fbox = {5, 2, 40, 8, 2, 0x1F, FALSE, 0x20};
    Window f(&ftext, 0, &fbox, CountingFriend);
    MESSAGE colour = {"", 0x2E}, title = {"Owner", 0x2F}, t1 = {"item", 0};
    FRAME wbox = {30, 5, 50, 5, 2, 0x2F, FALSE, 0x20};
    Window w(&colour, &title, &wbox, LogW);
    Window item(0, &t1, 0, 0);
    w.SetChild(&item);
    w.SetFriend(&f);
    Page before = Snapshot();

    w.ShowWindow(TRUE, TRUE);

    EXPECT_EQ(g_calls, (std::vector<std::string>{"W0", "F", "F"}));
    EXPECT_EQ(Cell(5, 2), 0x4E32);  // the second run's mark
    EXPECT_NE(f.LastMemory, nullptr);
    // The owner lies over the friend where they overlap.
    EXPECT_EQ(Chr(29, 4), 0xC9);
    EXPECT_EQ(Text(37, 41, 5), "Owner");

    // Removing the owner removes the friend as well; the screen is as before both.
    w.ShowWindow(FALSE, TRUE);
    EXPECT_EQ(f.LastMemory, nullptr);
    EXPECT_EQ(Changed(before), "");
}

TEST_F(WindowDraw, RemovingGivesBackEveryCellIncludingTheShadow) {
    MESSAGE text = {"text", 0x1E}, title = {"T", 0x1F};
    FRAME box = {60, 20, 75, 22, 3, 0x1F, FALSE, 0x20};
    Window w(&text, &title, &box, 0);
    Page before = Snapshot();
    w.ShowWindow(TRUE, TRUE);
    EXPECT_NE(Changed(before), "");
    EXPECT_EQ(w.Shadow, TRUE);
    w.ShowWindow(FALSE, FALSE);  // the shadow choice of the showing counts, not this one
    EXPECT_EQ(Changed(before), "");
    EXPECT_EQ(w.LastMemory, nullptr);

    w.ShowWindow(TRUE, FALSE);
    EXPECT_EQ(w.Shadow, FALSE);
    w.ShowWindow(FALSE, TRUE);
    EXPECT_EQ(Changed(before), "");
}

TEST_F(WindowDraw, RemovingAWindowThatIsNotShownChangesNothing) {
    MESSAGE text = {"text", 0x1E};
    FRAME box = {10, 10, 20, 12, 2, 0x1F, FALSE, 0x20};
    Window w(&text, 0, &box, 0);
    Page before = Snapshot();
    w.ShowWindow(FALSE, TRUE);
    EXPECT_EQ(Changed(before), "");
    w.ShowWindow(TRUE, TRUE);
    w.ShowWindow(FALSE, TRUE);
    w.ShowWindow(FALSE, TRUE);  // a second removal
    EXPECT_EQ(Changed(before), "");
}

TEST_F(WindowDraw, ShowingAShownWindowAgainKeepsWhatLiesBeneath) {
    MESSAGE text = {"text", 0x1E};
    FRAME box = {10, 10, 20, 12, 2, 0x1F, FALSE, 0x20};
    Window w(&text, 0, &box, 0);
    Page before = Snapshot();
    w.ShowWindow(TRUE, TRUE);
    unsigned char* saved = w.LastMemory;
    w.ShowWindow(TRUE, FALSE);
    EXPECT_EQ(w.LastMemory, saved);
    w.ShowWindow(FALSE, FALSE);
    EXPECT_EQ(Changed(before), "");
}

TEST_F(WindowDraw, ChildrenIndexAndFlush) {
    MESSAGE colour = {"", 0x2E};
    FRAME box = {10, 2, 30, 2, 2, 0x2F, FALSE, 0x20};
    Window menu(&colour, 0, &box, LogW);
    std::deque<Window> items;
    for (int i = 0; i < 101; i++) items.emplace_back(nullptr, nullptr, nullptr, nullptr);
    for (Window& item : items) menu.SetChild(&item);
    EXPECT_EQ(menu.GetChildNum(), 100);  // the 101st does not fit
    EXPECT_EQ(menu.GetChild(99), &items[99]);
    EXPECT_EQ(menu.GetChild(100), nullptr);
    EXPECT_EQ(items[0].GetParent(), &menu);
    EXPECT_EQ(items[100].GetParent(), nullptr);

    menu.SetIndex(7);
    EXPECT_EQ(menu.iIndex, 7);
    menu.SetIndex(250);
    EXPECT_EQ(menu.iIndex, 99);

    menu.SetFriend(&items[0]);
    menu.FlushWindow();
    EXPECT_EQ(menu.GetChildNum(), 0);
    EXPECT_EQ(menu.iIndex, 0);
    EXPECT_EQ(menu.GetFriend(), nullptr);
    EXPECT_EQ(menu.WindowFunction, nullptr);
    EXPECT_EQ(menu.GetFrame(), &box);
}

// Children live in chunks of a shared pool: a window that goes gives its chunks back, and one
// whose count was cut (the refresh setting does that) reuses its own, so no run uses them up.
TEST_F(WindowDraw, ChildRoomComesBackForEveryWindow) {
    std::deque<Window> items;
    for (int i = 0; i < 100; i++) items.emplace_back(nullptr, nullptr, nullptr, nullptr);
    for (int round = 0; round < 20; round++) {
        Window menu(0, 0, 0, 0);
        for (Window& item : items) menu.SetChild(&item);
        ASSERT_EQ(menu.GetChildNum(), 100) << "round " << round;
        EXPECT_EQ(menu.GetChild(round), &items[round]);
        for (int cut = 0; cut < 5; cut++) {
            menu.iSubWindowIndex = 10;
            for (int i = 10; i < 100; i++) menu.SetChild(&items[99 - i]);
        }
        EXPECT_EQ(menu.GetChild(10), &items[89]);
        EXPECT_EQ(menu.GetChild(99), &items[0]);
    }
}

std::vector<std::pair<Window*, int>> g_messages;
void Receive(Window* w, int iArgument) {
    g_messages.push_back({w, iArgument});
}

TEST_F(WindowDraw, MessageWindowSendsToItsMessageFunction) {
    MessageWindow m(0, 0, 0, LogW);
    m.SendMessage(5);  // no message function yet
    EXPECT_TRUE(g_messages.empty());
    m.SetMessageFunction(Receive);
    m.SendMessage(3);
    m.RunWindowFunction(4);
    EXPECT_EQ(g_messages, (std::vector<std::pair<Window*, int>>{{&m, 3}, {&m, 4}}));
    EXPECT_TRUE(g_calls.empty());  // the window function is not the message function
    m.Window::RunWindowFunction(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"W1"});
}

// Without a save-under buffer a window is not shown at all: nothing is drawn, its function
// does not run, removing it does nothing, and the menu loop does not run on it.
class WindowWithoutHeap : public WindowTest {
  protected:
    WindowWithoutHeap() : WindowTest(1) {}
};

TEST_F(WindowWithoutHeap, ShowingDrawsNothingAndTheMenuLoopDoesNotRun) {
    g_calls.clear();
    MESSAGE colour = {"", 0x2E}, title = {"Menu", 0x2F}, t1 = {"item", 0};
    FRAME box = {10, 5, 30, 5, 2, 0x2F, FALSE, 0x20};
    Window menu(&colour, &title, &box, LogW);
    Window item(0, &t1, 0, LogW);
    menu.SetChild(&item);
    pc().keys().push({keys::Down, keys::Enter, keys::Esc});
    Page before = Snapshot();

    menu.ShowWindow(TRUE, TRUE);
    EXPECT_EQ(menu.LastMemory, nullptr);
    EXPECT_EQ(menu.SelectItem(), -1);
    menu.ReShowSelection();
    menu.ShowWindow(FALSE, TRUE);

    EXPECT_EQ(Changed(before), "");
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(pc().keys().size(), 3u);
}

}  // namespace
}  // namespace z7x::test
