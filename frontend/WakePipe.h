// Waiting at the terminal without polling: a wait blocks in poll() on the terminal's input and on
// a pipe that signal handlers write a byte into, so that Ctrl+C or a change of the window's size
// ends it at once, and nothing runs while the user reads the screen.
#pragma once

namespace z7x {

// Makes the pipe, once. Without one (no descriptors left) a wait wakes every 100 ms instead.
void open_wake_pipe();

// For signal handlers (async-signal-safe): ends the wait in progress, or else the next one.
void wake_from_signal();

enum class Woke { Input, Signal, Timeout, HangUp };

// Waits until `fd` has input (or its end: HangUp), a signal handler wakes the wait, or
// `timeout_ms` pass (-1: no limit).
Woke wait_for_input(int fd, int timeout_ms);

}  // namespace z7x
