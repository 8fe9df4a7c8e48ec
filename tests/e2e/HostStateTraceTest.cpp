// The register state file and the trace of the z7x binary, end to end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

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

TEST(HostTrace, EveryLineHasTheTraceForm) {
    RunResult r = RunZ7x({kQuit}, {}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.trace.empty());
    const std::regex form(
        "(out [0-9a-f]{1,4} [0-9a-f]{2}|in [0-9a-f]{1,4} [0-9a-f]{2}|outw [0-9a-f]{1,4} "
        "[0-9a-f]{4}|inw [0-9a-f]{1,4} [0-9a-f]{4}|int [0-9a-f]{2} ax=[0-9a-f]{4}.*|cli|sti)");
    for (const std::string& line : r.trace) EXPECT_TRUE(std::regex_match(line, form)) << line;
}

TEST(HostTrace, ShowsTheProgramsPortAccessesInOrder) {
    RunResult r = RunZ7x({kQuit}, {}, RunFlags{.trace = true});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string>& t = r.trace;
    // The program opens the chip's protect register at the start and closes it at the end:
    // 03h into graphics-controller index FFh first, 00h last.
    const std::vector<std::string> protect_on = {"out 3ce ff", "out 3cf 03"};
    auto open = std::search(t.begin(), t.end(), protect_on.begin(), protect_on.end());
    ASSERT_NE(open, t.end());
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "out 3ce ff");
    EXPECT_EQ(t.back(), "out 3cf 00");
    // The key the program took is there as its BIOS keyboard call.
    EXPECT_NE(std::find(t.begin(), t.end(), "int 16 ax=0000 bx=0000 cx=0000 dx=0000"), t.end());
}

}  // namespace
}  // namespace z7x::test
