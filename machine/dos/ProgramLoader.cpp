#include "machine/dos/ProgramLoader.h"

#include <algorithm>
#include <cstring>

#include "machine/dos/Dos.h"
#include "machine/Machine.h"

namespace z7x {

namespace {

// The environment's strings, as a plain DOS start-up leaves them.
constexpr const char* kEnvironment[] = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
// The longest program path DOS keeps after the environment (a DOS path of 127 characters).
constexpr size_t kMaxPathBytes = 127;
constexpr size_t kMaxTailBytes = 126;  // PSP:81h up to the carriage return at PSP:FFh
constexpr uint16_t kPspParagraphs = 0x10;

// Program segment prefix offsets.
enum : uint16_t {
    kPspInt20 = 0x00,        // INT 20h: a .COM's return address lands here
    kPspMemoryTop = 0x02,    // first segment after the program's block
    kPspTerminate = 0x0A,    // INT 22h, 23h, 24h vectors as they were at the start
    kPspParent = 0x16,       // the parent's PSP
    kPspHandles = 0x18,      // job file table, 20 bytes
    kPspEnvironment = 0x2C,  // segment of the environment block
    kPspHandleCount = 0x32,  // size of the job file table
    kPspHandleTable = 0x34,  // far pointer to the job file table
    kPspPrevious = 0x38,     // previous PSP (FFFF:FFFF)
    kPspDosCall = 0x50,      // INT 21h, RETF
    kPspFcb1 = 0x5C,         // default FCBs
    kPspFcb2 = 0x6C,
    kPspTailLength = 0x80,
    kPspTail = 0x81,
};

bool must_quote(const std::string& w) {
    return w.empty() || w.find_first_of(" \t") != std::string::npos;
}

class Memory {
  public:
    explicit Memory(Machine& m) : ram_(m.conventional_memory()) {}
    void byte(uint16_t seg, uint16_t off, uint8_t v) { ram_.at(at(seg, off)) = v; }
    void word(uint16_t seg, uint16_t off, uint16_t v) {
        byte(seg, off, static_cast<uint8_t>(v));
        byte(seg, static_cast<uint16_t>(off + 1), static_cast<uint8_t>(v >> 8));
    }
    uint16_t word(uint16_t seg, uint16_t off) const {
        return static_cast<uint16_t>(ram_.at(at(seg, off)) | (ram_.at(at(seg, off) + 1) << 8));
    }
    void bytes(uint16_t seg, uint16_t off, std::string_view s) {
        for (size_t i = 0; i < s.size(); ++i)
            byte(seg, static_cast<uint16_t>(off + i), static_cast<uint8_t>(s[i]));
    }
    uint8_t* linear(uint32_t a) { return ram_.data() + a; }

  private:
    static uint32_t at(uint16_t seg, uint16_t off) { return real_address(seg, off); }
    std::vector<uint8_t>& ram_;
};

// The environment block: its strings, an empty string, the count of strings that follow (1)
// and the program's path.
std::string environment_block(std::string_view dos_path) {
    std::string block;
    for (const char* s : kEnvironment) {
        block += s;
        block += '\0';
    }
    block += '\0';
    block += '\x01';
    block += '\0';
    block += dos_path;
    block += '\0';
    return block;
}

// The name DOS 4 and later keep in a program's memory control block: the file name without
// its extension, at most eight characters, upper case.
std::string block_name(std::string_view dos_path) {
    size_t slash = dos_path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? dos_path : dos_path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string out(name.substr(0, 8));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void write_psp(Memory& mem, Machine& machine, const ProgramStart& s, uint16_t top,
               std::string_view tail) {
    const uint16_t psp = s.psp;
    for (uint16_t i = 0; i < 0x100; ++i) mem.byte(psp, i, 0);
    mem.byte(psp, kPspInt20, 0xCD);
    mem.byte(psp, kPspInt20 + 1, 0x20);
    mem.word(psp, kPspMemoryTop, top);
    // The terminate, Ctrl-Break and critical-error vectors as they stand.
    const std::vector<uint8_t>& ram = machine.conventional_memory();
    for (uint16_t i = 0; i < 12; ++i) mem.byte(psp, kPspTerminate + i, ram[0x22 * 4 + i]);
    mem.word(psp, kPspParent, psp);
    // Standard input, output and error on the console, auxiliary, printer; the rest unused.
    constexpr uint8_t kHandles[] = {1, 1, 1, 0, 2};
    for (uint16_t i = 0; i < Dos::kHandles; ++i)
        mem.byte(psp, kPspHandles + i, i < sizeof kHandles ? kHandles[i] : 0xFF);
    mem.word(psp, kPspEnvironment, s.environment);
    mem.word(psp, kPspHandleCount, Dos::kHandles);
    mem.word(psp, kPspHandleTable, kPspHandles);
    mem.word(psp, kPspHandleTable + 2, psp);
    mem.word(psp, kPspPrevious, 0xFFFF);
    mem.word(psp, kPspPrevious + 2, 0xFFFF);
    mem.bytes(psp, kPspDosCall, "\xCD\x21\xCB");
    for (uint16_t fcb : {kPspFcb1, kPspFcb2}) mem.bytes(psp, fcb + 1, "           ");
    mem.byte(psp, kPspTailLength, static_cast<uint8_t>(tail.size()));
    mem.bytes(psp, kPspTail, tail);
    mem.byte(psp, static_cast<uint16_t>(kPspTail + tail.size()), '\r');
}

}  // namespace

std::variant<std::string, std::string> command_tail(const std::vector<std::string>& args) {
    std::string tail;
    for (const std::string& w : args) {
        if (w.find_first_of(std::string("\"\r\0", 3)) != std::string::npos)
            return std::variant<std::string, std::string>(
                std::in_place_index<1>,
                "the DOS command line cannot carry the word '" + w +
                    "': it holds a double quote, a carriage return or a zero byte");
        tail += ' ';
        tail += must_quote(w) ? '"' + w + '"' : w;
    }
    if (tail.size() > kMaxTailBytes)
        return std::variant<std::string, std::string>(
            std::in_place_index<1>, "the DOS command line has " + std::to_string(tail.size()) +
                                        " characters; DOS carries at most " +
                                        std::to_string(kMaxTailBytes));
    return std::variant<std::string, std::string>(std::in_place_index<0>, tail);
}

std::variant<ProgramStart, std::string> load_program(Machine& machine, const Executable& program,
                                                     std::string_view dos_path,
                                                     std::string_view tail) {
    if (dos_path.size() > kMaxPathBytes || dos_path.find('\0') != std::string_view::npos)
        return "the program's DOS path is longer than " + std::to_string(kMaxPathBytes) +
               " characters or holds a zero byte";
    if (tail.size() > kMaxTailBytes) return std::string("the command tail is too long");
    Memory mem(machine);
    ProgramStart s;
    s.exe = program.exe;

    // The environment gets the first block; the program's block follows its control block.
    const std::string env = environment_block(dos_path);
    const auto env_paragraphs = static_cast<uint16_t>((env.size() + 15) / 16);
    s.environment = Dos::kFirstProgramSegment;
    s.psp = static_cast<uint16_t>(s.environment + env_paragraphs + 1);
    const uint32_t available = Dos::kMemoryTop - s.psp;

    const uint32_t image = program.image_paragraphs();
    uint32_t paragraphs;
    if (program.exe) {
        const uint32_t least = kPspParagraphs + image + program.min_extra;
        if (least > available)
            return "the program needs " + std::to_string(least * 16) +
                   " bytes of conventional memory; " + std::to_string(available * 16) + " are free";
        paragraphs = std::min(available, kPspParagraphs + image + program.max_extra);
    } else {
        paragraphs = available;  // a .COM program gets all memory
    }
    if (!machine.dos().place_program(s.psp, static_cast<uint16_t>(paragraphs)))
        return std::string("the program's memory block cannot be placed");
    // The environment's block belongs to the program too.
    mem.word(static_cast<uint16_t>(s.environment - 1), 1, s.psp);
    const std::string name = block_name(dos_path);
    mem.bytes(static_cast<uint16_t>(s.psp - 1), 8, name);

    mem.bytes(s.environment, 0, env);
    write_psp(mem, machine, s, static_cast<uint16_t>(s.psp + paragraphs), tail);

    const uint16_t load = static_cast<uint16_t>(s.psp + kPspParagraphs);
    if (program.exe) {
        std::memcpy(mem.linear(static_cast<uint32_t>(load) << 4), program.image.data(),
                    program.image.size());
        for (const Executable::Relocation& r : program.relocations) {
            const auto seg = static_cast<uint16_t>(load + r.segment);
            mem.word(seg, r.offset, static_cast<uint16_t>(mem.word(seg, r.offset) + load));
        }
        s.image = static_cast<uint32_t>(load) << 4;
        s.cs = static_cast<uint16_t>(load + program.cs);
        s.ip = program.ip;
        s.ss = static_cast<uint16_t>(load + program.ss);
        s.sp = program.sp;
    } else {
        std::memcpy(mem.linear(real_address(s.psp, 0x100)), program.image.data(),
                    program.image.size());
        s.image = real_address(s.psp, 0x100);
        s.cs = s.ss = s.psp;
        s.ip = 0x100;
        s.sp = 0xFFFE;  // a zero word on the stack: a near RET reaches the PSP's INT 20h
        mem.word(s.psp, 0xFFFE, 0);
    }
    s.image_bytes = static_cast<uint32_t>(program.image.size());
    return s;
}

}  // namespace z7x
