// --boot: what DOS runs of C:\AUTOEXEC.BAT when the PC starts, as far as it concerns the
// program: the lines that start it, each with its own arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace z7x {

class Drive;

// The argument lists (argv[1] onwards) of the lines of a start-up file that run the program at
// `exe_path`: the line's command (its first word, or the word after LH, LOADHIGH or CALL and
// their switches), without regard to case and with or without .EXE, is the program's path.
// DOS text: a carriage return before a line feed is dropped and a Ctrl-Z ends the text.
std::vector<std::vector<std::string>> boot_commands(std::string_view autoexec,
                                                    std::string_view exe_path);

// The same for C:\AUTOEXEC.BAT on `drive`; none when there is no such file.
std::vector<std::vector<std::string>> boot_commands(const Drive& drive, std::string_view exe_path);

}  // namespace z7x
