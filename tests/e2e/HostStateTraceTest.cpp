// The register state file and the trace of the z7x binary, end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <string_view>

#include "tests/support/RunZ7x.h"

namespace z7x::test {
namespace {

using nlohmann::json;

const std::string kQuit = "--keys=Esc,N";

TEST(HostState, RunsKeepTheBoardsRegisters) {
    Z7xRun run;
    RunResult first = run.run({kQuit}, RunFlags{.state = true});
    ASSERT_EQ(first.status, 0) << first.err;
    json s1 = json::parse(first.state);
    for (const char* key :
         {"chip", "vram", "mode", "misc", "seq", "crtc", "gc", "attr", "dac", "ge", "timing"})
        EXPECT_TRUE(s1.contains(key)) << key;
    EXPECT_EQ(s1["chip"], "z7730");
    EXPECT_EQ(s1["vram"], "2m");
    EXPECT_EQ(s1["mode"], 3);

    // The same run on the board left by the first ends in the same state.
    RunResult second = run.run({kQuit}, RunFlags{.state = true});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(json::parse(second.state), s1);

    // A refresh field the program leaves alone keeps what the file put there; so does a
    // graphics engine register.
    json edited = s1;
    const uint8_t refresh = static_cast<uint8_t>(s1["gc"]["0x13"].get<int>() ^ 0x0C);
    edited["gc"]["0x13"] = refresh;
    edited["ge"]["0x23c4:05"] = 0x5123;
    run.write_state(edited.dump());
    RunResult third = run.run({kQuit}, RunFlags{.state = true});
    ASSERT_EQ(third.status, 0) << third.err;
    json s3 = json::parse(third.state);
    EXPECT_EQ(s3["gc"]["0x13"], refresh);
    EXPECT_EQ(s3["ge"]["0x23c4:05"], 0x5123);
}

TEST(HostState, OtherChipAndMemory) {
    RunResult r = RunZ7x({"--chip=z7710", "--vram=512k", kQuit}, {}, RunFlags{.state = true});
    ASSERT_EQ(r.status, 0) << r.err;
    json s = json::parse(r.state);
    EXPECT_EQ(s["chip"], "z7710");
    EXPECT_EQ(s["vram"], "512k");
    EXPECT_EQ(s["gc"]["0x12"].get<int>() & 3, 1) << "memory-size field: 512 KB";
}

// Takes between min_digits and max_digits lower-case hexadecimal digits off the front of `s`.
bool TakeHex(std::string_view& s, size_t min_digits, size_t max_digits) {
    size_t n = 0;
    while (n < s.size() && n < max_digits &&
           (std::isdigit(static_cast<unsigned char>(s[n])) || (s[n] >= 'a' && s[n] <= 'f')))
        ++n;
    if (n < min_digits) return false;
    s.remove_prefix(n);
    return true;
}

bool TakeText(std::string_view& s, std::string_view text) {
    if (s.substr(0, text.size()) != text) return false;
    s.remove_prefix(text.size());
    return true;
}

// One line of the trace as the host interface defines it: a port access, an interrupt with its
// four registers (and " (not served)" when nobody serves it), or cli / sti.
bool IsTraceLine(std::string_view s) {
    if (s == "cli" || s == "sti") return true;
    if (TakeText(s, "int ")) {
        if (!TakeHex(s, 2, 2)) return false;
        for (std::string_view reg : {" ax=", " bx=", " cx=", " dx="})
            if (!TakeText(s, reg) || !TakeHex(s, 4, 4)) return false;
        return s.empty() || s == " (not served)";
    }
    size_t value_digits = 0;
    if (TakeText(s, "outw ") || TakeText(s, "inw "))
        value_digits = 4;
    else if (TakeText(s, "out ") || TakeText(s, "in "))
        value_digits = 2;
    else
        return false;
    return TakeHex(s, 1, 4) && TakeText(s, " ") && TakeHex(s, value_digits, value_digits) &&
           s.empty();
}

TEST(HostTrace, EveryLineHasTheTraceForm) {
    RunResult r = RunZ7x({kQuit}, {}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.trace.empty());
    for (const std::string& line : r.trace) EXPECT_TRUE(IsTraceLine(line)) << line;
    // The checker itself refuses what is not a trace line.
    for (const char* wrong : {"out 3ce", "out 3CE ff", "in 3cf 2", "outw 3d4 11", "int 10",
                              "int 10 ax=0000 bx=0000 cx=0000", "cli ", "out 3ce ff x"})
        EXPECT_FALSE(IsTraceLine(wrong)) << wrong;
}

TEST(HostTrace, ShowsTheProgramsPortAccessesInOrder) {
    RunResult r = RunZ7x({kQuit}, {}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    // The port accesses alone (the run-time library's interrupts come and go around them).
    std::vector<std::string> t;
    for (const std::string& line : r.trace)
        if (line.starts_with("out ") || line.starts_with("in ") || line.starts_with("outw ") ||
            line.starts_with("inw "))
            t.push_back(line);
    // The program opens the chip's protect register at the start and closes it at the end:
    // 03h into graphics-controller index FFh first, 00h last.
    const std::vector<std::string> protect_on = {"out 3ce ff", "out 3cf 03"};
    auto open = std::search(t.begin(), t.end(), protect_on.begin(), protect_on.end());
    ASSERT_NE(open, t.end());
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "out 3ce ff");
    EXPECT_EQ(t.back(), "out 3cf 00");
    // Then the program ends through DOS.
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back(), "int 21 ax=4c00 bx=0000 cx=0000 dx=0000");
    // The key the program took is there as its BIOS keyboard call.
    EXPECT_NE(std::find(r.trace.begin(), r.trace.end(), "int 16 ax=0000 bx=0000 cx=0000 dx=0000"),
              r.trace.end());
}

}  // namespace
}  // namespace z7x::test
