// ./run.sh as a user runs it, in a checkout of its own: the build says what it does only when it
// has something to do, drive_c/ is made on first use, and a drive_c/Z77XX.INI that is an earlier
// shipped profile gets the current one while one the user edited stays. The checkout's build
// step is a stand-in that prints what a build would; z7x is the one this build made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunZ7x.h"

namespace fs = std::filesystem;
using namespace z7x::test;

namespace {

const fs::path kSource = Z7X_SOURCE_DIR;

void spit(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A checkout with run.sh and data/, whose cmake prints `build_output` and whose build/z7x is
// this build's.
class Checkout {
  public:
    explicit Checkout(const std::string& build_output, bool configured = true) {
        std::string tmpl = (fs::temp_directory_path() / "z7x-checkout-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = tmpl;
        fs::copy_file(kSource / "run.sh", dir_ / "run.sh");
        fs::create_directories(dir_ / "data");
        for (const char* f : {"z77xx.ini", "z77xx-shipped.sha256"})
            fs::copy_file(kSource / "data" / f, dir_ / "data" / f);
        spit(dir_ / "scripts/deps.sh", "#!/bin/sh\nexit 0\n");
        // The stand-in cmake: configuring says nothing, building prints `build_output`.
        spit(dir_ / "bin/cmake", "#!/bin/sh\ncase \"$1\" in --build) printf '%s' '" + build_output +
                                     "' ;; esac\nexit 0\n");
        for (const char* f : {"scripts/deps.sh", "bin/cmake"})
            fs::permissions(dir_ / f, fs::perms::owner_all, fs::perm_options::add);
        fs::create_directories(dir_ / "build");
        if (configured) spit(dir_ / "build/CMakeCache.txt", "");
        fs::create_symlink(Z7X_BINARY, dir_ / "build/z7x");
    }
    ~Checkout() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }
    fs::path drive() const { return dir_ / "drive_c"; }

    struct Run {
        int status;
        std::string err;
        std::vector<Screen> screens;
    };
    // ./run.sh with these keys, headless; with the second pass's DOS executable when there is one.
    Run run(const std::string& keys) const {
        std::string args = "--keys=" + keys + " --screens=" + (dir_ / "screens.txt").string();
        if (const char* exe = dual_run_program()) args += std::string(" --dos-program=") + exe;
        const std::string command = "cd '" + dir_.string() + "' && HOME='" + dir_.string() +
                                    "/home' PATH='" + dir_.string() + "/bin':\"$PATH\" ./run.sh " +
                                    args + " </dev/null >/dev/null 2>'" + dir_.string() +
                                    "/stderr.txt'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir_ / "stderr.txt"),
                parse_screens(slurp(dir_ / "screens.txt"))};
    }

  private:
    fs::path dir_;
};

std::string current_profile() {
    return slurp(kSource / "data/z77xx.ini");
}

// The profile shipped before the Z7710's interlaced 116h and 117h tables counted 8-byte units.
std::string first_shipped_profile() {
    std::string p = current_profile();
    for (size_t at; (at = p.find("7F00008098E3FF0315")) != std::string::npos;)
        p.replace(at, 18, "7F80008098E3FF0215");
    return p;
}

constexpr const char* kUpToDate = "[ 45%] Built target z7x_runtime\n[100%] Built target z7x\n";

TEST(RunScript, TheBuildSpeaksOnlyWhenItHasSomethingToDo) {
    struct Case {
        const char* build_output;
        bool configured;
        std::string err;  // what run.sh writes on standard error
    };
    const Case cases[] = {
        {kUpToDate, true, ""},
        {"ninja: no work to do.\n", true, ""},
        {"[ 40%] Building CXX object frontend/Runner.cpp.o\n[100%] Built target z7x\n", true,
         "run.sh: building z7x in DIR/build\n[ 40%] Building CXX object frontend/Runner.cpp.o\n"},
        {kUpToDate, false,
         "run.sh: setting up the build in DIR/build (the first build takes a minute or so)\n"},
    };
    for (const Case& c : cases) {
        Checkout checkout(c.build_output, c.configured);
        Checkout::Run r = checkout.run("Esc,N");
        EXPECT_EQ(r.status, 0) << c.build_output << r.err;
        std::string err = c.err;
        if (size_t at = err.find("DIR"); at != std::string::npos)
            err.replace(at, 3, checkout.dir().string());
        EXPECT_EQ(r.err, err) << c.build_output;
        EXPECT_FALSE(r.screens.empty()) << c.build_output;
    }
}

TEST(RunScript, FirstRunMakesDriveCAndBootsIt) {
    Checkout checkout(kUpToDate);
    Checkout::Run r = checkout.run("Esc,N");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(checkout.drive() / "AUTOEXEC.BAT"),
              "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n");
    EXPECT_EQ(slurp(checkout.drive() / "Z77XX.INI"), current_profile());
    EXPECT_TRUE(fs::exists(checkout.dir() / "state.json"));
    EXPECT_FALSE(fs::exists(checkout.dir() / "home")) << "run.sh's PC is the checkout's";
    // The next run boots: the start-up file's program line runs before the menus.
    spit(checkout.drive() / "AUTOEXEC.BAT", "C:\\Z7X.EXE MORE\r\n");
    r = checkout.run("Esc,N,Esc,N");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.screens.size(), 3u);
    EXPECT_TRUE(r.screens[0].contains("Multi Test")) << r.screens[0].dump();
}

TEST(RunScript, AnEarlierShippedProfileIsReplacedAndAnyOtherKept) {
    struct Case {
        const char* name;  // the host file on drive_c/
        std::string before;
        bool replaced;
    };
    const Case cases[] = {
        {"Z77XX.INI", first_shipped_profile(), true},
        {"z77xx.ini", first_shipped_profile(), true},  // the name DOS finds it by stays
        {"Z77XX.INI", current_profile(), false},
        {"Z77XX.INI", first_shipped_profile() + "; mine\n", false},
        {"Z77XX.INI", "[Z7730_101_CRTC]\nNumber=1\n", false},
    };
    for (const Case& c : cases) {
        Checkout checkout(kUpToDate);
        spit(checkout.drive() / c.name, c.before);
        chmod((checkout.drive() / c.name).c_str(), 0600);
        Checkout::Run r = checkout.run("Esc,N");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(checkout.drive() / c.name), c.replaced ? current_profile() : c.before)
            << c.name << ", " << c.before.size() << " bytes";
        EXPECT_EQ(r.err, c.replaced ? std::string("run.sh: drive_c/") + c.name +
                                          " was an earlier shipped timing profile: now the "
                                          "current one\n"
                                    : "");
        // One profile on the drive, with the permissions it had; no new file left beside it.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(checkout.drive())) files += e.is_regular_file();
        EXPECT_EQ(files, 2u) << c.name << ": the profile and AUTOEXEC.BAT";
        struct stat st {};
        stat((checkout.drive() / c.name).c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
        EXPECT_FALSE(fs::exists(checkout.dir() / "drive_c.Z77XX.INI.new"));
    }
}

}  // namespace
