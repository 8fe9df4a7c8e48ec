// Text-mode windows: framed, shadowed rectangles drawn straight into the colour text page with
// save-under, and the keyboard loop that walks a tree of them.
#ifndef Z7X_WINDOW_H
#define Z7X_WINDOW_H

#include <stdint.h>

enum BOOL : int16_t { FALSE = 0, TRUE = 1 };

struct MESSAGE {
    const char* Message;   // zero-terminated; a line feed separates lines
    int16_t MessageColor;  // text attribute byte (low 8 bits)
};

struct FRAME {
    int16_t Left, Top, Right, Bottom;  // inner rectangle, 1-based, inclusive
    int16_t FrameSet;                  // index into SupportedFrameSet
    int16_t FrameColor;                // attribute of the border and the inner fill
    BOOL Shadow;                       // carried only; drawing takes the caller's choice
    unsigned char BackGround;          // fill character of the inner rectangle
};

struct FRAMESET {
    int16_t LeftTopCorner, LeftBottomCorner, RightTopCorner, RightBottomCorner;
    int16_t TopBottomBorder, LeftRightBorder, LeftRightCorner, RightLeftCorner;
};

extern const FRAMESET SupportedFrameSet[6];

class Window;
typedef void (*TYPE_MESSAGEFUN)(Window*, int);
typedef void (*TYPE_FUN)(Window*, int);

// A window has at most 100 children. They are kept in chunks of eight, taken from one pool that
// all windows share, so that each window takes room only for the children it has: the catalogue's
// 130 windows with room for 100 children each would not fit the DOS program's 64 KB of data.
// The pool holds several times the catalogue's links; a child that finds it empty is ignored,
// as the 101st is.
enum { WINDOW_MAX_CHILDREN = 100, CHILD_CHUNK_SIZE = 8, CHILD_CHUNK_COUNT = 64 };
struct CHILDCHUNK {
    Window* Item[CHILD_CHUNK_SIZE];
    CHILDCHUNK* Next;
};

class Window {
  public:
    MESSAGE* Message;
    MESSAGE* Title;
    FRAME* Frame;
    CHILDCHUNK* SubWindow;  // the children in the order they were added, eight to a chunk
    int iSubWindowIndex;    // the number of children
    int iIndex;
    Window* ParentWindow;
    Window* FriendWindow;
    TYPE_MESSAGEFUN WindowFunction;
    unsigned char* LastMemory;
    BOOL Shadow;

  private:
    // The rectangle whose cells LastMemory holds, so that removing restores exactly what was
    // saved even if the frame or the item count changed while the window was shown.
    int16_t SavedLeft, SavedTop, SavedRight, SavedBottom;

    void SetParent(Window* hWindow);
    Window** ChildSlot(int i, int bGrow);
    void CorrectFrameSize();
    // The frame's inner box as ShowWindow found it, before the window function ran.
    struct BOX {
        int Left, Top, Right, Bottom;
    };
    void HideWindow();
    int SaveUnder(const BOX& box, BOOL bShadow);
    int DrawFrame(const BOX& box);
    void DrawContent(const BOX& box, int iFirstRow);
    void DrawShadow(const BOX& box);
    void DrawItems(int iFirstRow);
    void Highlight(int bOn);

  public:
    Window(MESSAGE* pMessage, MESSAGE* pTitle, FRAME* pFrame, void (*pFunction)(Window*, int));
    // A window owns the chunks of its children and gives them back to the pool when it goes;
    // windows are not copied.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();
    void SetMessage(MESSAGE* pMessage);
    void SetTitle(MESSAGE* pTitle);
    MESSAGE* GetTitle();
    void SetChild(Window* hWindow);
    void SetIndex(int i);
    void SetFriend(Window* hWindow);
    Window* GetFriend();
    Window* GetParent();
    Window* GetChild(int iIndex);
    int GetChildNum();
    void SetWindowFunction(void (*pFunction)(Window*, int));
    void RunWindowFunction(int iArgument);
    void ShowWindow(BOOL bShow, BOOL bShadow);
    void FlushWindow();
    // Back to the window as the program loads it: no items (their chunks go back to the pool),
    // none current, no parent or friend, nothing saved under it. Its records stay.
    void ReloadWindow();
    int SelectItem();
    void ReShowSelection();
    FRAME* GetFrame();
};

class MessageWindow : public Window {
  public:
    TYPE_MESSAGEFUN MessageWindowFunction;
    MessageWindow(MESSAGE* pMessage, MESSAGE* pTitle, FRAME* pFrame,
                  void (*pFunction)(Window*, int));
    ~MessageWindow();
    void RunWindowFunction(int iArgument);
    void SendMessage(int iArgument);
    void SetMessageFunction(void (*pFunction)(Window*, int));
};

// Cell primitives on the colour text page at B800h (columns 1-80, rows 1-25).
// v_poke stores (color << 8) | (p & 0xFF) | attrib into the cell at column x, row y; attrib is
// 0x0F00 to force the foreground to white-intense, or 0 to take color as it is.
void v_poke(unsigned p, int x, int y, int attrib, int color);
unsigned peek(unsigned segment, unsigned offset);
void poke(unsigned segment, unsigned offset, unsigned value);

#endif
