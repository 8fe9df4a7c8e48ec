// The shipped timing profile changes only the timing: every test picture of an automatic run is
// the same with z77xx.ini on drive C: as without it, on both chips; and each chip takes the
// tables of its own sections only.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ModetestCases.h"
#include "tests/support/RunZ7x.h"
#include "tools/MkProfile.h"

namespace z7x::test {
namespace {

std::string ShippedProfile() {
    return slurp(std::string(Z7X_SOURCE_DIR) + "/data/z77xx.ini");
}

// The pictures of AUTOTEST PAUSE, one at each test's key, and the mode of each.
struct AutoPictures {
    std::vector<Picture> pictures;
    std::vector<unsigned> modes;
};

AutoPictures RunAutotest(const std::string& chip, const std::string& profile) {
    const size_t tests = StandardModes().size() + MoreModes(chip == "z7730", 4).size();
    Z7xRun run;
    if (!profile.empty()) run.write_file("Z77XX.INI", profile);
    RunFlags flags;
    flags.png = true;
    RunResult r = run.run({"--chip=" + chip, "--vram=4m",
                           JoinKeys(std::vector<std::string>(tests, "Space")), "AUTOTEST", "PAUSE"},
                          flags);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.pngs.size(), tests);
    AutoPictures out;
    for (size_t i = 0; i < r.pngs.size() && i < tests; ++i) {
        std::optional<Picture> pic = read_png(r.pngs[i]);
        EXPECT_TRUE(pic) << r.pngs[i];
        if (!pic) break;
        out.pictures.push_back(*pic);
        out.modes.push_back(r.screens[i].mode);
    }
    return out;
}

TEST(ProfilePicture, TheShippedTablesLeaveEveryPictureAsTheBiosDrawsIt) {
    for (const std::string chip : {"z7710", "z7730"}) {
        SCOPED_TRACE(chip);
        AutoPictures bios = RunAutotest(chip, "");
        AutoPictures tables = RunAutotest(chip, ShippedProfile());
        ASSERT_EQ(bios.pictures.size(), tables.pictures.size());
        EXPECT_EQ(bios.modes, tables.modes);
        for (size_t i = 0; i < bios.pictures.size(); ++i) {
            const Picture& a = bios.pictures[i];
            const Picture& b = tables.pictures[i];
            SCOPED_TRACE(testing::Message() << "mode " << std::hex << bios.modes[i]);
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            size_t differ = 0, first = a.rgb.size();
            for (size_t k = 0; k < a.rgb.size(); ++k)
                if (a.rgb[k] != b.rgb[k]) {
                    ++differ;
                    first = std::min(first, k);
                }
            EXPECT_EQ(differ, 0u) << "bytes differ, the first at pixel " << first / 3 % a.width
                                  << "," << first / 3 / a.width;
        }
    }
}

// The sections of `profile` whose names begin with `prefix`.
std::string SectionsOf(const std::string& profile, const std::string& prefix) {
    std::istringstream in(profile);
    std::string line, out;
    bool keep = false;
    while (std::getline(in, line)) {
        if (line.starts_with("[")) keep = line.starts_with("[" + prefix);
        if (keep) out += line + "\n";
    }
    return out;
}

// Refresh Rate, 800 x 600, 72 Hz; Mode Test, More Graphic Mode Test, mode 103h; a key ends
// the pattern; out of every menu.
const char* kMode103At72Hz =
    "--keys=Enter,Down,Enter,End,Up,Enter,Esc,Esc,Down,Enter,Down,Down,Enter,Down,"
    "Down,Enter,Space,Esc,Esc,Esc";

// A profile made from a monitor's own 800x600 at 72 Hz (45.45 kHz, against the BIOS's 48.08):
// a board programs it only from the sections of its own chip.
TEST(ProfilePicture, EachChipTakesTheTablesOfItsOwnSections) {
    std::string error;
    auto monitor = profile::parse_timings(
        "800x600@72,48000,800,40,128,88,1056,600,1,4,25,630,+,+,0,\n", error);
    ASSERT_TRUE(monitor) << error;
    const std::string both = profile::make_profile(&*monitor);
    struct Case {
        std::string chip, sections, timing;
    };
    const Case cases[] = {
        {"z7710", "Z7710", "45.45kHz/72.14Hz"},
        {"z7710", "Z7730", "48.08kHz/72.19Hz"},
        {"z7730", "Z7730", "45.45kHz/72.14Hz"},
        {"z7730", "Z7710", "48.08kHz/72.19Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip + " with the " + c.sections + " sections");
        const std::string ini = SectionsOf(both, c.sections);
        ASSERT_NE(ini.find("[" + c.sections + "_103"), std::string::npos);
        RunResult r = RunZ7x({"--chip=" + c.chip, kMode103At72Hz, "/NA"}, {{"Z77XX.INI", ini}});
        ASSERT_EQ(r.status, 0) << r.err;
        const Screen* pattern = nullptr;
        for (const Screen& s : r.screens)
            if (s.mode == 0x103) pattern = &s;
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->timing, c.timing);
    }
}

}  // namespace
}  // namespace z7x::test
