// The per-user PC: where the environment puts it, what its first use makes, and the shipped
// profile that replaces an earlier one on its drive C: (and never one the user edited).
#include "frontend/UserPc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "frontend/Sha256.h"
#include "frontend/ShippedProfile.h"

namespace z7x {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

const fs::path kData = fs::path(Z7X_SOURCE_DIR) / "data";

// The profile shipped before the Z7710's interlaced 116h and 117h tables counted 8-byte units:
// the current one with those two tables as they were.
std::string first_shipped_profile() {
    std::string p = slurp(kData / "z77xx.ini");
    for (size_t at; (at = p.find("7F00008098E3FF0315")) != std::string::npos;)
        p.replace(at, 18, "7F80008098E3FF0215");
    return p;
}

TEST(Sha256, DigestsOfTheStandardsExamples) {
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the block, a second one follows.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha256_hex(c.message), c.digest) << c.message.size() << " bytes";
}

// The checksum list names the profile in data/ as the current one: whoever changes the profile
// marks the old line earlier, so that drives holding it get the new one.
TEST(ShippedProfile, TheListKnowsTheCurrentAndTheEarlierProfiles) {
    const std::string list = slurp(kData / kProfileSumsFile);
    const std::string current = sha256_hex(slurp(kData / kProfileFile));
    EXPECT_NE(list.find(current + "  current"), std::string::npos)
        << "data/z77xx.ini changed: mark its old line in data/z77xx-shipped.sha256 \"earlier\" "
           "and add "
        << current << " as \"current\"";
    const auto earlier = earlier_checksums(list);
    EXPECT_EQ(std::count(earlier.begin(), earlier.end(), current), 0);
    EXPECT_EQ(std::count(earlier.begin(), earlier.end(), sha256_hex(first_shipped_profile())), 1);
}

TEST(ShippedProfile, FoundBesideTheInstalledExecutable) {
    const fs::path root = fs::temp_directory_path() / ("z7x-prefix-" + std::to_string(getpid()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share/z7x");
    spit(root / "share/z7x" / kProfileFile, "[x]\n");
    EXPECT_EQ(installed_profile_folder(root / "bin/z7x"), (root / "share/z7x").lexically_normal());
    // Not installed, not in the build tree: none.
    EXPECT_EQ(installed_profile_folder(root / "z7x"), std::nullopt);
    // The z7x of the build tree takes the source's.
    EXPECT_EQ(installed_profile_folder(fs::path(Z7X_BINARY)), kData);
    fs::remove_all(root);
}

using Env = std::map<std::string, std::string>;

Environment from(const Env& env) {
    return [env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

TEST(UserPc, PlacedByTheXdgFoldersOrBelowHome) {
    struct Case {
        Env env;
        const char* drive;  // nullptr: no place
        const char* state;
        size_t notes;
    };
    const Case cases[] = {
        {{{"HOME", "/h"}}, "/h/.local/share/z7x/drive_c", "/h/.local/state/z7x/state.json", 0},
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
         "/d/z7x/drive_c",
         "/s/z7x/state.json",
         0},
        // Empty counts as unset; a relative path is ignored, and said so.
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", "rel/s"}},
         "/h/.local/share/z7x/drive_c",
         "/h/.local/state/z7x/state.json",
         1},
        // The XDG folders do without HOME.
        {{{"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
         "/d/z7x/drive_c",
         "/s/z7x/state.json",
         0},
        {{}, nullptr, nullptr, 0},
        {{{"HOME", ""}}, nullptr, nullptr, 0},
        {{{"HOME", "relative/home"}}, nullptr, nullptr, 0},
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "."}},
         "/d/z7x/drive_c",
         "/h/.local/state/z7x/state.json",
         1},
        {{{"XDG_DATA_HOME", "/d"}}, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
        std::vector<std::string> notes;
        auto pc = locate_user_pc(from(c.env), notes);
        EXPECT_EQ(notes.size(), c.notes) << shown;
        if (!c.drive) {
            ASSERT_TRUE(std::holds_alternative<std::string>(pc)) << shown;
            const std::string& why = std::get<std::string>(pc);
            EXPECT_NE(why.find("HOME"), std::string::npos) << why;
            EXPECT_NE(why.find("--drive-c"), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<UserPc>(pc)) << shown << std::get<std::string>(pc);
        EXPECT_EQ(std::get<UserPc>(pc).drive_c, c.drive) << shown;
        EXPECT_EQ(std::get<UserPc>(pc).state_file, c.state) << shown;
    }
}

// A temporary home with a per-user PC below it, and a profile folder of its own: the current
// profile and the shipped checksum list.
class UserPcFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "z7x-userpc-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        pc_.home = root_ / "data/z7x";
        pc_.drive_c = pc_.home / "drive_c";
        pc_.state_file = root_ / "state/z7x/state.json";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::optional<std::string> prepare(const std::optional<fs::path>& profile = kData) {
        notes_.clear();
        return prepare_user_pc(pc_, profile, notes_);
    }
    fs::path root_;
    UserPc pc_;
    std::vector<std::string> notes_;
};

TEST_F(UserPcFolder, FirstUseMakesTheDriveWithTheStartUpFileAndTheProfile) {
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(slurp(pc_.drive_c / "AUTOEXEC.BAT"), kFirstAutoexec);
    EXPECT_EQ(slurp(pc_.drive_c / "Z77XX.INI"), slurp(kData / kProfileFile));
    EXPECT_TRUE(fs::is_directory(pc_.state_file.parent_path()));
    EXPECT_FALSE(fs::exists(pc_.state_file));  // the run writes it
    // The folders made for it are the user's alone.
    for (const fs::path& folder : {pc_.home, pc_.state_file.parent_path(), root_ / "data"}) {
        const fs::perms p = fs::status(folder).permissions();
        EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << folder;
    }
    EXPECT_TRUE(notes_.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(pc_.home), fs::directory_iterator()), 1)
        << "only drive_c/ in " << pc_.home;
}

TEST_F(UserPcFolder, ADriveInUseKeepsWhatItHolds) {
    ASSERT_EQ(prepare(), std::nullopt);
    spit(pc_.drive_c / "AUTOEXEC.BAT", "C:\\Z7X.EXE 1,2,1,1,0\r\n");
    fs::remove(pc_.drive_c / "Z77XX.INI");  // the user took it away
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(slurp(pc_.drive_c / "AUTOEXEC.BAT"), "C:\\Z7X.EXE 1,2,1,1,0\r\n");
    EXPECT_FALSE(fs::exists(pc_.drive_c / "Z77XX.INI"));
}

TEST_F(UserPcFolder, AHalfMadeDriveOfAKilledRunIsMadeAgain) {
    // A run killed while making drive C: leaves the new folder, never drive_c/ itself.
    fs::create_directories(pc_.home / "drive_c.new");
    spit(pc_.home / "drive_c.new/AUTOEXEC.BAT", "@ECHO");
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(slurp(pc_.drive_c / "AUTOEXEC.BAT"), kFirstAutoexec);
    EXPECT_FALSE(fs::exists(pc_.home / "drive_c.new"));
}

TEST_F(UserPcFolder, WithoutAnInstalledProfileTheDriveHasNoneAndSaysSo) {
    ASSERT_EQ(prepare(std::nullopt), std::nullopt);
    EXPECT_TRUE(fs::exists(pc_.drive_c / "AUTOEXEC.BAT"));
    EXPECT_FALSE(fs::exists(pc_.drive_c / "Z77XX.INI"));
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_NE(notes_[0].find("Z77XX.INI"), std::string::npos) << notes_[0];
}

TEST_F(UserPcFolder, AnEarlierShippedProfileIsReplacedAndAnyOtherKept) {
    const std::string current = slurp(kData / kProfileFile);
    const std::string first = first_shipped_profile();
    struct Case {
        const char* name;   // the host file's name on drive C:
        std::string bytes;  // what it holds
        bool replaced;
    };
    const Case cases[] = {
        {"Z77XX.INI", first, true},
        {"z77xx.ini", first, true},  // DOS finds it whatever its letter case; its name stays
        {"Z77XX.INI", current, false},
        {"Z77XX.INI", first + "; my note\n", false},  // the user's own now
        {"Z77XX.INI", first.substr(0, first.size() - 1), false},
        {"Z77XX.INI", "", false},
    };
    for (const Case& c : cases) {
        fs::remove_all(pc_.drive_c);
        ASSERT_EQ(prepare(), std::nullopt);
        fs::remove(pc_.drive_c / "Z77XX.INI");
        spit(pc_.drive_c / c.name, c.bytes);
        fs::permissions(pc_.drive_c / c.name, fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_EQ(prepare(), std::nullopt) << c.name;
        EXPECT_EQ(slurp(pc_.drive_c / c.name), c.replaced ? current : c.bytes)
            << c.name << ", " << c.bytes.size() << " bytes";
        EXPECT_EQ(notes_.size(), c.replaced ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::status(pc_.drive_c / c.name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(pc_.drive_c), fs::directory_iterator()), 2)
            << c.name;
        EXPECT_FALSE(fs::exists(pc_.home / "Z77XX.INI.new"));
    }
}

TEST_F(UserPcFolder, TwoFilesAnsweringToTheNameAreLeftAlone) {
    ASSERT_EQ(prepare(), std::nullopt);
    spit(pc_.drive_c / "Z77XX.INI", first_shipped_profile());
    spit(pc_.drive_c / "z77xx.ini", first_shipped_profile());
    ASSERT_EQ(prepare(), std::nullopt);
    EXPECT_EQ(slurp(pc_.drive_c / "Z77XX.INI"), first_shipped_profile());
    EXPECT_EQ(slurp(pc_.drive_c / "z77xx.ini"), first_shipped_profile());
}

TEST_F(UserPcFolder, AFolderThatCannotBeMadeIsOneLineOfWhy) {
    // A file where a folder should be stops even root.
    spit(root_ / "data", "a file");
    const auto why = prepare();
    ASSERT_NE(why, std::nullopt);
    EXPECT_NE(why->find((root_ / "data").string()), std::string::npos) << *why;
    EXPECT_EQ(why->find('\n'), std::string::npos) << *why;
}

TEST_F(UserPcFolder, ADriveThatIsAFileIsRefused) {
    fs::create_directories(pc_.home);
    spit(pc_.drive_c, "not a folder");
    const auto why = prepare();
    ASSERT_NE(why, std::nullopt);
    EXPECT_NE(why->find("not a folder"), std::string::npos) << *why;
    EXPECT_EQ(slurp(pc_.drive_c), "not a folder");
}

}  // namespace
}  // namespace z7x
