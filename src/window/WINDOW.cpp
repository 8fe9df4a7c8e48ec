// Placeholder: stores its records and draws nothing until this module is built.
#include "window/WINDOW.h"

const FRAMESET SupportedFrameSet[6] = {};

Window::Window(MESSAGE* pMessage, MESSAGE* pTitle, FRAME* pFrame, void (*pFunction)(Window*, int))
    : Message(pMessage), Title(pTitle), Frame(pFrame), SubWindow(), iSubWindowIndex(0), iIndex(0),
      ParentWindow(0), FriendWindow(0), WindowFunction(pFunction), LastMemory(0), Shadow(TRUE) {}
void Window::SetParent(Window* hWindow) { ParentWindow = hWindow; }
void Window::CorrectFrameSize() {}
void Window::SetMessage(MESSAGE* pMessage) { Message = pMessage; }
void Window::SetTitle(MESSAGE* pTitle) { Title = pTitle; }
MESSAGE* Window::GetTitle() { return Title; }
void Window::SetChild(Window* hWindow) {
    hWindow->SetParent(this);
    SubWindow[iSubWindowIndex++] = hWindow;
}
void Window::SetIndex(int i) { iIndex = i; }
void Window::SetFriend(Window* hWindow) { FriendWindow = hWindow; }
Window* Window::GetFriend() { return FriendWindow; }
Window* Window::GetParent() { return ParentWindow; }
Window* Window::GetChild(int i) { return i < iSubWindowIndex ? SubWindow[i] : 0; }
int Window::GetChildNum() { return iSubWindowIndex; }
void Window::SetWindowFunction(void (*pFunction)(Window*, int)) { WindowFunction = pFunction; }
void Window::RunWindowFunction(int iArgument) {
    if (WindowFunction) WindowFunction(this, iArgument);
}
void Window::ShowWindow(BOOL, BOOL) {}
void Window::FlushWindow() {}
int Window::SelectItem() { return -1; }
void Window::ReShowSelection() {}
FRAME* Window::GetFrame() { return Frame; }

MessageWindow::MessageWindow(MESSAGE* pMessage, MESSAGE* pTitle, FRAME* pFrame,
                             void (*pFunction)(Window*, int))
    : Window(pMessage, pTitle, pFrame, pFunction), MessageWindowFunction(0) {}
MessageWindow::~MessageWindow() {}
void MessageWindow::RunWindowFunction(int iArgument) {
    if (MessageWindowFunction) MessageWindowFunction(this, iArgument);
}
void MessageWindow::SendMessage(int iArgument) { RunWindowFunction(iArgument); }
void MessageWindow::SetMessageFunction(void (*pFunction)(Window*, int)) {
    MessageWindowFunction = pFunction;
}

void v_poke(unsigned, int, int, int, int) {}
unsigned peek(unsigned, unsigned) { return 0; }
void poke(unsigned, unsigned, unsigned) {}
