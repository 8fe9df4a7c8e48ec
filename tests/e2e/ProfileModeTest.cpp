// The profile end to end: the rate chosen in the menus reaches the monitor in a mode test through
// the table of z77xx.ini; with the BIOS keyword, or without a profile, the BIOS timing stays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunZ7x.h"
#include "tools/MkProfile.h"

using namespace z7x::test;

namespace {

std::string shipped_profile() {
    return slurp(std::string(Z7X_SOURCE_DIR) + "/data/z77xx.ini");
}

// Refresh Rate, 800 x 600, 72 Hz (from 56 Hz: End, Up), back to Main; Mode Test, More Graphic
// Mode Test, mode 103h; a key ends the pattern; out of every menu.
const char* kKeys =
    "--keys=Enter,Down,Enter,End,Up,Enter,Esc,Esc,Down,Enter,Down,Down,Enter,Down,"
    "Down,Enter,Space,Esc,Esc,Esc";

// The record taken while the pattern of mode 103h waits for its key.
const Screen* PatternScreen(const RunResult& r) {
    for (const Screen& s : r.screens)
        if (s.mode == 0x103) return &s;
    return nullptr;
}

struct ProfileRunCase {
    const char* name;
    bool profile;         // z77xx.ini on drive C:
    bool monitor;         // the profile made with a monitor's own 800x600 72 Hz
    const char* keyword;  // the DOS argument
    const char* timing;   // the screen record's timing in mode 103h
};

TEST(ProfileMode, TheChosenRateReachesTheMonitor) {
    // A monitor that wants 800x600 at 72 Hz from a 48 MHz clock: 45.45 kHz, 72.14 Hz
    // with the clock synthesiser's nearest setting.
    std::string error;
    auto monitor = z7x::profile::parse_timings(
        "800x600@72,48000,800,40,128,88,1056,600,1,4,25,630,+,+,0,\n", error);
    ASSERT_TRUE(monitor) << error;
    const std::string monitor_profile = z7x::profile::make_profile(&*monitor);

    const ProfileRunCase cases[] = {
        {"the shipped profile", true, false, "/NA", "48.08kHz/72.19Hz"},
        {"a monitor's own profile", true, true, "/NA", "45.45kHz/72.14Hz"},
        {"the BIOS keyword keeps the BIOS timing", true, true, "BIOS", "48.08kHz/72.19Hz"},
        {"no profile keeps the BIOS timing", false, false, "/NA", "48.08kHz/72.19Hz"},
    };
    for (const ProfileRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Z7xRun run;
        if (c.profile) run.write_file("Z77XX.INI", c.monitor ? monitor_profile : shipped_profile());
        std::string keys = kKeys;
        if (std::string(c.keyword) == "BIOS") keys += ",N";  // the AUTOEXEC question
        RunFlags flags;
        flags.trace = true;
        RunResult r = run.run({keys, c.keyword}, flags);
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen* pattern = PatternScreen(r);
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->timing, c.timing);

        // The table follows the mode set: CRTC words after the VESA call, only with a table.
        size_t set = 0;
        while (set < r.trace.size() && !r.trace[set].starts_with("int 10 ax=4f02 bx=0103")) ++set;
        ASSERT_LT(set, r.trace.size());
        int crtc_words = 0;
        for (size_t i = set; i < r.trace.size() && !r.trace[i].starts_with("int 16"); ++i)
            if (r.trace[i].starts_with("outw 3d4")) ++crtc_words;
        if (c.profile && std::string(c.keyword) != "BIOS") {
            EXPECT_GE(crtc_words, 28);
        } else {
            EXPECT_LT(crtc_words, 25);
        }
    }
}

}  // namespace
