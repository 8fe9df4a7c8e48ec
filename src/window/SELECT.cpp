// Menu navigation: the keyboard loop that walks a tree of windows, the item highlight, and the
// redisplay of a menu whose item texts have changed.
#include "platform/PLATFORM.h"
#include "runtime/BIOSKEY.h"
#include "window/CELLS.h"
#include "window/WINDOW.h"

// Scan codes of the keys the menus answer; everything else is ignored. Only the scan code is
// looked at, so Ctrl+Enter and the keypad's 7, 8, 1, 2 act as Enter, Home, Up, End, Down.
enum {
    SCAN_ESC = 0x01,
    SCAN_ENTER = 0x1C,
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
};

static int ReadScanCode() {
    return RegHigh(BiosReadKey());
}

// Marks (bOn) or unmarks the current item's row, one column short of the row at each end.
void Window::Highlight(int bOn) {
    if (!Frame || iSubWindowIndex <= 0) return;
    const int y = Frame->Top + (Title ? 2 : 0) + iIndex;
    const unsigned uColor = (unsigned)(Message ? Message->MessageColor : Frame->FrameColor) & 0xFF;
    for (int x = Frame->Left + 1; x <= Frame->Right - 1; x++) {
        unsigned uOffset = TextCellOffset(x, y);
        unsigned uCell = peek(TEXT_SEGMENT, uOffset);
        uCell = bOn ? (uCell | HIGHLIGHT_BITS) : ((uCell & 0xFF) | (uColor << 8));
        poke(TEXT_SEGMENT, uOffset, uCell);
    }
}

int Window::SelectItem() {
    // A menu that could not be shown is not walked: its highlight would land on the screen
    // beneath it.
    if (!LastMemory) return -1;
    Highlight(1);
    for (;;) {
        int iScan = ReadScanCode();
        int iNewIndex = iIndex;
        switch (iScan) {
            case SCAN_ESC:
                ShowWindow(FALSE, Shadow);
                return -1;
            case SCAN_ENTER: {
                Window* c = GetChild(iIndex);
                if (!c) break;
                if (c->GetChildNum() > 0) {
                    // The submenu removes itself on Esc; its save-under brings back this
                    // menu with its highlight.
                    c->ShowWindow(TRUE, TRUE);
                    c->SelectItem();
                } else {
                    c->RunWindowFunction(0);
                    Window* f = c->GetFriend();
                    if (f) {
                        if (!f->LastMemory) f->ShowWindow(TRUE, FALSE);
                        if (f->LastMemory) f->RunWindowFunction(0);
                    }
                }
                break;
            }
            case SCAN_HOME:
                iNewIndex = 0;
                break;
            case SCAN_UP:
                if (iIndex > 0) iNewIndex = iIndex - 1;
                break;
            case SCAN_END:
                iNewIndex = iSubWindowIndex - 1;
                break;
            case SCAN_DOWN:
                if (iIndex < iSubWindowIndex - 1) iNewIndex = iIndex + 1;
                break;
            default:
                break;
        }
        if (iSubWindowIndex > 0 && iNewIndex != iIndex) {
            Highlight(0);
            iIndex = iNewIndex;
            Highlight(1);
        }
    }
}

void Window::ReShowSelection() {
    if (!LastMemory || !Frame) return;
    int iFirstRow = Frame->Top;
    if (Title) {
        const FRAMESET* pSet = FrameSetOf(Frame);
        v_poke(pSet->LeftRightCorner, Frame->Left - 1, Frame->Top + 1, FORCE_WHITE,
               Frame->FrameColor);
        v_poke(pSet->RightLeftCorner, Frame->Right + 1, Frame->Top + 1, FORCE_WHITE,
               Frame->FrameColor);
        iFirstRow += 2;
    }
    DrawItems(iFirstRow);
    Highlight(1);
}
