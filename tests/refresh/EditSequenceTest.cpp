// Sequences of start-up file edits, each of which may be cut short: the first edit cut at every
// DOS file call n, the edit after it cut at every call m (undoing the first, or cut itself while
// it undoes it), then a whole edit. After every step C:\AUTOEXEC.BAT or C:\AUTOEXEC.Z10 holds the
// user's file or its edit byte for byte, and the whole edit at the end makes the edit of the
// user's file. Built-in program, in process: the end-to-end kill table runs one cut on both
// targets, this one every pair of cuts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "refresh/REFRESH.h"
#include "tests/support/SimPc.h"

using namespace z7x;
using namespace z7x::test;

namespace {

// The files of drive C:, by name.
using Drive = std::map<std::string, std::string>;

struct Edited {
    Drive drive;
    bool cut;  // the power failed before the edit ended
};

// One edit on a fresh PC whose drive C: holds `before`; the power fails at DOS file call
// `power_off_at` (0: never).
Edited Edit(const Drive& before, int power_off_at) {
    SimPc pc([power_off_at](MachineConfig& c) { c.power_off_at = power_off_at; });
    for (const auto& [name, bytes] : before) pc.write_file(name, bytes);
    bool cut = false;
    try {
        std::string path = "C:\\Z7X.EXE";
        ModifyBat(reinterpret_cast<unsigned char*>(path.data()));
    } catch (const MachineStopped&) {
        cut = true;
    }
    Drive after;
    for (const auto& entry : std::filesystem::directory_iterator(pc.drive_c()))
        after[entry.path().filename().string()] = pc.read_file(entry.path().filename().string());
    return {after, cut};
}

std::optional<std::string> FileOf(const Drive& drive, const std::string& name) {
    auto it = drive.find(name);
    if (it == drive.end()) return std::nullopt;
    return it->second;
}

struct UserFile {
    const char* name;
    const char* test;  // the test's name
    Drive drive;       // the user's drive C:
    std::string user;  // the user's file: AUTOEXEC.BAT, or the older backup that stands for it
};

const std::string kCrLf = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
const std::string kCtrlZ = "C:\\Z7X.EXE 1,1,1,1,1\r\nA\r\n\x1a" + std::string("B");
const std::string kOlder = "OLD\r\n";

const UserFile kFiles[] = {
    {"CR LF lines", "CrLf", {{"AUTOEXEC.BAT", kCrLf}}, kCrLf},
    {"a Ctrl-Z and text after it", "CtrlZ", {{"AUTOEXEC.BAT", kCtrlZ}}, kCtrlZ},
    {"no AUTOEXEC.BAT, an older backup", "NoStartUpFile", {{"AUTOEXEC.Z10", kOlder}}, kOlder},
};

class EditSequence : public ::testing::TestWithParam<UserFile> {};

TEST_P(EditSequence, TwoCutsInARowThenAWholeEdit) {
    const UserFile& file = GetParam();
    const Edited whole = Edit(file.drive, 0);
    ASSERT_FALSE(whole.cut);
    const std::string edited = FileOf(whole.drive, "AUTOEXEC.BAT").value_or("");
    ASSERT_EQ(edited.rfind("C:\\Z7X.EXE 0,0,0,0,0\r\n", 0), 0u) << edited;
    auto kept = [&](const Drive& d) {
        for (const char* name : {"AUTOEXEC.BAT", "AUTOEXEC.Z10"}) {
            const std::optional<std::string> f = FileOf(d, name);
            if (f == file.user || f == edited) return true;
        }
        return false;
    };
    int pairs = 0, lost = 0;
    for (int n = 1;; ++n) {
        const Edited first = Edit(file.drive, n);
        if (!first.cut) break;
        for (int m = 1;; ++m) {
            SCOPED_TRACE("cut at DOS file calls " + std::to_string(n) + " and " +
                         std::to_string(m));
            const Edited second = Edit(first.drive, m);
            const Edited last = Edit(second.drive, 0);
            const bool held = kept(first.drive) && kept(second.drive) && kept(last.drive);
            EXPECT_TRUE(held);
            EXPECT_EQ(FileOf(last.drive, "AUTOEXEC.BAT"), edited);
            EXPECT_FALSE(FileOf(last.drive, "AUTOEXEC.TMP"));
            lost += !held;
            if (!second.cut) break;
            ++pairs;
        }
    }
    std::printf(
        "%s: %d pairs of cuts, each followed by a whole edit; the user's lines lost "
        "at %d\n",
        file.name, pairs, lost);
}

INSTANTIATE_TEST_SUITE_P(Files, EditSequence, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.test); });

}  // namespace
