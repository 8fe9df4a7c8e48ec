// The interactive front end: the board's display shown in the terminal z7x was started from,
// and the keyboard read from it (ncurses, wide-character build).
//
// The view is brought up to date whenever the program waits (a key read, a status poll, a
// timed pause); ncurses sends only the cells that changed. Text modes are shown cell for cell
// with their code page 437 glyphs and colours; graphics modes as a picture of half-block
// characters scaled to the terminal, with one status line naming the mode and its timing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "machine/Machine.h"

namespace z7x {

class Terminal : public KeySource, public MachineObserver {
  public:
    // `current_mode` names the video mode in force (for the status line of graphics modes).
    Terminal(Machine& machine, std::function<int()> current_mode);
    ~Terminal() override;  // leaves the terminal as it was
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Ctrl+C ends the run: the terminal is restored and ProgramExit{130} thrown.
    std::optional<uint16_t> next_key(bool wait) override;
    void before_key(KeyRead) override;
    void on_idle() override;
    void on_timed_pause() override;

    // Redraws the view now (throttled calls go through update()).
    void redraw();

  private:
    void update(bool force);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Restores the terminal if a Terminal is active (for crash and signal paths).
void restore_terminal_now();

}  // namespace z7x
