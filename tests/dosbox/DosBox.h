// DOS programs run in DOSBox (Debian's PC emulator, which none of us wrote: its own CPU, VGA,
// VESA BIOS and DOS) on the drive C: folder of a Z7xRun, so that the same folder can be
// compared with what the simulated PC leaves.
//
//     Z7xRun folder;
//     CopyDosProgram(folder, "Z7X.EXE");
//     DosBoxResult r = RunDosBox(folder, {KeysCommand("Esc N"), "Z7X"});
//     EXPECT_EQ(r.statuses, (std::vector<std::string>{"0", "0"})) << r.log;
//
// Each command is a line of a batch file that DOSBox runs and then quits; after each one the
// batch records whether its exit status was 0. Keys are put into the BIOS keyboard buffer
// beforehand by KEYS.EXE (at most 15), so a run never waits for a person.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/RunZ7x.h"

namespace z7x::test {

// Why DOSBox tests of `program` cannot run here: dosbox not installed, or the build did not
// make the program (a compiler without -m16). Empty when they can.
std::string DosBoxUnavailable(const std::string& program = "KEYS.EXE");

// The path of a DOS executable that the build made (Z7X.EXE, STARTTST.EXE, KEYS.EXE).
std::filesystem::path DosProgram(const std::string& name);
// Copies it onto drive C: of the folder under the same name.
void CopyDosProgram(const Z7xRun& folder, const std::string& name);

// "KEYS 011B 314E": the command that types the keys of a key script (the host's key names).
std::string KeysCommand(std::string_view key_script);

// The command that keeps the characters of the text page as the programs before it left them
// (SCREEN.EXE), in DosBoxResult::text_screens.
extern const char* const kKeepScreen;

struct DosBoxOptions {
    int timeout_seconds = 120;
    // Screenshots: DOSBox runs on a virtual X display of its own, and this many seconds after
    // it starts its screenshot key (Ctrl+F5) is pressed, then `screenshots - 1` more times
    // three seconds apart (a busy machine may need longer to draw); then DOSBox is ended. The
    // pictures are DOSBox's captures of the emulated display, one pixel per pixel.
    std::optional<int> screenshot_after_seconds;
    int screenshots = 1;
    // A floppy image mounted as drive A: before the commands run.
    std::filesystem::path floppy_image;
};

struct DosBoxResult {
    bool finished = false;                  // the batch ran to its end and DOSBox quit
    std::vector<std::string> statuses;      // per command: "0" or "not 0"
    std::vector<Picture> screenshots;       // in the order taken
    std::vector<std::string> text_screens;  // per kKeepScreen: 25 rows, each ending in "\n"
    std::string log;  // DOSBox's own output, and what went wrong, for failure messages
};

DosBoxResult RunDosBox(const Z7xRun& folder, const std::vector<std::string>& commands,
                       const DosBoxOptions& options = {});

}  // namespace z7x::test
