// The menu loop: keys, highlight, submenus, leaves and their friend, and redisplay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/bios/Keyboard.h"
#include "tests/window/WindowFixture.h"

namespace z7x::test {
namespace {

std::vector<std::string> g_calls;

void Leaf(Window* w, int iArgument) {
    g_calls.push_back(std::string(w->GetTitle()->Message) + ":" + std::to_string(iArgument));
}

// The listing's function marks how often it ran in its first inner cell.
int g_listing_runs = 0;
void Listing(Window* w, int) {
    ++g_listing_runs;
    g_calls.push_back("listing");
    v_poke('0' + g_listing_runs, w->GetFrame()->Left, w->GetFrame()->Top, 0, 0x4E);
}

// Overwrites the item rows of its parent menu, as a careless function might.
void Scribble(Window* w, int) {
    FRAME* f = w->GetParent()->GetFrame();
    for (int y = f->Top + 2; y <= f->Bottom; ++y)
        for (int x = f->Left; x <= f->Right; ++x) v_poke('#', x, y, 0, 0x7F);
}

// A main menu of four items at columns 10 to 30 from row 5; item 2 opens a submenu of two
// leaves, item 3 is a leaf whose friend is the listing.
class SelectItemTest : public WindowTest {
  public:
    static constexpr uint8_t kItem = 0x2E, kBar = 0x7E;

    SelectItemTest()
        : main_(&colour_, &main_title_, &main_frame_, 0),
          a_(0, &ta_, 0, Leaf),
          b_(0, &tb_, 0, Leaf),
          sub_(&colour_, &ts_, &sub_frame_, 0),
          s1_(0, &t1_, 0, Leaf),
          s2_(0, &t2_, 0, Leaf),
          d_(0, &td_, 0, Leaf),
          listing_(&listing_text_, 0, &listing_frame_, Listing) {
        main_.SetChild(&a_);
        main_.SetChild(&b_);
        main_.SetChild(&sub_);
        main_.SetChild(&d_);
        sub_.SetChild(&s1_);
        sub_.SetChild(&s2_);
        d_.SetFriend(&listing_);
        g_calls.clear();
        g_listing_runs = 0;
    }

    // The highlighted item of a menu box (-1 none, -2 several).
    int Bar(const FRAME& f) {
        int found = -1;
        for (int y = f.Top + 2; y <= f.Bottom; ++y)
            if (Attr(f.Left + 1, y) == kBar) found = found == -1 ? y - f.Top - 2 : -2;
        return found;
    }

    // Shows the main menu and runs it on these keys, Esc added.
    void Run(std::initializer_list<uint16_t> keys) {
        for (uint16_t k : keys) pc().keys().push(k);
        pc().keys().push(keys::Esc);
        main_.ShowWindow(TRUE, TRUE);
        EXPECT_EQ(main_.SelectItem(), -1);
    }

    MESSAGE colour_ = {"", kItem};
    MESSAGE main_title_ = {"Main", 0x2F}, ts_ = {"Sub", 0x2F};
    MESSAGE ta_ = {"A", 0}, tb_ = {"B", 0}, t1_ = {"S1", 0}, t2_ = {"S2", 0}, td_ = {"D", 0};
    MESSAGE listing_text_ = {"listing", 0x1E};
    FRAME main_frame_ = {10, 5, 30, 5, 2, 0x2F, FALSE, 0x20};
    FRAME sub_frame_ = {40, 5, 60, 5, 2, 0x2F, FALSE, 0x20};
    FRAME listing_frame_ = {40, 15, 70, 18, 2, 0x1F, FALSE, 0x20};
    Window main_, a_, b_, sub_, s1_, s2_, d_, listing_;
};

TEST_F(SelectItemTest, HighlightIsOneColumnShortAtEachEndAndMovesWithTheKeys) {
    main_.ShowWindow(TRUE, TRUE);
    // Keys are told apart by scan code alone: keypad digits and Ctrl+Enter act the same.
    struct Step {
        uint16_t key;
        int item;
    };
    const Step steps[] = {
        {keys::Up, 0},   {keys::Down, 1}, {keys::End, 3}, {keys::Down, 3}, {keys::Up, 2},
        {keys::Home, 0}, {0x4838, 0},     {0x5032, 1},    {0x4F31, 3},     {0x4737, 0},
        {0x1E61, 0},     {0x0F09, 0},     {0x4900, 0},    {0x5100, 0},     {keys::Right, 0},
    };
    for (const Step& s : steps) pc().keys().push(s.key);
    pc().keys().push(keys::Esc);

    // Check the screen each time the loop waits for its next key.
    struct Watch : MachineObserver {
        SelectItemTest* t;
        std::vector<int> bars;
        std::vector<std::string> rows;
        void before_key(KeyRead) override {
            bars.push_back(t->Bar(t->main_frame_));
            std::string attrs;
            for (int x = 10; x <= 30; ++x)
                attrs += Attr(x, 7) == kBar ? 'H' : Attr(x, 7) == kItem ? '.' : '?';
            rows.push_back(attrs);
        }
    } watch;
    watch.t = this;
    pc().machine().set_observer(&watch);
    EXPECT_EQ(main_.SelectItem(), -1);
    pc().machine().set_observer(nullptr);

    std::vector<int> expected = {0};
    for (const Step& s : steps) expected.push_back(s.item);
    EXPECT_EQ(watch.bars, expected);
    EXPECT_EQ(watch.rows[0], ".HHHHHHHHHHHHHHHHHHH.");
    EXPECT_EQ(watch.rows[2], ".....................");
    EXPECT_TRUE(g_calls.empty());  // nothing was entered
    EXPECT_EQ(main_.LastMemory, nullptr);
}

TEST_F(SelectItemTest, EnterRunsALeafWithArgumentZeroAndCtrlEnterDoesTheSame) {
    Page before = Snapshot();
    Run({keys::Enter, keys::Down, 0x1C0A});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:0", "B:0"}));
    EXPECT_EQ(Changed(before), "");
}

TEST_F(SelectItemTest, SubmenuOpensWithShadowClosesOnEscAndReopensOnItsItem) {
    struct Watch : MachineObserver {
        SelectItemTest* t;
        std::vector<int> sub_bars;
        std::vector<uint8_t> shadow;
        void before_key(KeyRead) override {
            sub_bars.push_back(t->sub_.LastMemory ? t->Bar(t->sub_frame_) : -9);
            shadow.push_back(Attr(62, 6));
        }
    } watch;
    watch.t = this;
    pc().machine().set_observer(&watch);
    Page before = Snapshot();
    uint8_t under = Attr(62, 6);
    // Down Down Enter: Sub opens on S1; Down: S2; Esc: back; Enter: Sub again on S2; Enter
    // runs S2; Esc Esc.
    Run({keys::Down, keys::Down, keys::Enter, keys::Down, keys::Esc, keys::Enter, keys::Enter,
         keys::Esc});
    pc().machine().set_observer(nullptr);
    EXPECT_EQ(watch.sub_bars, (std::vector<int>{-9, -9, -9, 0, 1, -9, 1, 1, -9}));
    EXPECT_EQ(watch.shadow[3], under & 0x78);  // column R + 2 of Sub is in its shadow
    EXPECT_EQ(g_calls, std::vector<std::string>{"S2:0"});
    EXPECT_EQ(Changed(before), "");
}

TEST_F(SelectItemTest, LeafWithFriendShowsTheFriendOnceAndRunsItsFunctionEachTime) {
    Page before = Snapshot();
    struct Watch : MachineObserver {
        SelectItemTest* t;
        std::vector<uint16_t> tampered;
        void before_key(KeyRead) override {
            tampered.push_back(Cell(50, 16));
            // Something else on the listing: a second drawing would overwrite it.
            if (t->listing_.LastMemory) Poke(50, 16, 0x5A5A);
        }
    } watch;
    watch.t = this;
    pc().machine().set_observer(&watch);
    Run({keys::End, keys::Enter, keys::Enter});
    pc().machine().set_observer(nullptr);

    // First Enter: D runs, the listing is shown (its function runs while it is shown) and
    // runs once more over the drawn listing; second Enter: D and the listing's function only.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"D:0", "listing", "listing", "D:0", "listing"}));
    EXPECT_EQ(Cell(40, 15), 0x4E33);
    EXPECT_EQ(watch.tampered.back(), 0x5A5A);
    // The listing belongs to the leaf, not to the main menu: it stays until removed.
    ASSERT_NE(listing_.LastMemory, nullptr);
    listing_.ShowWindow(FALSE, FALSE);
    EXPECT_EQ(Changed(before), "");
}

TEST_F(SelectItemTest, EscInAMenuThatOwnsAFriendRemovesTheMenuAndThenTheFriend) {
    main_.SetFriend(&listing_);
    Page before = Snapshot();
    Run({keys::End, keys::Enter});
    // Showing Main showed the listing (two runs); Enter on D runs the listing once more.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"listing", "listing", "D:0", "listing"}));
    EXPECT_EQ(listing_.LastMemory, nullptr);
    EXPECT_EQ(Changed(before), "");
}

TEST_F(SelectItemTest, ReShowSelectionRedrawsItemsAndLeavesExactlyOneHighlight) {
    main_.ShowWindow(TRUE, TRUE);
    Page shown = Snapshot();
    Window* scribbler = &b_;
    scribbler->SetWindowFunction(Scribble);
    scribbler->RunWindowFunction(0);
    EXPECT_EQ(Chr(20, 7), '#');
    main_.SetIndex(2);
    main_.ReShowSelection();
    EXPECT_EQ(Bar(main_frame_), 2);
    EXPECT_EQ(Text(18, 20, 9), "Sub");
    EXPECT_EQ(Chr(19, 7), 'A');

    // A changed title shows after the redisplay.
    MESSAGE renamed = {"Alpha", 0};
    a_.SetTitle(&renamed);
    main_.ReShowSelection();
    EXPECT_EQ(Text(17, 21, 7), "Alpha");
    EXPECT_EQ(Bar(main_frame_), 2);
    main_.SetIndex(0);
    a_.SetTitle(&ta_);
    main_.ReShowSelection();
    // Showing draws no highlight; the redisplay adds it to item 0 and changes nothing else.
    std::string bar;
    for (int x = 11; x <= 29; ++x) bar += "(" + std::to_string(x) + ",7)";
    EXPECT_EQ(Changed(shown), bar);
    main_.ShowWindow(FALSE, TRUE);
}

TEST_F(SelectItemTest, EnterOnALeafWithoutFunctionDoesNothing) {
    a_.SetWindowFunction(0);
    Page before = Snapshot();
    struct Watch : MachineObserver {
        std::vector<Page> pages;
        void before_key(KeyRead) override { pages.push_back(Snapshot()); }
    } watch;
    pc().machine().set_observer(&watch);
    Run({keys::Enter});
    pc().machine().set_observer(nullptr);
    ASSERT_EQ(watch.pages.size(), 2u);
    EXPECT_EQ(watch.pages[0], watch.pages[1]);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Changed(before), "");
}

}  // namespace
}  // namespace z7x::test
