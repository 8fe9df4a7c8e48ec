// The interactive front end: the board's display shown in the terminal z7x was started from,
// and the keyboard read from it (ncurses, wide-character build).
//
// The view is brought up to date whenever the program waits (a key read, a status poll, a
// timed pause); ncurses sends only the cells that changed. Text modes are shown cell for cell
// with their code page 437 glyphs and colours; graphics modes as a picture scaled to the
// terminal. Both are centred and move with the sync positions, as a monitor's picture does,
// and a status line (when there is room) names the mode and the timing.
//
// The view makes do with what the terminal has: 8, 16, 256 or direct colours (COLORTERM=
// truecolor or 24bit asks for direct colours when the terminal's description does not say so),
// no colours at all (reverse video and bold), and a locale without UTF-8 (the terminal's line-
// drawing set and ASCII stand-ins).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "machine/Machine.h"

namespace z7x {

// The terminal cannot show the screens (unknown type, no cursor addressing); the message is one
// line for standard error.
struct TerminalUnusable {
    std::string message;
};

class Terminal : public KeySource, public MachineObserver {
  public:
    // `current_mode` names the video mode in force (for the status line). Throws
    // TerminalUnusable when this terminal cannot show the screens; the terminal is untouched.
    Terminal(Machine& machine, std::function<int()> current_mode);
    ~Terminal() override;  // leaves the terminal as it was
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Ctrl+C (a signal, whatever the program does) ends the run at its next wait, clock read
    // or key poll: the terminal is restored and ProgramExit{130} thrown. A second Ctrl+C before
    // that ends the process at once.
    std::optional<uint16_t> next_key(bool wait) override;
    void before_key(KeyRead) override;
    // While the program spins on the real clock or the keyboard status, sleeps until the next
    // clock tick or a key, whichever comes first.
    void on_idle() override;
    void on_timed_pause() override;

    // Redraws the view now (throttled calls go through update()).
    void redraw();

    // Gives the terminal back; with `show_console`, then prints the text page's lines above
    // the cursor, as they stay on the screen at the DOS prompt after the program ends.
    void finish(bool show_console);

  private:
    void update(bool force);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Restores the terminal if a Terminal is active (for crash and signal paths).
void restore_terminal_now();

}  // namespace z7x
