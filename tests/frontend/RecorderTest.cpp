// The recorder in-process: the trace file's lines, the screen records and the numbering of the
// pictures at keys and timed pauses.
#include "frontend/Recorder.h"

#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "tests/support/RunZ7x.h"

namespace z7x {
namespace {

namespace fs = std::filesystem;

class RecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/z7x-recorder-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST_F(RecorderTest, TraceHasTheProgramsAccessesInOrder) {
    Machine machine(MachineConfig{});
    Recorder recorder(machine);
    ASSERT_TRUE(recorder.open({.trace = dir_ / "trace.txt"}));
    machine.set_trace(recorder.trace_sink());

    const uint16_t ge = static_cast<uint16_t>(machine.board().ge_base() + 0xC4);
    machine.out8(0x3CE, 0xFF);
    machine.out8(0x3CF, 0x03);
    machine.out8(0x3CE, 0x12);
    const uint8_t memory = machine.in8(0x3CF);
    machine.out16(0x3D4, 0x1011);
    machine.out16(ge, 0x3555);
    const uint16_t word = machine.in16(ge);
    machine.trace_line("cli");
    machine.trace_line("sti");
    CpuRegs regs;
    regs.ax = 0x4F02;
    regs.bx = 0x0101;
    machine.interrupt(0x10, regs);  // the mode set's own port accesses are not the program's
    machine.set_trace({});
    machine.out8(0x3CE, 0x00);  // after tracing stops: not in the file
    recorder.finish();
    ASSERT_TRUE(recorder.errors().empty());

    char in_line[32], inw_line[32], outw_ge[32];
    std::snprintf(in_line, sizeof in_line, "in 3cf %02x", memory);
    std::snprintf(outw_ge, sizeof outw_ge, "outw %x 3555", ge);
    std::snprintf(inw_line, sizeof inw_line, "inw %x %04x", ge, word);
    const std::vector<std::string> expected = {
        "out 3ce ff",    "out 3cf 03",
        "out 3ce 12",    in_line,
        "outw 3d4 1011", outw_ge,
        inw_line,        "cli",
        "sti",           "int 10 ax=4f02 bx=0101 cx=0000 dx=0000"};
    EXPECT_EQ(lines_of(test::slurp(dir_ / "trace.txt")), expected);
}

TEST_F(RecorderTest, RecordsAndPicturesAreNumberedInOrder) {
    Machine machine(MachineConfig{});
    Recorder recorder(machine);
    ASSERT_TRUE(recorder.open(
        {.screens = dir_ / "s.txt", .png_dir = dir_ / "png", .monitor_png_dir = dir_ / "mon"}));
    recorder.before_key(KeyRead::Bios);
    recorder.on_timed_pause();  // a picture, no screen record
    recorder.before_key(KeyRead::Getch);
    recorder.finish();  // a screen record, no picture
    ASSERT_TRUE(recorder.errors().empty());

    const auto screens = test::parse_screens(test::slurp(dir_ / "s.txt"));
    ASSERT_EQ(screens.size(), 3u);
    const char* kinds[] = {"key", "getch", "end"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screens[i].index, i + 1);
        EXPECT_EQ(screens[i].kind, kinds[i]);
        EXPECT_EQ(screens[i].mode, 0x03u) << "the power-on mode";
        EXPECT_EQ(screens[i].width(), 80);
        EXPECT_EQ(screens[i].height(), 25);
    }
    for (const char* folder : {"png", "mon"}) {
        for (const char* name : {"0001.png", "0002.png", "0003.png"})
            EXPECT_TRUE(test::read_png(dir_ / folder / name)) << folder << "/" << name;
        EXPECT_FALSE(fs::exists(dir_ / folder / "0004.png")) << folder;
    }
}

TEST_F(RecorderTest, AnOutputThatCannotBeMadeIsReported) {
    Machine machine(MachineConfig{});
    Recorder recorder(machine);
    EXPECT_FALSE(recorder.open({.screens = dir_ / "missing" / "s.txt"}));
    ASSERT_EQ(recorder.errors().size(), 1u);
    EXPECT_NE(recorder.errors()[0].find("s.txt"), std::string::npos);
}

// A run that goes on for ever must not fill the disk: past its limit the trace ends with a line
// that says so, and the run goes on. The limit falls inside a line, on a line's end, and one
// byte after it.
TEST_F(RecorderTest, TraceEndsWithALineAtItsLimit) {
    const std::string line = "out 3ce ff";  // 11 bytes with its line feed
    const std::string last = "trace ends: the file reached its limit of ";
    for (uint64_t limit : {100u, 110u, 111u}) {
        Machine machine(MachineConfig{});
        Recorder recorder(machine, limit);
        ASSERT_TRUE(recorder.open({.trace = dir_ / "trace.txt"}));
        machine.set_trace(recorder.trace_sink());
        for (int i = 0; i < 1000; ++i) machine.out8(0x3CE, 0xFF);
        machine.set_trace({});
        recorder.finish();
        EXPECT_TRUE(recorder.errors().empty()) << limit << ": a full trace is not a failed one";
        const std::vector<std::string> lines = lines_of(test::slurp(dir_ / "trace.txt"));
        const size_t kept = static_cast<size_t>(limit / (line.size() + 1));
        ASSERT_EQ(lines.size(), kept + 1) << limit;
        for (size_t i = 0; i < kept; ++i) EXPECT_EQ(lines[i], line) << limit << ": line " << i;
        EXPECT_EQ(lines.back(), last + std::to_string(limit) + " bytes; the run went on") << limit;
    }
}

}  // namespace
}  // namespace z7x
