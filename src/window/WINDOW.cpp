// Text-mode windows: the window record, drawing with save-under and drop shadow, and the cell
// primitives that write the colour text page directly.
#include "window/WINDOW.h"

#include "platform/PLATFORM.h"
#include "runtime/CONSOLE.h"
#include "runtime/CSTRING.h"
#include "runtime/HEAP.h"
#include "window/CELLS.h"

// Border characters, code page 437: corners, lines, and the junctions of the title separator.
const FRAMESET SupportedFrameSet[6] = {
    // LeftTop LeftBot RightTop RightBot TopBot LeftRight LeftJoin RightJoin
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // no visible border
    {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4},  // single line
    {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9},  // double line
    {0xD6, 0xD3, 0xB7, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6},  // double vertical, single horizontal
    {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5},  // single vertical, double horizontal
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},  // dark shade block everywhere
};

// ---- Cell primitives ---------------------------------------------------------------------

void v_poke(unsigned p, int x, int y, int attrib, int color) {
    poke(TEXT_SEGMENT, TextCellOffset(x, y),
         ((unsigned)color << 8) | (p & 0xFF) | (unsigned)attrib);
}

unsigned peek(unsigned segment, unsigned offset) {
    return MemReadW((uint16_t)segment, (uint16_t)offset);
}

void poke(unsigned segment, unsigned offset, unsigned value) {
    MemWriteW((uint16_t)segment, (uint16_t)offset, (uint16_t)value);
}

const FRAMESET* FrameSetOf(const FRAME* pFrame) {
    int iSet = pFrame->FrameSet;
    return &SupportedFrameSet[(iSet >= 0 && iSet < 6) ? iSet : 0];
}

void FillRow(int y, int iLeft, int iRight, unsigned char cFill, int attrib, int color) {
    for (int x = iLeft; x <= iRight; x++) v_poke(cFill, x, y, attrib, color);
}

void WriteCentred(const char* pszText, int y, int iLeft, int iRight, int color) {
    int x = (iLeft + iRight - (int)StrLen(pszText)) / 2;
    for (; *pszText; pszText++, x++) v_poke((unsigned char)*pszText, x, y, 0, color);
}

// ---- Window record -----------------------------------------------------------------------

Window::Window(MESSAGE* pMessage, MESSAGE* pTitle, FRAME* pFrame, void (*pFunction)(Window*, int))
    : Message(pMessage),
      Title(pTitle),
      Frame(pFrame),
      SubWindow(0),
      iSubWindowIndex(0),
      iIndex(0),
      ParentWindow(0),
      FriendWindow(0),
      WindowFunction(pFunction),
      LastMemory(0),
      Shadow(TRUE),
      SavedLeft(0),
      SavedTop(0),
      SavedRight(0),
      SavedBottom(0) {}

// ---- Children ----------------------------------------------------------------------------

static CHILDCHUNK gChildChunks[CHILD_CHUNK_COUNT];
static CHILDCHUNK* gFreeChunks;
static int gChunksUsed;  // chunks handed out from the array before any came back

static CHILDCHUNK* TakeChunk() {
    CHILDCHUNK* pChunk = gFreeChunks;
    if (pChunk)
        gFreeChunks = pChunk->Next;
    else if (gChunksUsed < CHILD_CHUNK_COUNT)
        pChunk = &gChildChunks[gChunksUsed++];
    if (pChunk) pChunk->Next = 0;
    return pChunk;
}

static void GiveBackChunks(CHILDCHUNK** ppChunks) {
    while (*ppChunks) {
        CHILDCHUNK* pNext = (*ppChunks)->Next;
        (*ppChunks)->Next = gFreeChunks;
        gFreeChunks = *ppChunks;
        *ppChunks = pNext;
    }
}

Window::~Window() {
    GiveBackChunks(&SubWindow);
}

void Window::ReloadWindow() {
    GiveBackChunks(&SubWindow);
    iSubWindowIndex = 0;
    iIndex = 0;
    ParentWindow = 0;
    FriendWindow = 0;
    LastMemory = 0;  // a buffer of an earlier run's heap, which is gone
    Shadow = TRUE;
    SavedLeft = SavedTop = SavedRight = SavedBottom = 0;
}

// The place of child i; with bGrow, chunks are added up to it. Null when there is none (or
// no chunk is left in the pool). A window keeps its chunks when its count goes down.
Window** Window::ChildSlot(int i, int bGrow) {
    CHILDCHUNK** ppChunk = &SubWindow;
    for (int k = i / CHILD_CHUNK_SIZE; k >= 0; k--) {
        if (!*ppChunk && (!bGrow || !(*ppChunk = TakeChunk()))) return 0;
        if (k > 0) ppChunk = &(*ppChunk)->Next;
    }
    return &(*ppChunk)->Item[i % CHILD_CHUNK_SIZE];
}

void Window::SetParent(Window* hWindow) {
    ParentWindow = hWindow;
}

// A window with items is as tall as they are: title row, separator row, one row per item.
void Window::CorrectFrameSize() {
    if (Frame && iSubWindowIndex > 0) Frame->Bottom = (int16_t)(Frame->Top + iSubWindowIndex + 1);
}

void Window::SetMessage(MESSAGE* pMessage) {
    Message = pMessage;
}
void Window::SetTitle(MESSAGE* pTitle) {
    Title = pTitle;
}
MESSAGE* Window::GetTitle() {
    return Title;
}

void Window::SetChild(Window* hWindow) {
    if (!hWindow || iSubWindowIndex >= WINDOW_MAX_CHILDREN) return;
    Window** pSlot = ChildSlot(iSubWindowIndex, 1);
    if (!pSlot) return;
    hWindow->SetParent(this);
    *pSlot = hWindow;
    iSubWindowIndex++;
}

void Window::SetIndex(int i) {
    if (i < iSubWindowIndex)
        iIndex = i;
    else
        iIndex = iSubWindowIndex > 0 ? iSubWindowIndex - 1 : 0;
}

void Window::SetFriend(Window* hWindow) {
    FriendWindow = hWindow;
}
Window* Window::GetFriend() {
    return FriendWindow;
}
Window* Window::GetParent() {
    return ParentWindow;
}
Window* Window::GetChild(int i) {
    return (i >= 0 && i < iSubWindowIndex) ? *ChildSlot(i, 0) : 0;
}
int Window::GetChildNum() {
    return iSubWindowIndex;
}
void Window::SetWindowFunction(void (*pFunction)(Window*, int)) {
    WindowFunction = pFunction;
}
FRAME* Window::GetFrame() {
    return Frame;
}

void Window::RunWindowFunction(int iArgument) {
    if (WindowFunction) WindowFunction(this, iArgument);
}

void Window::FlushWindow() {
    iSubWindowIndex = 0;
    iIndex = 0;
    WindowFunction = 0;
    FriendWindow = 0;
}

// ---- Showing and removing ----------------------------------------------------------------

// Showing a window: the cells beneath it saved (with its shadow's), its window function and
// friend run, then frame, content and shadow drawn over them. Hiding gives the cells back.
void Window::ShowWindow(BOOL bShow, BOOL bShadow) {
    if (!bShow) {
        HideWindow();
        return;
    }
    if (!Frame) return;
    CorrectFrameSize();
    const BOX box = {Frame->Left, Frame->Top, Frame->Right, Frame->Bottom};

    // Shown already: draw again over itself, keeping the cells saved by the first showing and
    // that showing's shadow, so that removing still gives back the screen beneath. Without a
    // save-under buffer the window is not shown at all: drawing it could never be undone.
    if (LastMemory)
        bShadow = Shadow;
    else if (!SaveUnder(box, bShadow))
        return;

    RunWindowFunction(0);

    if (FriendWindow) {
        FriendWindow->ShowWindow(TRUE, FALSE);
        // Once more over the drawn friend, so that its output is what stays visible.
        if (FriendWindow->LastMemory) FriendWindow->RunWindowFunction(0);
    }

    const int iFirstRow = DrawFrame(box);
    DrawContent(box, iFirstRow);
    if (bShadow) DrawShadow(box);
}

void Window::HideWindow() {
    // A window that is not shown has nothing beneath it to give back.
    if (!LastMemory) return;
    CorrectFrameSize();
    ConsoleRestoreRect(SavedLeft, SavedTop, SavedRight, SavedBottom, LastMemory);
    HeapFree(LastMemory);
    LastMemory = 0;
    if (FriendWindow && FriendWindow->LastMemory) FriendWindow->ShowWindow(FALSE, FALSE);
}

// Saves the cells the window and its frame will cover, and with bShadow those of the shadow (a
// row below, two columns to the right). 0 when there is no memory for them.
int Window::SaveUnder(const BOX& box, BOOL bShadow) {
    const int L = box.Left, T = box.Top, R = box.Right, B = box.Bottom;
    int iRight = bShadow ? R + 3 : R + 1;
    int iBottom = bShadow ? B + 2 : B + 1;
    size_t uSize = (size_t)(iRight - (L - 1) + 1) * (size_t)(iBottom - (T - 1) + 1) * 2;
    unsigned char* pBuffer = (unsigned char*)HeapAlloc(uSize);
    if (!pBuffer) return 0;
    ConsoleSaveRect(L - 1, T - 1, iRight, iBottom, pBuffer);
    LastMemory = pBuffer;
    SavedLeft = (int16_t)(L - 1);
    SavedTop = (int16_t)(T - 1);
    SavedRight = (int16_t)iRight;
    SavedBottom = (int16_t)iBottom;
    Shadow = bShadow;
    return 1;
}

// The inner fill, the border and the title bar with its separator. Returns the first row below
// them, where the content begins.
int Window::DrawFrame(const BOX& box) {
    const int L = box.Left, T = box.Top, R = box.Right, B = box.Bottom;
    const FRAMESET* pSet = FrameSetOf(Frame);
    const int iFrameColor = Frame->FrameColor;
    const int iTextColor = Message ? Message->MessageColor : iFrameColor;

    // Inner fill.
    for (int y = T; y <= B; y++) FillRow(y, L, R, Frame->BackGround, FORCE_WHITE, iFrameColor);

    // Horizontal lines, including the one under the title.
    FillRow(T - 1, L, R, (unsigned char)pSet->TopBottomBorder, FORCE_WHITE, iFrameColor);
    FillRow(B + 1, L, R, (unsigned char)pSet->TopBottomBorder, FORCE_WHITE, iFrameColor);
    if (Title) FillRow(T + 1, L, R, (unsigned char)pSet->TopBottomBorder, FORCE_WHITE, iFrameColor);

    // Title bar.
    if (Title) {
        FillRow(T, L, R, Frame->BackGround, 0, iTextColor);
        if (Title->Message) WriteCentred(Title->Message, T, L, R, Title->MessageColor);
    }

    // Vertical lines and corners.
    for (int y = T; y <= B; y++) {
        v_poke(pSet->LeftRightBorder, L - 1, y, FORCE_WHITE, iFrameColor);
        v_poke(pSet->LeftRightBorder, R + 1, y, FORCE_WHITE, iFrameColor);
    }
    v_poke(pSet->LeftTopCorner, L - 1, T - 1, FORCE_WHITE, iFrameColor);
    v_poke(pSet->LeftBottomCorner, L - 1, B + 1, FORCE_WHITE, iFrameColor);
    v_poke(pSet->RightTopCorner, R + 1, T - 1, FORCE_WHITE, iFrameColor);
    v_poke(pSet->RightBottomCorner, R + 1, B + 1, FORCE_WHITE, iFrameColor);

    if (!Title) return T;
    v_poke(pSet->LeftRightCorner, L - 1, T + 1, FORCE_WHITE, iFrameColor);
    v_poke(pSet->RightLeftCorner, R + 1, T + 1, FORCE_WHITE, iFrameColor);
    return T + 2;
}

// The items of a menu, or the message, from iFirstRow on.
void Window::DrawContent(const BOX& box, int iFirstRow) {
    if (iSubWindowIndex > 0) {
        DrawItems(iFirstRow);
    } else if (Message && Message->Message) {
        FillRow(iFirstRow, box.Left, box.Right, Frame->BackGround, 0, Frame->FrameColor);
        int x = box.Left, y = iFirstRow;
        for (const char* p = Message->Message; *p; p++) {
            if (*p == '\n') {
                x = box.Left;
                y++;
            } else {
                v_poke((unsigned char)*p, x++, y, 0, Message->MessageColor);
            }
        }
    }
}

// Drop shadow: the row under the window and two columns to its right keep their characters,
// lose their foreground colour but for the intensity bit, and stop blinking.
void Window::DrawShadow(const BOX& box) {
    const int T = box.Top, R = box.Right, B = box.Bottom;
    for (int x = box.Left + 1; x <= R + 3; x++) {
        unsigned uOffset = TextCellOffset(x, B + 2);
        poke(TEXT_SEGMENT, uOffset, peek(TEXT_SEGMENT, uOffset) & SHADOW_MASK);
    }
    for (int y = T; y <= B + 1; y++) {
        for (int x = R + 2; x <= R + 3; x++) {
            unsigned uOffset = TextCellOffset(x, y);
            poke(TEXT_SEGMENT, uOffset, peek(TEXT_SEGMENT, uOffset) & SHADOW_MASK);
        }
    }
}

// Item rows from iFirstRow on: each filled in the menu's colour with the item's title centred.
// An item without a title keeps its row empty.
void Window::DrawItems(int iFirstRow) {
    const int L = Frame->Left, R = Frame->Right;
    const int iColor = Message ? Message->MessageColor : Frame->FrameColor;
    for (int j = 0; j < iSubWindowIndex; j++) {
        MESSAGE* pTitle = GetChild(j)->Title;
        if (!pTitle || !pTitle->Message) continue;
        FillRow(iFirstRow + j, L, R, Frame->BackGround, 0, iColor);
        WriteCentred(pTitle->Message, iFirstRow + j, L, R, iColor);
    }
}

// ---- MessageWindow -----------------------------------------------------------------------

MessageWindow::MessageWindow(MESSAGE* pMessage, MESSAGE* pTitle, FRAME* pFrame,
                             void (*pFunction)(Window*, int))
    : Window(pMessage, pTitle, pFrame, pFunction), MessageWindowFunction(0) {}

MessageWindow::~MessageWindow() {}

void MessageWindow::RunWindowFunction(int iArgument) {
    if (MessageWindowFunction) MessageWindowFunction(this, iArgument);
}

void MessageWindow::SendMessage(int iArgument) {
    RunWindowFunction(iArgument);
}

void MessageWindow::SetMessageFunction(void (*pFunction)(Window*, int)) {
    MessageWindowFunction = pFunction;
}
