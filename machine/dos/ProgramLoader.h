// What DOS does to start a program: the environment block (its strings, then the program's own
// DOS path, as DOS 3 and later give it), the program segment prefix with the command tail, the
// load module with its relocations, and the memory blocks they occupy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/dos/Executable.h"

namespace z7x {

class Machine;

// The registers DOS hands a program it starts (DS = ES = the PSP).
struct ProgramStart {
    bool exe = false;  // an .EXE, with its own stack segment; false for a .COM
    uint16_t psp = 0, environment = 0;
    uint16_t cs = 0, ip = 0, ss = 0, sp = 0;
    uint32_t image = 0, image_bytes = 0;  // where the load module lies (linear address, size)
};

// The command tail that carries `args` (argv[1] onwards) word for word: a blank before each
// word, a word with blanks (or an empty one) in double quotes. A word that DOS cannot carry (a
// double quote, a carriage return or a zero byte in it), or a tail longer than the 126
// characters the PSP holds, gives a message instead.
std::variant<std::string, std::string> command_tail(const std::vector<std::string>& args);

// Loads `program` into the machine's conventional memory as DOS would, for a program whose DOS
// path is `dos_path` and whose command tail is `tail` (from command_tail). A program that does
// not fit gives a message.
std::variant<ProgramStart, std::string> load_program(Machine& machine, const Executable& program,
                                                     std::string_view dos_path,
                                                     std::string_view tail);

}  // namespace z7x
