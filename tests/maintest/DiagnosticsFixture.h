// A simulated PC for running one diagnostic in-process: the board of a chip and memory size
// with its faults, a few Enter keys ready (and how many the diagnostic took), the trace
// of the ports the program touched, and a menu on screen with one item whose title takes the
// verdict (its item row is row 17, columns 30 to 60).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/Machine.h"
#include "maintest/MAINTEST.h"
#include "modetest/MODETEST.h"
#include "shell/MMODE.h"
#include "tests/support/SimPc.h"

namespace z7x::maintest_test {

using Diagnostic = void (*)(Window*, int);

struct BoardKind {
    ChipModel chip = ChipModel::Z7730;
    uint32_t vram = 2u << 20;
};

inline const char* ChipName(ChipModel chip) {
    return chip == ChipModel::Z7710 ? "z7710" : "z7730";
}

// A register bit that keeps a fixed value whatever is written: after every port access the
// board's register is forced back. It shows wherever something else happens between the write
// and the read-back (the attribute controller's 3DAh read, for one).
struct StuckBits {
    RegBlock block;
    unsigned index;
    uint8_t bits;
    uint8_t value;  // the stuck bits' value (within `bits`)
};

class DiagnosticRun {
  public:
    explicit DiagnosticRun(BoardKind kind, BoardConfig faults = {}, int heap_fail_from = 0,
                           std::vector<StuckBits> stuck = {})
        : pc_([&](MachineConfig& config) {
              config.board = std::move(faults);
              config.board.chip = kind.chip;
              config.board.vram_bytes = kind.vram;
              config.heap_fail_from = heap_fail_from;
          }),
          stuck_(std::move(stuck)) {
        pc_.machine().set_trace([this](std::string_view line) {
            trace.emplace_back(line);
            for (const StuckBits& s : stuck_) {
                uint8_t v = pc_.board().reg(s.block, s.index);
                pc_.board().set_reg(s.block, s.index, (v & ~s.bits) | (s.value & s.bits));
            }
        });
        iWhatChip = kind.chip == ChipModel::Z7730 ? 1 : 0;
        ChkDbs = 0;
        CRTCTable = 0;
        Center = 0;
    }

    ~DiagnosticRun() {
        if (menu_.LastMemory) menu_.ShowWindow(FALSE, FALSE);
    }

    Machine& machine() { return pc_.machine(); }
    Board& board() { return pc_.board(); }

    // Runs the diagnostic on the item; `title` is the item's title before the run.
    void Run(Diagnostic diagnostic, int argument = 0,
             const char* title = "Some Register Test :      ") {
        std::snprintf(title_, sizeof title_, "%s", title);
        if (!menu_.LastMemory) menu_.ShowWindow(TRUE, FALSE);  // the heap's first allocation
        trace.clear();
        pc_.keys().clear();
        pc_.keys().push({kEnter, kEnter, kEnter, kEnter});
        diagnostic(&item_, argument);
        keysTaken_ = 4 - static_cast<int>(pc_.keys().size());
    }

    std::string Title() const { return title_; }
    std::string Report() const { return reinterpret_cast<const char*>(ErrorMessageString256); }
    int KeysTaken() const { return keysTaken_; }

    // The trace lines between the first "cli" and the next "sti" (the test phase).
    std::vector<std::string> TestPhase() const {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& line : trace) {
            if (line == "cli") {
                in = true;
                continue;
            }
            if (line == "sti" && in) break;
            if (in) out.push_back(line);
        }
        return out;
    }
    int CountInTrace(const std::string& line) const {
        int n = 0;
        for (const std::string& l : trace) n += l == line;
        return n;
    }
    int IndexInTrace(const std::string& line, int from = 0) const {
        for (int i = from; i < static_cast<int>(trace.size()); ++i)
            if (trace[i] == line) return i;
        return -1;
    }

    std::vector<std::string> trace;

  private:
    static constexpr uint16_t kEnter = 0x1C0D;
    test::SimPc pc_;
    std::vector<StuckBits> stuck_;
    int keysTaken_ = 0;
    char title_[64] = {};
    MESSAGE itemTitle_{title_, 0x1F};
    MESSAGE menuMessage_{"", 0x1E};
    MESSAGE menuTitle_{"Menu", 0x1F};
    FRAME menuFrame_{30, 15, 60, 20, 2, 0x1F, FALSE, 0x20};
    Window menu_{&menuMessage_, &menuTitle_, &menuFrame_, nullptr};
    Window item_{nullptr, &itemTitle_, nullptr, nullptr};

  public:
    DiagnosticRun(const DiagnosticRun&) = delete;
    DiagnosticRun& operator=(const DiagnosticRun&) = delete;

  private:
    struct Link {
        Link(Window& menu, Window& item) { menu.SetChild(&item); }
    } link_{menu_, item_};
};

}  // namespace z7x::maintest_test
