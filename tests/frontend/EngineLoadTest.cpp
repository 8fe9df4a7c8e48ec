// The built-in program runs without the processor emulator's library in the process: only a
// run with --dos-program loads it. Each run waits at its first key, read from a pipe that stays
// empty, and the process's memory map is read there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace z7x::test {
namespace {

std::string slurp_proc(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The memory map of z7x with `args`, once it waits to read its first key from standard input.
std::string maps_at_first_key(const std::vector<std::string>& args) {
    int keys[2];
    if (pipe(keys) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(keys[0], 0);
        close(keys[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1), dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(Z7X_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(Z7X_BINARY, argv.data());
        _exit(127);
    }
    close(keys[0]);
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string maps = "z7x never waited for a key";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // read(0, ...), syscall 0 on file descriptor 0, or the poll of that one descriptor
        // (syscall 7 with one descriptor) that waits for it within the run's limit
        std::istringstream call(slurp_proc(proc + "/syscall"));
        std::string number, first, second;
        call >> number >> first >> second;
        if ((number == "0" && first == "0x0") || (number == "7" && second == "0x1")) {
            maps = slurp_proc(proc + "/maps");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(keys[1]);
    return maps;
}

TEST(EngineLoad, OnlyADosProgramRunMapsTheEmulator) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("z7x-engine-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path program = dir / "KEY.COM";
    const unsigned char waits_for_a_key[] = {0xB4, 0x00, 0xCD, 0x16,         // mov ah, 0; int 16h
                                             0xB8, 0x00, 0x4C, 0xCD, 0x21};  // exit
    std::ofstream(program, std::ios::binary)
        .write(reinterpret_cast<const char*>(waits_for_a_key), sizeof waits_for_a_key);
    const std::string drive = "--drive-c=" + dir.string();

    const std::string builtin = maps_at_first_key({drive, "--clock=virtual"});
    const std::string emulated =
        maps_at_first_key({drive, "--clock=virtual", "--dos-program=" + program.string()});
    std::filesystem::remove_all(dir);

    // The map was read (it names the binary itself), not a message saying why it was not.
    const std::string binary = std::filesystem::canonical(Z7X_BINARY).string();
    ASSERT_NE(builtin.find(binary), std::string::npos) << builtin;
    ASSERT_NE(emulated.find(binary), std::string::npos) << emulated;
    EXPECT_EQ(builtin.find("libunicorn"), std::string::npos) << builtin;
    EXPECT_NE(emulated.find("libunicorn"), std::string::npos) << emulated;
}

}  // namespace
}  // namespace z7x::test
