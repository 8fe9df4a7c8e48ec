#include "machine/cpu/Processor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/board/Board.h"
#include "machine/Machine.h"
#include "machine/cpu/Engine.h"
#include "machine/cpu/HookRanges.h"
#include "machine/cpu/LimitWatch.h"
#include "machine/cpu/StringInstruction.h"

namespace z7x {

namespace {

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kConventionalPages = Machine::kConventionalBytes / kPage;
constexpr uint32_t kBoardBase = 0xA0000, kBoardEnd = 0xC8000;  // windows and option ROM
constexpr uint32_t kBiosBase = static_cast<uint32_t>(Processor::kBiosSegment) << 4;
constexpr uint32_t kBiosBytes = 0x10000;
// The system BIOS's entry for interrupt v: INT v, IRET. The vectors of the interrupts the
// machine serves point here, and so do those that nothing serves.
constexpr uint16_t kStubBase = 0xF800;
constexpr uint16_t stub_offset(uint32_t vector) {
    return static_cast<uint16_t>(kStubBase + 4 * vector);
}
constexpr uint16_t kModelByte = 0xFFFE;    // an AT-class PC
constexpr uint32_t kNeverRead = 0x10FFEF;  // the last byte real mode can address
constexpr uint8_t kCli = 0xFA, kSti = 0xFB;

// The interrupts the machine serves (Machine::interrupt).
constexpr bool machine_serves(uint32_t vector) {
    return vector == 0x10 || vector == 0x16 || vector == 0x1A || vector == 0x20 || vector == 0x21 ||
           vector == 0x27 || vector == 0x7A;
}

constexpr uint32_t kCarry = 1u << 0, kZero = 1u << 6, kTrap = 1u << 8, kInterrupt = 1u << 9,
                   kDirection = 1u << 10, kAlignment = 1u << 18;
constexpr uint32_t kProtectionEnable = 1u << 0;  // CR0.PE

// Code hooks over CLI and STI, whatever the image (HookRanges.h).
constexpr size_t kHookRanges = 256;

// What the processor raises itself, by vector, for the fault message.
const char* exception_name(uint32_t vector) {
    switch (vector) {
        case 0x00:
            return "divide error";
        case 0x01:
            return "single-step trap";
        case 0x03:
            return "breakpoint";
        case 0x04:
            return "overflow";
        case 0x05:
            return "bound range exceeded";
        case 0x06:
            return "invalid opcode";
        case 0x07:
            return "no coprocessor";
        case 0x08:
            return "double fault";
        case 0x0C:
            return "stack segment overrun";
        case 0x0D:
            return "general protection fault";
        default:
            return nullptr;
    }
}

std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Callbacks reach the memory behind them through these.
uint64_t ram_read(uc_engine*, uint64_t offset, unsigned size, void* base) {
    uint64_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(base) + offset, size);
    return value;
}
void ram_write(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* base) {
    std::memcpy(static_cast<uint8_t*>(base) + offset, &value, size);
}
uint64_t board_read(uc_engine*, uint64_t offset, unsigned size, void* board) {
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= static_cast<uint64_t>(static_cast<Board*>(board)->mem_read8(
                     static_cast<uint32_t>(kBoardBase + offset + i)))
                 << (8 * i);
    return value;
}
void board_write(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* board) {
    for (unsigned i = 0; i < size; ++i)
        static_cast<Board*>(board)->mem_write8(static_cast<uint32_t>(kBoardBase + offset + i),
                                               static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

struct Processor::Impl {
    Impl(Machine& m, Layout l) : machine(m), layout(l), ram(m.conventional_memory().data()) {}
    ~Impl() {
        if (uc) api.uc_close(uc);
    }

    const Engine& api = engine();
    Machine& machine;
    Layout layout;
    uint8_t* ram;
    uc_engine* uc = nullptr;
    std::vector<uint8_t> bios = std::vector<uint8_t>(kBiosBytes, 0xFF);
    std::pair<uint32_t, uint32_t> data_pages{};         // the callback region's pages: first, end
    std::array<bool, kConventionalPages> executable{};  // the engine may translate code there
    uint16_t stack_segment = 0, code_segment = 0;
    std::vector<uint8_t> block;  // a repeated store's bytes on their way to the board
    // Where a repeated MOVS or STOS may begin: string_sites[a - string_sites_begin].
    uint32_t string_sites_begin = 0;
    std::vector<uint8_t> string_sites;  // 1 at a site

    // What ended the last stretch of emulation, besides the engine's own error.
    std::exception_ptr pending;        // thrown by the machine inside a callback
    std::optional<std::string> fault;  // a processor fault found by a callback
    struct Access {
        uc_mem_type type;
        uint64_t address;
        uint16_t cs, ip;  // the instruction that made it
    };
    std::optional<Access> bad_access;

    // ---- Registers -------------------------------------------------------------------------
    uint32_t reg(uc_x86_reg r) const {
        uint32_t value = 0;
        api.uc_reg_read(uc, r, &value);
        return value;
    }
    void set_reg(uc_x86_reg r, uint32_t value) { api.uc_reg_write(uc, r, &value); }
    uint16_t reg16(uc_x86_reg r) const { return static_cast<uint16_t>(reg(r)); }
    std::string where(uint16_t cs, uint16_t ip) const { return hex(cs, 4) + ":" + hex(ip, 4); }
    std::string here() const { return where(reg16(UC_X86_REG_CS), reg16(UC_X86_REG_IP)); }

    void stop_with(std::string what, std::optional<std::string> at = std::nullopt) {
        if (!fault)
            fault = "the PC stopped: the processor faulted at " + at.value_or(here()) + ": " +
                    std::move(what);
        api.uc_emu_stop(uc);
    }
    void stop_with_pending() {
        if (!pending) pending = std::current_exception();
        api.uc_emu_stop(uc);
    }

    // A byte of memory, read where it lives: conventional memory and the system BIOS are ours,
    // the rest the engine's (the board's windows and ROM through their callbacks).
    uint8_t byte_at(uint32_t linear) const {
        if (linear < Machine::kConventionalBytes) return ram[linear];
        if (linear >= kBiosBase && linear < kBiosBase + kBiosBytes) return bios[linear - kBiosBase];
        uint8_t b = 0xFF;
        api.uc_mem_read(uc, linear, &b, 1);
        return b;
    }
    uint16_t ivt_word(uint32_t at) const {
        return static_cast<uint16_t>(ram[at] | (ram[at + 1] << 8));
    }

    // The interrupt flag as the program set it, told to the machine before it acts on anything
    // the program asks (so that traces show the CLI and STI in their place).
    void sync_interrupt_flag() {
        const bool enabled = (reg(UC_X86_REG_EFLAGS) & kInterrupt) != 0;
        if (enabled != machine.interrupts_enabled()) machine.set_interrupts_enabled(enabled);
    }

    // ---- Set-up ----------------------------------------------------------------------------
    void open() {
        if (api.uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) {
            uc = nullptr;
            throw MachineStopped{"the PC stopped: the processor emulator cannot start"};
        }
        api.uc_ctl(uc, UC_CTL_WRITE(UC_CTL_CPU_MODEL, 1),
                   UC_CPU_X86_486);  // the model nearest a 386
        install_bios();
        add_hooks();
    }

    void check(uc_err e, const char* what) {
        if (e != UC_ERR_OK)
            throw MachineStopped{std::string("the PC stopped: the processor emulator cannot ") +
                                 what + ": " + api.uc_strerror(e)};
    }

    // Conventional memory: the pages of an .EXE's data segment (its stack, variables and heap)
    // not executable (or through callbacks, by the layout), the rest (code, the PSP, DOS's
    // blocks) as plain memory. Executable pages are where the engine may have translated
    // code: a data page the processor executes from becomes a plain, executable page.
    //
    // The data pages are those the segment covers from its first whole page on, and the page
    // its end falls in: that one holds the top of the segment, where the stack is, and memory
    // past the program, which nothing executes. A page the segment begins inside holds the end
    // of the code before it, so it stays plain.
    void map_memory(const ProgramStart& s, bool exe) {
        uint32_t data_begin = 0, data_end = 0;
        if (exe) {
            const uint32_t base = static_cast<uint32_t>(s.ss) << 4;
            data_begin = std::min((base + kPage - 1) / kPage, kConventionalPages);
            data_end = std::min((base + 0x10000 + kPage - 1) / kPage, kConventionalPages);
        }
        const bool callbacks = layout == Layout::DataByCallbacks;
        for (uint32_t page = 0; page < kConventionalPages;) {
            const bool data = page >= data_begin && page < data_end;
            const uint32_t end = data                ? data_end
                                 : page < data_begin ? data_begin
                                                     : kConventionalPages;
            uint8_t* host = ram + page * kPage;
            if (data && callbacks) {
                map_callbacks(page, end);
                data_pages = {page, end};
                page = end;
                continue;
            }
            check(api.uc_mem_map_ptr(uc, page * kPage, (end - page) * kPage,
                                     data ? UC_PROT_READ | UC_PROT_WRITE : UC_PROT_ALL, host),
                  "map conventional memory");
            for (; page < end; ++page) executable[page] = !data;
        }
        Board* board = &machine.board();
        check(api.uc_mmio_map(uc, kBoardBase, kBoardEnd - kBoardBase, board_read, board,
                              board_write, board),
              "map the adapter's memory");
        check(
            api.uc_mem_map_ptr(uc, kBiosBase, kBiosBytes, UC_PROT_READ | UC_PROT_EXEC, bios.data()),
            "map the system BIOS");
    }

    // Pages reached through the access callbacks, as one region: the engine looks a region up
    // at every access through it, and the fewer regions, the faster.
    void map_callbacks(uint32_t first, uint32_t end) {
        if (first >= end) return;
        uint8_t* host = ram + first * kPage;
        check(api.uc_mmio_map(uc, first * kPage, (end - first) * kPage, ram_read, host, ram_write,
                              host),
              "map conventional memory");
    }

    // A data page of conventional memory the processor executes from becomes plain memory.
    bool make_executable(uint32_t linear) {
        const uint32_t page = linear / kPage;
        if (page >= kConventionalPages || executable[page]) return false;
        if (layout == Layout::DataByCallbacks) {
            // The engine unmaps callback memory only region by region: the first time, the data
            // segment's region becomes one region per page.
            const auto [first, end] = data_pages;
            if (end - first > 1) {
                check(api.uc_mem_unmap(uc, first * kPage, (end - first) * kPage),
                      "remap conventional memory");
                for (uint32_t p = first; p < end; ++p) map_callbacks(p, p + 1);
                data_pages = {page, page + 1};
            }
            check(api.uc_mem_unmap(uc, page * kPage, kPage), "remap conventional memory");
            check(api.uc_mem_map_ptr(uc, page * kPage, kPage, UC_PROT_ALL, ram + page * kPage),
                  "remap conventional memory");
        } else {
            check(api.uc_mem_protect(uc, page * kPage, kPage, UC_PROT_ALL),
                  "remap conventional memory");
        }
        executable[page] = true;
        return true;
    }

    void install_bios() {
        for (uint32_t v = 0; v < 256; ++v) {
            const uint16_t at = stub_offset(v);
            bios[at] = 0xCD;  // INT v
            bios[at + 1] = static_cast<uint8_t>(v);
            bios[at + 2] = 0xCF;  // IRET
            bios[at + 3] = 0x90;
            uint8_t* vector = ram + 4 * v;
            const bool unset = (vector[0] | vector[1] | vector[2] | vector[3]) == 0;
            if (unset || machine_serves(v)) {
                vector[0] = static_cast<uint8_t>(at), vector[1] = static_cast<uint8_t>(at >> 8);
                vector[2] = static_cast<uint8_t>(kBiosSegment);
                vector[3] = static_cast<uint8_t>(kBiosSegment >> 8);
            }
        }
        bios[kModelByte] = 0xFC;
    }

    // ---- Hooks -----------------------------------------------------------------------------
    void add_hooks() {
        uc_hook h;
        check(api.uc_hook_add(uc, &h, UC_HOOK_INTR, reinterpret_cast<void*>(&Impl::on_interrupt),
                              this, 1, 0),
              "watch interrupts");
        check(api.uc_hook_add(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Impl::on_in), this, 1,
                              0, UC_X86_INS_IN),
              "watch port input");
        check(api.uc_hook_add(uc, &h, UC_HOOK_INSN, reinterpret_cast<void*>(&Impl::on_out), this, 1,
                              0, UC_X86_INS_OUT),
              "watch port output");
        check(api.uc_hook_add(uc, &h, UC_HOOK_MEM_UNMAPPED | UC_HOOK_MEM_PROT,
                              reinterpret_cast<void*>(&Impl::on_bad_access), this, 1, 0),
              "watch memory accesses");
        // With a read and a write hook in place the engine keeps the address of the instruction
        // at every data access, which a fault message names. Nothing reads at the end of the
        // high memory area, so this hook never runs.
        check(api.uc_hook_add(uc, &h, UC_HOOK_MEM_READ, reinterpret_cast<void*>(&Impl::on_nothing),
                              this, kNeverRead, kNeverRead),
              "watch memory accesses");
    }

    static void on_nothing(uc_engine*, uc_mem_type, uint64_t, int, int64_t, void*) {}

    // The instruction making a data access, inside a memory hook: the engine keeps its linear
    // address where IP is.
    std::pair<uint16_t, uint16_t> accessing_instruction() const {
        const uint16_t cs = reg16(UC_X86_REG_CS);
        return {cs, static_cast<uint16_t>(reg(UC_X86_REG_EIP) - (static_cast<uint32_t>(cs) << 4))};
    }

    // CLI and STI reach the machine as the program executes them, so that the trace shows each
    // in its place (also one right after the other). The engine calls a code hook before each
    // instruction that starts in its range: the ranges cover every byte FAh or FBh of the
    // program's image, and the hook acts only on an instruction that is CLI or STI.
    void watch_interrupt_flag(const ProgramStart& s) {
        std::vector<uint32_t> sites;
        for (uint32_t a = s.image; a < image_end(s); ++a)
            if (ram[a] == kCli || ram[a] == kSti) sites.push_back(a);
        for (const AddressRange& r : bounded_ranges(sites, kHookRanges)) {
            uc_hook h;
            check(api.uc_hook_add(uc, &h, UC_HOOK_CODE,
                                  reinterpret_cast<void*>(&Impl::on_flag_change), this, r.first,
                                  r.last),
                  "watch CLI and STI");
        }
    }

    static uint32_t image_end(const ProgramStart& s) {
        return std::min<uint32_t>(s.image + s.image_bytes, Machine::kConventionalBytes);
    }

    static void on_flag_change(uc_engine*, uint64_t address, uint32_t, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            const uint8_t opcode = self->ram[address];
            if (opcode == kCli || opcode == kSti)
                self->machine.set_interrupts_enabled(opcode == kSti);
        } catch (...) {
            self->stop_with_pending();
        }
    }

    // In real mode a 386 ends each segment at offset FFFFh: an instruction that would run past
    // it raises a general protection fault (interrupt 0Dh) at its own CS:IP, where the engine
    // would go on into the next 64 KB. Watched in the program's entry code segment: a code hook
    // over the last bytes an instruction may begin at and still cross the end, and the first
    // byte past it.
    void watch_segment_end(uint16_t cs) {
        code_segment = cs;
        const uint32_t end = real_address(cs, 0) + 0x10000;
        uc_hook h;
        check(api.uc_hook_add(uc, &h, UC_HOOK_CODE, reinterpret_cast<void*>(&Impl::on_segment_end),
                              this, end - 15, end),
              "watch the end of the code segment");
    }

    static void on_segment_end(uc_engine*, uint64_t address, uint32_t size, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            const uint16_t cs = self->reg16(UC_X86_REG_CS);
            const uint64_t offset = address - real_address(cs, 0);
            if (cs == self->code_segment && offset + size > 0x10000)
                self->general_protection(static_cast<uint16_t>(offset));
        } catch (...) {
            self->stop_with_pending();
        }
    }

    // A general protection fault at CS:ip: the program's own handler, or the end of the run.
    void general_protection(uint16_t ip) {
        constexpr uint32_t kVector = 0x0D;
        const uint16_t offset = ivt_word(4 * kVector), segment = ivt_word(4 * kVector + 2);
        if (segment == kBiosSegment && offset == stub_offset(kVector)) {
            stop_with(
                std::string(exception_name(kVector)) + " (interrupt 0Dh), which nothing serves",
                where(reg16(UC_X86_REG_CS), ip));
            return;
        }
        set_reg(UC_X86_REG_IP, ip);  // the handler returns to the faulting instruction
        enter_handler(segment, offset);
    }

    // A repeated MOVS or STOS runs one step per translated block of the engine, each a callback
    // when it reaches the board. A block hook where such an instruction may begin does the
    // whole loop at once when that gives what the steps would; anything else (DF set, an offset
    // that wraps, the board on both sides, a move onto its own source, the stack floor, the
    // instruction's own bytes, memory outside conventional memory and the board) is left to
    // the engine. The engine runs the first step of a REP inside the block before it, then
    // each further step as a block of its own, which starts at the instruction.
    //
    // One hook spans every site and a table tells the sites: the engine walks all block hooks
    // at every block any of them covers, so a hook per site costs more (AUTOTEST of a Z7730
    // with 4 MB: 7 % of all host instructions with 111 hooks) than a block that is no site.
    void watch_string_instructions(const ProgramStart& s) {
        const auto prefix = [](uint8_t b) {
            return b == 0xF2 || b == 0xF3 || b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E ||
                   b == 0x64 || b == 0x65 || b == 0x66;
        };
        std::vector<uint32_t> sites;
        for (uint32_t a = s.image; a < image_end(s); ++a) {
            const uint8_t b = ram[a];
            if (b != 0xA4 && b != 0xA5 && b != 0xAA && b != 0xAB) continue;
            // Each start of the prefixes before the opcode that still takes in a REP.
            std::vector<uint32_t> starts;
            bool repeat = false;
            for (uint32_t p = a; p > s.image && a - p < 4 && prefix(ram[p - 1]); --p) {
                repeat = repeat || ram[p - 1] == 0xF2 || ram[p - 1] == 0xF3;
                if (repeat) starts.push_back(p - 1);
            }
            std::sort(starts.begin(), starts.end());
            for (const uint32_t start : starts)
                if (sites.empty() || sites.back() < start) sites.push_back(start);
        }
        if (sites.empty()) return;
        string_sites_begin = sites.front();
        string_sites.assign(sites.back() - sites.front() + 1, 0);
        for (const uint32_t site : sites) string_sites[site - string_sites_begin] = 1;
        uc_hook h;
        check(api.uc_hook_add(uc, &h, UC_HOOK_BLOCK, reinterpret_cast<void*>(&Impl::on_block), this,
                              sites.front(), sites.back()),
              "watch string instructions");
    }

    static void on_block(uc_engine*, uint64_t address, uint32_t, void* user) {
        auto* self = static_cast<Impl*>(user);
        const uint64_t at = address - self->string_sites_begin;
        if (address < self->string_sites_begin || at >= self->string_sites.size() ||
            self->string_sites[at] == 0)
            return;
        try {
            self->repeat_string(static_cast<uint32_t>(address));
        } catch (...) {
            self->stop_with_pending();
        }
    }

    static bool overlap(uint32_t a, uint32_t a_bytes, uint32_t b, uint32_t b_bytes) {
        return a < b + b_bytes && b < a + a_bytes;
    }
    static bool in_ram(uint32_t linear, uint32_t bytes) {
        return linear + bytes <= Machine::kConventionalBytes;
    }
    static bool on_board(uint32_t linear, uint32_t bytes) {
        return linear >= kBoardBase && linear + bytes <= kBoardEnd;
    }

    void repeat_string(uint32_t at) {
        if (at >= Machine::kConventionalBytes) return;
        const auto op = decode_repeated_string(
            ram + at, std::min<uint32_t>(8, Machine::kConventionalBytes - at));
        if (!op) return;
        // Only the registers this instruction uses: every one read costs the engine a call.
        enum { Cx, Di, Flags, Es, Ss, Sp, Cr0, Si, Source, kCount, Ax = Si };
        static constexpr int kSegment[] = {UC_X86_REG_ES, UC_X86_REG_CS, UC_X86_REG_SS,
                                           UC_X86_REG_DS, UC_X86_REG_FS, UC_X86_REG_GS};
        int regs[kCount] = {UC_X86_REG_CX, UC_X86_REG_DI, UC_X86_REG_EFLAGS, UC_X86_REG_ES,
                            UC_X86_REG_SS, UC_X86_REG_SP, UC_X86_REG_CR0};
        int count = Si;
        if (op->move) {
            regs[count++] = UC_X86_REG_SI;
            regs[count++] = kSegment[static_cast<int>(op->source)];
        } else {
            regs[count++] = UC_X86_REG_EAX;
        }
        std::array<uint64_t, kCount> r{};
        std::array<void*, kCount> ptrs;
        for (int i = 0; i < kCount; ++i) ptrs[i] = &r[i];
        api.uc_reg_read_batch(uc, regs, ptrs.data(), count);
        const auto w = [&](int i) { return static_cast<uint16_t>(r[i]); };
        if ((r[Flags] & kDirection) || (r[Cr0] & kProtectionEnable) || w(Cx) == 0) return;
        const uint32_t bytes = uint32_t{w(Cx)} * op->element;
        if (w(Di) + bytes > 0x10000) return;
        const uint32_t dst = real_address(w(Es), w(Di));
        const uint32_t floor = static_cast<uint32_t>(stack_segment) << 4;
        if (w(Ss) == stack_segment && w(Sp) < 0x20 && overlap(dst, bytes, floor, 16)) return;
        if (overlap(dst, bytes, at, op->length)) return;
        Board& board = machine.board();
        if (op->move) {
            if (w(Si) + bytes > 0x10000) return;
            const uint32_t src = real_address(w(Source), w(Si));
            if (in_ram(src, bytes) && in_ram(dst, bytes) && !overlap(src, bytes, dst, bytes)) {
                std::memcpy(ram + dst, ram + src, bytes);
                forget_code(dst, bytes);
            } else if (in_ram(src, bytes) && on_board(dst, bytes)) {
                board.mem_write_block(dst, ram + src, bytes);
            } else if (on_board(src, bytes) && in_ram(dst, bytes)) {
                board.mem_read_block(src, ram + dst, bytes);
                forget_code(dst, bytes);
            } else {
                return;
            }
        } else {
            const auto fill = [&](uint8_t* to) {
                for (uint32_t i = 0; i < bytes; ++i)
                    to[i] = static_cast<uint8_t>(r[Ax] >> (8 * (i % op->element)));
            };
            if (in_ram(dst, bytes)) {
                fill(ram + dst);
                forget_code(dst, bytes);
            } else if (on_board(dst, bytes)) {
                block.resize(bytes);
                fill(block.data());
                board.mem_write_block(dst, block.data(), bytes);
            } else {
                return;
            }
        }
        // CX, DI and SI as the last step leaves them, in one call.
        static constexpr int kAfter[] = {UC_X86_REG_CX, UC_X86_REG_DI, UC_X86_REG_SI};
        uint64_t after[] = {0, static_cast<uint16_t>(w(Di) + bytes),
                            static_cast<uint16_t>(w(Si) + bytes)};
        void* after_ptrs[] = {&after[0], &after[1], &after[2]};
        api.uc_reg_write_batch(uc, const_cast<int*>(kAfter), after_ptrs, op->move ? 3 : 2);
    }

    // Memory written behind the engine's back: code it translated from there is stale. (Asking
    // the engine costs more than most moves, so only executable pages are asked about.)
    void forget_code(uint32_t linear, uint32_t bytes) {
        const uint32_t first = linear / kPage, last = (linear + bytes - 1) / kPage;
        bool code = false;
        for (uint32_t page = first; page <= last && !code; ++page) code = executable[page];
        if (!code) return;
        api.uc_ctl(uc, UC_CTL_WRITE(UC_CTL_TB_REMOVE_CACHE, 2), uint64_t{linear},
                   uint64_t{linear} + bytes);
    }

    // The stack runs out when a push reaches the bottom paragraph of the stack segment.
    void watch_stack(uint16_t ss) {
        stack_segment = ss;
        const uint32_t floor = static_cast<uint32_t>(ss) << 4;
        uc_hook h;
        check(api.uc_hook_add(uc, &h, UC_HOOK_MEM_WRITE,
                              reinterpret_cast<void*>(&Impl::on_stack_floor), this, floor,
                              floor + 15),
              "watch the stack");
    }

    // A write into that paragraph while the stack pointer is there too (the engine shows SP
    // as it was before the instruction that pushes).
    static void on_stack_floor(uc_engine*, uc_mem_type, uint64_t, int, int64_t, void* user) {
        auto* self = static_cast<Impl*>(user);
        const uint16_t ss = self->reg16(UC_X86_REG_SS), sp = self->reg16(UC_X86_REG_SP);
        if (ss != self->stack_segment || sp >= 0x20) return;
        const auto [cs, ip] = self->accessing_instruction();
        self->stop_with("the stack ran out (SS:SP " + self->where(ss, sp) + ")",
                        self->where(cs, ip));
    }

    static bool on_bad_access(uc_engine*, uc_mem_type type, uint64_t address, int, int64_t,
                              void* user) {
        auto* self = static_cast<Impl*>(user);
        if (self->bad_access) return false;
        const bool fetch = type == UC_MEM_FETCH_UNMAPPED || type == UC_MEM_FETCH_PROT;
        // A failed fetch leaves CS:IP at the instruction it could not fetch.
        const auto [cs, ip] =
            fetch ? std::pair(self->reg16(UC_X86_REG_CS), self->reg16(UC_X86_REG_IP))
                  : self->accessing_instruction();
        self->bad_access = Access{type, address, cs, ip};
        return false;
    }

    static uint32_t on_in(uc_engine*, uint32_t port, int size, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            self->sync_interrupt_flag();
            Machine& m = self->machine;
            const auto p = static_cast<uint16_t>(port);
            if (size == 1) return m.in8(p);
            if (size == 2) return m.in16(p);
            const uint32_t low = m.in16(p);
            return low | (static_cast<uint32_t>(m.in16(static_cast<uint16_t>(p + 2))) << 16);
        } catch (...) {
            self->stop_with_pending();
            return 0xFFFFFFFF;
        }
    }

    static void on_out(uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            self->sync_interrupt_flag();
            Machine& m = self->machine;
            const auto p = static_cast<uint16_t>(port);
            if (size == 1) {
                m.out8(p, static_cast<uint8_t>(value));
            } else if (size == 2) {
                m.out16(p, static_cast<uint16_t>(value));
            } else {
                m.out16(p, static_cast<uint16_t>(value));
                m.out16(static_cast<uint16_t>(p + 2), static_cast<uint16_t>(value >> 16));
            }
        } catch (...) {
            self->stop_with_pending();
        }
    }

    static void on_interrupt(uc_engine*, uint32_t vector, void* user) {
        auto* self = static_cast<Impl*>(user);
        try {
            self->interrupt(vector);
        } catch (...) {
            self->stop_with_pending();
        }
    }

    void interrupt(uint32_t vector) {
        sync_interrupt_flag();
        const uint16_t cs = reg16(UC_X86_REG_CS), ip = reg16(UC_X86_REG_IP);
        const uint32_t next = real_address(cs, ip);
        // An INT instruction leaves IP after itself; an exception at the faulting instruction.
        const bool instruction =
            ip >= 2 && byte_at(next - 2) == 0xCD && byte_at(next - 1) == vector;
        const bool in_bios = cs == kBiosSegment && ip == stub_offset(vector) + 2;
        const uint16_t offset = ivt_word(4 * vector), segment = ivt_word(4 * vector + 2);
        if (!in_bios && !(segment == kBiosSegment && offset == stub_offset(vector))) {
            enter_handler(segment, offset);  // the program's own handler
            return;
        }
        if (!machine_serves(vector)) {
            const char* name = instruction ? nullptr : exception_name(vector);
            const uint16_t at = instruction ? static_cast<uint16_t>(ip - 2) : ip;
            stop_with(name ? std::string(name) + " (interrupt " + hex(vector, 2) +
                                 "h), which nothing serves"
                           : "interrupt " + hex(vector, 2) + "h, which nothing serves",
                      where(cs, at));
            return;
        }
        serve(vector);
    }

    // The machine serves the interrupt with the program's registers.
    void serve(uint32_t vector) {
        static constexpr int kRegs[] = {
            UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
            UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_ES, UC_X86_REG_DS, UC_X86_REG_EFLAGS};
        constexpr int kCount = static_cast<int>(std::size(kRegs));
        std::array<uint32_t, kCount> in{};
        std::array<void*, kCount> in_ptrs;
        for (int i = 0; i < kCount; ++i) in_ptrs[i] = &in[i];
        api.uc_reg_read_batch(uc, const_cast<int*>(kRegs), in_ptrs.data(), kCount);
        CpuRegs r;
        uint16_t* fields[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.bp, &r.es, &r.ds};
        for (int i = 0; i < kCount - 1; ++i) *fields[i] = static_cast<uint16_t>(in[i]);
        const uint32_t flags = in[kCount - 1];
        r.carry = (flags & kCarry) != 0;
        r.zero = (flags & kZero) != 0;

        machine.interrupt(static_cast<int>(vector), r);

        // Only what changed goes back: a segment register write is the dearest.
        std::array<uint32_t, kCount> out{};
        for (int i = 0; i < kCount - 1; ++i) out[i] = *fields[i];
        out[kCount - 1] =
            (flags & ~(kCarry | kZero)) | (r.carry ? kCarry : 0) | (r.zero ? kZero : 0);
        for (int i = 0; i < kCount; ++i)
            if (out[i] != (i < kCount - 1 ? (in[i] & 0xFFFF) : in[i]))
                api.uc_reg_write(uc, kRegs[i], &out[i]);
    }

    // A real-mode interrupt into a handler the program installed: FLAGS, CS and IP pushed,
    // interrupts and single-step off.
    void enter_handler(uint16_t segment, uint16_t offset) {
        const uint32_t flags = reg(UC_X86_REG_EFLAGS);
        push(static_cast<uint16_t>(flags));
        push(reg16(UC_X86_REG_CS));
        push(reg16(UC_X86_REG_IP));
        set_reg(UC_X86_REG_EFLAGS, flags & ~(kInterrupt | kTrap | kAlignment));
        set_reg(UC_X86_REG_CS, segment);
        set_reg(UC_X86_REG_IP, offset);
    }

    void push(uint16_t value) {
        const auto sp = static_cast<uint16_t>(reg16(UC_X86_REG_SP) - 2);
        set_reg(UC_X86_REG_SP, sp);
        const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        api.uc_mem_write(uc, real_address(reg16(UC_X86_REG_SS), sp), bytes, 2);
    }

    // ---- Running ---------------------------------------------------------------------------
    // Why the engine stopped, as the one-line fault message; nullopt when it may go on.
    std::optional<std::string> stop_reason(uc_err e) {
        uint16_t cs = reg16(UC_X86_REG_CS), ip = reg16(UC_X86_REG_IP);
        const uint32_t pc = real_address(cs, ip);
        if (bad_access) cs = bad_access->cs, ip = bad_access->ip;
        const std::string at = "the PC stopped: the processor faulted at " + where(cs, ip) + ": ";
        const auto address = [&] {
            return hex(static_cast<uint32_t>(bad_access ? bad_access->address : pc), 5) + "h";
        };
        switch (e) {
            case UC_ERR_OK:
                return at + "HLT with nothing to wake the processor";
            case UC_ERR_INSN_INVALID:
                return at + "invalid instruction";
            case UC_ERR_FETCH_PROT: {
                // Code in conventional memory runs from plain memory: map its page so and go on.
                const uint32_t target =
                    bad_access && bad_access->type == UC_MEM_FETCH_PROT ? bad_access->address : pc;
                if (make_executable(target) || make_executable(pc)) return std::nullopt;
                return at + "execution from memory at " + address() +
                       " outside conventional memory and the system BIOS";
            }
            case UC_ERR_READ_UNMAPPED:
                return at + "read from unmapped memory at " + address();
            case UC_ERR_WRITE_UNMAPPED:
                return at + "write to unmapped memory at " + address();
            case UC_ERR_FETCH_UNMAPPED:
                return at + "execution from unmapped memory at " + address();
            case UC_ERR_WRITE_PROT:
                return at + "write to the system BIOS ROM at " + address();
            case UC_ERR_READ_UNALIGNED:
            case UC_ERR_WRITE_UNALIGNED:
            case UC_ERR_FETCH_UNALIGNED:
                return at + "unaligned access at " + address();
            default:
                return at + api.uc_strerror(e);
        }
    }

    void run(const ProgramStart& s, bool exe) {
        map_memory(s, exe);
        watch_interrupt_flag(s);
        watch_string_instructions(s);
        set_reg(UC_X86_REG_SS, s.ss);
        set_reg(UC_X86_REG_ESP, s.sp);
        set_reg(UC_X86_REG_DS, s.psp);
        set_reg(UC_X86_REG_ES, s.psp);
        set_reg(UC_X86_REG_CS, s.cs);
        set_reg(UC_X86_REG_EIP, s.ip);
        set_reg(UC_X86_REG_EFLAGS, 0x0002 | kInterrupt);  // DOS starts a program with STI
        watch_stack(s.ss);
        watch_segment_end(s.cs);
        // The run's limit of host time holds in a loop that calls nothing, too.
        LimitWatch watch(machine.time_limit_left_us(), [this] { api.uc_emu_stop(uc); });
        for (;;) {
            bad_access.reset();
            const uint32_t pc = real_address(reg16(UC_X86_REG_CS), reg16(UC_X86_REG_IP));
            const uc_err e = api.uc_emu_start(uc, pc, 0xFFFFFFFF, 0, 0);
            if (pending) std::rethrow_exception(pending);
            if (fault) throw MachineStopped{*fault};
            if (watch.fired()) machine.check_time_limit();
            if (auto reason = stop_reason(e)) throw MachineStopped{*reason};
        }
    }
};

Processor::Processor(Machine& machine, Layout layout)
    : impl_(std::make_unique<Impl>(machine, layout)) {
    impl_->open();
}
Processor::~Processor() = default;

void Processor::run(const ProgramStart& start) {
    impl_->run(start, start.exe);
}

}  // namespace z7x
