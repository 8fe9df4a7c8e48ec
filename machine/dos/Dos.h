// DOS on the simulated PC: the INT 21h service a program stands on. File handles (0-4 the
// standard devices, 1 and 2 the console through the BIOS teletype), binary file I/O on drive C:
// (Drive) with data by address in the PC's megabyte, DOS error codes with the carry flag,
// console input and output, the time of day from the BIOS tick count, version, code page,
// memory blocks over conventional memory (memory control blocks) and program exit.
// Text translation (CR LF, Ctrl-Z) is the program's run-time library's job, as in a DOS C
// library: DOS moves bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/Drive.h"
#include "machine/Machine.h"

namespace z7x {

// Faults of the drive, for tests that check what the program does when the disk lets it down.
struct DriveFaults {
    int fail_open_nth = 0;     // the N-th open since the faults were set (1-based) fails; 0 never
    bool fail_writes = false;  // every write to a file fails and writes nothing
    bool fail_close = false;   // closing a file opened for writing reports an error
    std::string read_only;     // DOS name of a file that cannot be deleted or renamed; "" none
    std::optional<uint64_t> disk_full_after;  // the drive takes this many bytes more, then is full
};

class Dos {
  public:
    // The memory arena: the first memory control block, and the lowest segment a loader may
    // give a program's PSP (its MCB lies one paragraph below).
    static constexpr uint16_t kFirstProgramSegment = 0x0100;
    // Where conventional memory ends (A000h), the arena's end.
    static constexpr uint16_t kMemoryTop = 0xA000;
    // The built-in program's notional PSP: one block of 10h paragraphs (256 bytes).
    static constexpr uint16_t kBuiltInPspParagraphs = 0x10;
    // Handles a program may hold open at once (the PSP's job file table), 0-4 included.
    static constexpr int kHandles = 20;

    Dos(Machine& machine, std::filesystem::path drive_c, std::optional<int> codepage);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // Sets up what DOS holds in memory at start: the memory arena with the built-in program's
    // notional PSP. The machine calls it once its memory exists.
    void power_on();

    const std::filesystem::path& root() const { return drive_.root(); }
    Drive& drive() { return drive_; }

    // Lays out the memory arena for a program whose PSP is at `psp_segment`: its block of
    // `paragraphs` (PSP included; MCB at psp_segment - 1, owned by the program) and the rest of
    // conventional memory as one free block. A block reaching A000h takes all memory, as DOS
    // gives it to a program it loads. False (nothing changed) when it does not fit.
    bool place_program(uint16_t psp_segment, uint16_t paragraphs);
    uint16_t current_psp() const { return psp_; }

    bool handle_int21(CpuRegs& regs);  // false for a function this DOS does not have

    void set_faults(const DriveFaults& faults);
    const DriveFaults& faults() const { return faults_; }

  private:
    // An open handle: a standard device or a host file.
    struct Handle {
        enum Kind { Console, Aux, Printer, File } kind = File;
        int fd = -1;
        bool readable = true, writable = true;
        bool failed = false;  // a write failed or did not fit: the file is not what was written
        explicit Handle(Kind k) : kind(k) {}
        Handle(int f, bool r, bool w) : fd(f), readable(r), writable(w) {}
        ~Handle();
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
    };

    // ---- INT 21h functions (Services.cpp) ----
    void console_out(uint8_t ch);
    int console_in();  // the character input without echo, extended keys in two calls
    void open_handle(CpuRegs& regs);
    void create_handle(CpuRegs& regs);
    void close_handle(CpuRegs& regs);
    void read_handle(CpuRegs& regs);
    void write_handle(CpuRegs& regs);
    void seek_handle(CpuRegs& regs);
    void delete_file(CpuRegs& regs);
    void rename_file(CpuRegs& regs);
    void file_attributes(CpuRegs& regs);
    void time_of_day(CpuRegs& regs);
    // Places a newly opened host descriptor in the lowest free handle; false when none is free.
    bool take_handle(CpuRegs& regs, int fd, bool readable, bool writable);
    Handle* handle(uint16_t number);

    // ---- Memory blocks (MemoryBlocks.cpp) ----
    void allocate(CpuRegs& regs);
    void release(CpuRegs& regs);
    void resize(CpuRegs& regs);

    // ---- Helpers ----
    std::string read_name(uint16_t segment, uint16_t offset) const;  // an ASCIZ name in memory
    bool take_open();  // counts an open; false when the faults say this one fails
    bool fault_read_only(const Drive::Entry& entry) const;
    // Bytes a write may still put on the drive, within the disk-full fault.
    uint64_t room() const;

    Machine& machine_;
    Drive drive_;
    std::optional<int> codepage_;
    DriveFaults faults_;
    int opens_ = 0;
    uint64_t written_since_faults_ = 0;
    uint16_t psp_ = kFirstProgramSegment;
    std::vector<std::unique_ptr<Handle>> handles_;  // kHandles entries; null when free
    std::string console_line_;                      // a line typed for a read of handle 0
};

}  // namespace z7x
