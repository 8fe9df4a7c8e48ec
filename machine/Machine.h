// The simulated PC: the board, its ROM and video BIOS, a keyboard, a clock and DOS with a
// drive C:. The platform boundary's host side (src/platform/host) drives it on behalf of the
// program; the front ends (frontend/) feed it keys and look at its display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/board/Board.h"

namespace z7x {

// CPU registers of a software interrupt, in and out.
struct CpuRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t es = 0, ds = 0;
    bool carry = false;
    bool zero = false;  // INT 16h AH=01h/11h: set when no key is ready
};

// The halves of a 16-bit register, a register made of its halves, and the linear address of a
// real-mode segment:offset (not wrapped at 1 MB: the memory accesses wrap it).
constexpr uint8_t hi(uint16_t r) {
    return static_cast<uint8_t>(r >> 8);
}
constexpr uint8_t lo(uint16_t r) {
    return static_cast<uint8_t>(r);
}
constexpr uint16_t make_word(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>((high << 8) | low);
}
constexpr uint32_t real_address(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) << 4) + offset;
}

struct MachineConfig {
    BoardConfig board;
    std::optional<int> codepage = 437;      // nullopt: INT 21h AX=6601h fails (carry set)
    std::optional<uint16_t> vbios_5001_bx;  // function 5001h answers AL=0 with this BX
    std::optional<uint8_t> vbios_4b80_al;   // 4B80h answers AAh; INT 7Ah fn 08h returns this
    std::filesystem::path drive_c = ".";    // host folder that is drive C: and the current dir
    bool virtual_clock = true;              // false: the host's real time
    int heap_fail_from = 0;                 // the N-th allocation and all later fail; 0 never
    // A run cut short at a DOS file call (INT 21h functions 3Ch to 43h and 56h, counted from 1
    // over the whole run): at call `power_off_at` the PC loses power (a write puts the first half
    // of its bytes on the drive first) and stops; call `dos_fault_at` fails as a failing drive
    // makes it fail, and does nothing. 0: never.
    int power_off_at = 0;
    int dos_fault_at = 0;
};

// Thrown out of a key wait when the key script has no key left (the run ends, exit status 3).
struct KeyScriptExhausted {};

// Thrown when the program ends itself (INT 21h AH=4Ch, AL the status). The runner catches it.
struct ProgramExit {
    int status;
};

// Thrown when the PC stopped and can never go on (exit status 5): the program polls the clock
// with interrupts disabled, the emulated processor faulted, or the run reached its limit of
// host time. `message` is one line.
struct MachineStopped {
    std::string message;
};

// What kind of key read is about to take a key (the screen record's second word).
enum class KeyRead { Bios, Getch };

// Hooks for the front ends. All default to nothing.
class MachineObserver {
  public:
    virtual ~MachineObserver() = default;
    // The program is about to take a key; the screen is as the user sees it before the key.
    virtual void before_key(KeyRead) {}
    // The program has begun waiting out a timed pause (a busy wait on the time of day).
    virtual void on_timed_pause() {}
    // The program waits (key read, status poll, clock poll): a chance to bring a display up to
    // date.
    virtual void on_idle() {}
};

// Where keys come from: a key script, or a terminal.
class KeySource {
  public:
    virtual ~KeySource() = default;
    // Next BIOS key word (scan code << 8 | character). With `wait` false, returns nullopt when
    // no key is ready; with `wait` true blocks until one is. Throws KeyScriptExhausted when no
    // key will ever come.
    virtual std::optional<uint16_t> next_key(bool wait) = 0;
};

class VideoBios;
class Dos;
class Keyboard;
class TickCount;
struct TimeOfDay;
struct DriveFaults;

class Machine {
  public:
    explicit Machine(const MachineConfig& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Board& board();
    VideoBios& bios();
    Dos& dos();
    Keyboard& keyboard();
    TickCount& clock();
    const MachineConfig& config() const;

    void set_key_source(KeySource* source);        // not owned
    void set_observer(MachineObserver* observer);  // not owned; null for none
    MachineObserver& observer();
    // Every port access and interrupt that the program makes, one line each, in the trace format.
    void set_trace(std::function<void(std::string_view)> sink);  // empty: tracing off

    // ---- The CPU view used by the platform boundary (traced) -----------------------------
    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    uint16_t in16(uint16_t port);
    void out16(uint16_t port, uint16_t value);
    // Memory is not traced; these are inline because the program writes video memory byte by byte.
    uint8_t read8(uint32_t linear) {
        linear &= 0xFFFFF;
        if (linear < kConventionalBytes) return ram_[linear];
        return Board::decodes_memory(linear) ? board_->mem_read8(linear) : 0xFF;
    }
    void write8(uint32_t linear, uint8_t value) {
        linear &= 0xFFFFF;
        if (linear < kConventionalBytes)
            ram_[linear] = value;
        else if (Board::decodes_memory(linear))
            board_->mem_write8(linear, value);
    }
    // `count` bytes from `linear` on, as that many read8 / write8 calls (addresses wrap at
    // 1 MB); a block inside conventional memory or the board's packed window is one copy.
    void write_block(uint32_t linear, const uint8_t* bytes, size_t count);
    void read_block(uint32_t linear, uint8_t* bytes, size_t count);
    // A software interrupt. Returns false when the simulated PC does not serve that function
    // (traced with " (not served)"; INT 21h also answers carry set, AX = 1).
    // The file calls of --power-off and --fault=dos:N are counted and cut here, for the built-in
    // program and a DOS executable alike.
    bool interrupt(int vector, CpuRegs& regs);
    void trace_line(std::string_view line);  // "cli", "sti" and the like
    bool tracing() const;

    // ---- Services the platform boundary reaches without an interrupt ----------------------
    // A read of the clock (INT 21h AH=2Ch, INT 1Ah AH=00h): the BIOS tick count, also stored at
    // 0040:006Ch. The first read of a run of consecutive reads tells the observer that a timed
    // pause begins. Polling with interrupts disabled far longer than any real wait stops the
    // PC (MachineStopped).
    uint32_t read_tick_count();
    TimeOfDay time_of_day();  // read_tick_count as the time of day
    // The program did something other than read the clock: a following clock read starts a
    // new timed pause. (Port accesses and interrupts do this by themselves.)
    void end_clock_run();
    // Counts a heap allocation of the program; false when the heap fault says it fails.
    bool take_heap_allocation();
    void set_drive_faults(const DriveFaults& faults);
    // The run's limit of host time (--limit). From now on the run may take `seconds` of host
    // time (0: no limit); past it the program's next port access, interrupt or clock read
    // throws MachineStopped. Those are counted and the host clock read at one in a few hundred.
    void set_time_limit(uint32_t seconds);
    // Throws MachineStopped when the limit has passed (reads the host clock at once).
    void check_time_limit();
    // Microseconds of host time left, at least 1; 0 when there is no limit.
    uint64_t time_limit_left_us() const;
    // The interrupt flag as the program last set it (CLI/STI).
    bool interrupts_enabled() const;
    void set_interrupts_enabled(bool enabled);  // traced as "cli" / "sti"

    // ---- Untraced raw memory (the video BIOS and the front ends) --------------------------
    // Conventional memory, 640 KB from address 0, with the BIOS data area at 400h.
    std::vector<uint8_t>& conventional_memory();
    static constexpr uint32_t kConventionalBytes = 0xA0000;
    // The BIOS data area's tick count (dword) and midnight flag (byte).
    static constexpr uint32_t kBdaTicks = 0x46C;
    static constexpr uint32_t kBdaMidnight = 0x470;
    // Clock reads with interrupts off after which the PC counts as stopped: a minute of ticks.
    static constexpr int64_t kStalledTicks = 1092;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Board* board_;  // the Impl's, for the inline memory path
    uint8_t* ram_;
};

}  // namespace z7x
