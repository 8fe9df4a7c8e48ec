// The platform boundary on the host: every call reaches the bound simulated PC.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "machine/Clock.h"
#include "machine/Dos.h"
#include "machine/Keyboard.h"
#include "machine/VideoBios.h"
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/PLATFORM.h"
#include "platform/host/HostBinding.h"

namespace z7x {
namespace {
Machine* g_machine = nullptr;
uint8_t g_console_attr = 0x07;
// The program's heap blocks not yet freed: a run that ends in the middle (DosExit, no key left)
// leaves some, and release_program_heap gives them back. Never destroyed, so that a HeapFree
// from a static destructor at exit still finds it.
std::unordered_set<void*>& heap_blocks() {
    static auto* blocks = new std::unordered_set<void*>;
    return *blocks;
}

constexpr uint32_t kTextPage = 0xB8000;
constexpr int kConsoleCols = 80, kConsoleRows = 25;
// DOS writes standard output through the video BIOS teletype in this colour.
constexpr uint8_t kStdoutColour = 0x07;

Machine* busy() {
    if (g_machine) g_machine->end_clock_run();
    return g_machine;
}

uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

// Standard output in text mode: LF becomes CR LF, a tab moves to the next multiple of eight.
void stdout_char(VideoBios& bios, char c) {
    auto ch = static_cast<uint8_t>(c);
    if (ch == '\n') {
        bios.teletype('\r', kStdoutColour);
        bios.teletype('\n', kStdoutColour);
    } else if (ch == '\t') {
        int page = bios.mode().graphics() ? 0 : bios.active_page();
        do {
            bios.teletype(' ', kStdoutColour);
        } while (bios.cursor_col(page) % 8 != 0);
    } else {
        bios.teletype(ch, kStdoutColour);
    }
}

void stdout_text(const char* text, size_t n) {
    Machine* m = busy();
    if (!m) return;
    for (size_t i = 0; i < n; ++i) stdout_char(m->bios(), text[i]);
}

// Visits the cells of an inclusive 1-based rectangle in buffer order; `on_page` tells whether
// the cell lies on the 80 x 25 page (cells off the page are skipped, not their buffer place).
template <typename F>
void for_each_cell(int left, int top, int right, int bottom, F f) {
    if (left > right || top > bottom) return;
    size_t i = 0;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col, i += 2) {
            bool on_page = col >= 1 && col <= kConsoleCols && row >= 1 && row <= kConsoleRows;
            uint32_t addr =
                kTextPage + static_cast<uint32_t>(((row - 1) * kConsoleCols + col - 1) * 2);
            f(i, addr, on_page);
        }
}
}  // namespace

void bind_machine(Machine* machine) {
    g_machine = machine;
    g_console_attr = 0x07;
}
Machine* bound_machine() {
    return g_machine;
}
void release_program_heap() {
    for (void* block : heap_blocks()) std::free(block);
    heap_blocks().clear();
}
void set_console_attribute(uint8_t attr) {
    g_console_attr = attr;
}

}  // namespace z7x

using z7x::g_machine;

uint8_t PortIn(uint16_t port) {
    return g_machine ? g_machine->in8(port) : 0xFF;
}
void PortOut(uint16_t port, uint8_t value) {
    if (g_machine) g_machine->out8(port, value);
}
uint16_t PortInW(uint16_t port) {
    return g_machine ? g_machine->in16(port) : 0xFFFF;
}
void PortOutW(uint16_t port, uint16_t value) {
    if (g_machine) g_machine->out16(port, value);
}

uint8_t MemReadB(uint16_t segment, uint16_t offset) {
    return g_machine ? g_machine->read8(z7x::linear(segment, offset)) : 0xFF;
}
void MemWriteB(uint16_t segment, uint16_t offset, uint8_t value) {
    if (g_machine) g_machine->write8(z7x::linear(segment, offset), value);
}
uint16_t MemReadW(uint16_t segment, uint16_t offset) {
    uint8_t low = MemReadB(segment, offset);
    uint8_t high = MemReadB(segment, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | (high << 8));
}
void MemWriteW(uint16_t segment, uint16_t offset, uint16_t value) {
    MemWriteB(segment, offset, static_cast<uint8_t>(value));
    MemWriteB(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// A block that runs past offset FFFFh wraps to offset 0 of the same segment, as a
// segment-override string move does: it is copied in at most two pieces.
void MemCopyTo(uint16_t segment, uint16_t offset, const void* source, uint16_t count) {
    if (!g_machine || !source || count == 0) return;
    const auto* from = static_cast<const uint8_t*>(source);
    const size_t first = std::min<size_t>(count, 0x10000 - offset);
    g_machine->write_block(z7x::linear(segment, offset), from, first);
    if (first < count) g_machine->write_block(z7x::linear(segment, 0), from + first, count - first);
}
void MemCopyFrom(void* destination, uint16_t segment, uint16_t offset, uint16_t count) {
    if (!destination || count == 0) return;
    auto* to = static_cast<uint8_t*>(destination);
    if (!g_machine) {
        std::memset(to, 0xFF, count);
        return;
    }
    const size_t first = std::min<size_t>(count, 0x10000 - offset);
    g_machine->read_block(z7x::linear(segment, offset), to, first);
    if (first < count) g_machine->read_block(z7x::linear(segment, 0), to + first, count - first);
}

void CallInterrupt(int vector, INTREGS* regs) {
    if (!g_machine || !regs) return;
    z7x::CpuRegs r;
    r.ax = regs->ax, r.bx = regs->bx, r.cx = regs->cx, r.dx = regs->dx;
    r.si = regs->si, r.di = regs->di, r.bp = regs->bp, r.es = regs->es, r.ds = regs->ds;
    r.carry = regs->cflag != 0;
    r.zero = regs->zflag != 0;
    g_machine->interrupt(vector, r);
    regs->ax = r.ax, regs->bx = r.bx, regs->cx = r.cx, regs->dx = r.dx;
    regs->si = r.si, regs->di = r.di, regs->bp = r.bp, regs->es = r.es, regs->ds = r.ds;
    regs->cflag = r.carry ? 1 : 0;
    regs->zflag = r.zero ? 1 : 0;
}

void DisableInterrupts(void) {
    if (g_machine) g_machine->set_interrupts_enabled(false);
}
void EnableInterrupts(void) {
    if (g_machine) g_machine->set_interrupts_enabled(true);
}

int ConsoleGetch(void) {
    z7x::Machine* m = z7x::busy();
    if (!m) throw z7x::KeyScriptExhausted{};
    return m->keyboard().getch();
}

void ConsoleSaveRect(int left, int top, int right, int bottom, unsigned char* buffer) {
    z7x::Machine* m = z7x::busy();
    if (!buffer) return;
    z7x::for_each_cell(left, top, right, bottom, [&](size_t i, uint32_t addr, bool on_page) {
        buffer[i] = on_page && m ? m->read8(addr) : ' ';
        buffer[i + 1] = on_page && m ? m->read8(addr + 1) : 0x07;
    });
}

void ConsoleRestoreRect(int left, int top, int right, int bottom, const unsigned char* buffer) {
    z7x::Machine* m = z7x::busy();
    if (!buffer || !m) return;
    z7x::for_each_cell(left, top, right, bottom, [&](size_t i, uint32_t addr, bool on_page) {
        if (!on_page) return;
        m->write8(addr, buffer[i]);
        m->write8(addr + 1, buffer[i + 1]);
    });
}

void ConsoleClear(void) {
    if (z7x::Machine* m = z7x::busy()) m->bios().clear_screen(0x07);
}

void ConsoleWrite(const char* text) {
    z7x::Machine* m = z7x::busy();
    if (!m || !text) return;
    z7x::VideoBios& bios = m->bios();
    const z7x::ModeInfo& mode = bios.mode();
    int page = mode.graphics() ? 0 : bios.active_page();
    for (const char* p = text; *p; ++p) {
        int row = bios.cursor_row(page), col = bios.cursor_col(page);
        auto ch = static_cast<uint8_t>(*p);
        switch (ch) {
            case '\a':
                break;
            case '\b':
                if (col > 0) --col;
                break;
            case '\r':
                col = 0;
                break;
            case '\n':
                ++row;
                break;
            default:
                bios.write_char(ch, z7x::g_console_attr, 1, page, false);
                if (++col >= mode.cols) {
                    col = 0;
                    ++row;
                }
                break;
        }
        if (row >= mode.rows) {
            bios.scroll(true, 1, z7x::g_console_attr, 0, 0, mode.rows - 1, mode.cols - 1);
            row = mode.rows - 1;
        }
        bios.set_cursor(page, row, col);
    }
}

int ConsolePrintf(const char* format, ...) {
    if (!format) return 0;
    char small[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return n;
    if (static_cast<size_t>(n) < sizeof small) {
        z7x::stdout_text(small, static_cast<size_t>(n));
        return n;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    z7x::stdout_text(big.data(), static_cast<size_t>(n));
    return n;
}

void GetTimeOfDay(TIMEOFDAY* time) {
    if (!time) return;
    if (!g_machine) {
        *time = TIMEOFDAY{};
        return;
    }
    z7x::TimeOfDay t = g_machine->time_of_day();
    time->hour = t.hour, time->minute = t.minute, time->second = t.second;
    time->hundredths = t.hundredths;
}

// A DOS file handle of the program is the DOS layer's own file object.
DOSFILE* DosOpen(const char* name, const char* mode) {
    z7x::Machine* m = z7x::busy();
    if (!m || !name || !mode) return nullptr;
    return reinterpret_cast<DOSFILE*>(m->dos().open(name, mode));
}

char* DosGets(char* buffer, int size, DOSFILE* file) {
    z7x::Machine* m = z7x::busy();
    if (!m) return nullptr;
    return m->dos().gets(reinterpret_cast<z7x::Dos::File*>(file), buffer, size) ? buffer : nullptr;
}

int DosPuts(const char* text, DOSFILE* file) {
    z7x::Machine* m = z7x::busy();
    if (!m || !text) return 1;
    return m->dos().puts(reinterpret_cast<z7x::Dos::File*>(file), text) ? 0 : 1;
}

int DosReadLine(char* buffer, int size, DOSFILE* file) {
    z7x::Machine* m = z7x::busy();
    if (!m) return -1;
    return m->dos().read_line(reinterpret_cast<z7x::Dos::File*>(file), buffer, size);
}

int DosWrite(const char* data, int length, DOSFILE* file) {
    z7x::Machine* m = z7x::busy();
    if (!m || !data || length < 0) return 1;
    return m->dos().puts(reinterpret_cast<z7x::Dos::File*>(file),
                         std::string_view(data, static_cast<size_t>(length)))
               ? 0
               : 1;
}

int DosClose(DOSFILE* file) {
    z7x::Machine* m = z7x::busy();
    if (!m) return 1;
    return m->dos().close(reinterpret_cast<z7x::Dos::File*>(file)) ? 0 : 1;
}

int DosFileExists(const char* name) {
    z7x::Machine* m = z7x::busy();
    if (!m || !name) return -1;
    std::optional<std::filesystem::path> path = m->dos().resolve(name);
    if (!path) return 0;
    std::error_code ec;
    bool exists = std::filesystem::is_regular_file(*path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return -1;
    return exists ? 1 : 0;
}

int DosSystem(const char* command) {
    z7x::Machine* m = z7x::busy();
    if (!m || !command) return 1;
    std::string output;
    int code = m->dos().system(command, output);
    // COMMAND.COM's messages end in CR LF already: write them as they are.
    for (char c : output) m->bios().teletype(static_cast<uint8_t>(c), z7x::kStdoutColour);
    return code;
}

void DosExit(int status) {
    throw z7x::ProgramExit{status};
}

void* HeapAlloc(size_t size) {
    if (g_machine && !g_machine->take_heap_allocation()) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (block) z7x::heap_blocks().insert(block);
    return block;
}

void HeapFree(void* block) {
    // A block released already (release_program_heap) or never handed out is left alone.
    if (block && z7x::heap_blocks().erase(block)) std::free(block);
}
