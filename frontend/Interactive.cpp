// The interactive front end: the terminal when z7x runs in one, else key script lines from
// standard input (for driving z7x from a pipe).
#include "frontend/Interactive.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <string>
#include <variant>

#include "frontend/KeyScript.h"
#include "frontend/Pacing.h"
#include "frontend/ScreenRecord.h"
#include "frontend/Terminal.h"
#include "machine/bios/Keyboard.h"

namespace z7x {

namespace {

// The longest key line read from standard input; a longer one (or an endless one, such as
// /dev/zero gives) ends the input rather than being held whole.
constexpr size_t kMaxKeyLine = 64 * 1024;

class StdinKeys : public KeySource {
  public:
    explicit StdinKeys(Machine& machine) : machine_(machine) {}

    std::optional<uint16_t> next_key(bool wait) override {
        while (queue_.size() == 0) {
            std::string line;
            int c = 0;
            while ((wait_for_input(), c = std::cin.get()) != EOF && c != '\n') {
                if (line.size() == kMaxKeyLine) {
                    std::cerr << "z7x: a key line on standard input is longer than " << kMaxKeyLine
                              << " bytes; no more keys are read\n";
                    throw KeyScriptExhausted{};
                }
                line += static_cast<char>(c);
            }
            if (c == EOF && line.empty()) throw KeyScriptExhausted{};
            auto parsed = parse_key_script(line);
            if (auto* error = std::get_if<KeyScriptError>(&parsed)) {
                std::cerr << "z7x: " << error->message << '\n';
                continue;
            }
            for (uint16_t key : std::get<std::vector<uint16_t>>(parsed)) queue_.push(key);
        }
        return queue_.next_key(wait);
    }

  private:
    // A pipe that nobody writes to would hold the run for ever: the wait ends at the run's limit.
    void wait_for_input() {
        if (std::cin.rdbuf()->in_avail() > 0) return;
        for (;;) {
            const uint64_t left = machine_.time_limit_left_us();
            if (left == 0) return;  // no limit: the read waits as long as it takes
            pollfd in{STDIN_FILENO, POLLIN, 0};
            const int ready =
                ::poll(&in, 1, static_cast<int>(std::min<uint64_t>(left / 1000 + 1, 60000)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready != 0) return;  // input, its end, or an error: the read finds out which
            machine_.check_time_limit();
        }
    }

    Machine& machine_;
    QueueKeySource queue_;
};

class StdinFrontEnd : public InteractiveFrontEnd {
  public:
    explicit StdinFrontEnd(Machine& machine) : keys_(machine), pacing_(machine) {}
    KeySource& keys() override { return keys_; }
    MachineObserver* observer() override { return &pacing_; }

  private:
    StdinKeys keys_;
    PacingObserver pacing_;
};

class TerminalFrontEnd : public InteractiveFrontEnd {
  public:
    explicit TerminalFrontEnd(Machine& machine)
        : terminal_(machine, [&machine] { return bios_video(machine).mode; }) {}
    KeySource& keys() override { return terminal_; }
    MachineObserver* observer() override { return &terminal_; }
    void finish(bool program_ended) override { terminal_.finish(program_ended); }

  private:
    Terminal terminal_;
};

}  // namespace

std::unique_ptr<InteractiveFrontEnd> make_interactive_front_end(Machine& machine) {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        return std::make_unique<TerminalFrontEnd>(machine);
    return std::make_unique<StdinFrontEnd>(machine);
}

}  // namespace z7x
