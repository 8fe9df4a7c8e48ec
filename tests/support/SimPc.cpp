#include "tests/support/SimPc.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

#include "runtime/START.h"

namespace z7x::test {

namespace fs = std::filesystem;

namespace {
fs::path fresh_folder() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    fs::path p =
        fs::temp_directory_path() / ("z7x-simpc-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(counter++) + "-" + std::to_string(rd()));
    fs::create_directories(p / "c");
    return p;
}
}  // namespace

SimPc::SimPc() {
    init(MachineConfig{});
}
SimPc::SimPc(const std::function<void(MachineConfig&)>& configure) {
    MachineConfig config;
    configure(config);
    init(config);
}
SimPc::SimPc(MachineConfig config) {
    init(std::move(config));
}

void SimPc::init(MachineConfig config) {
    if (config.drive_c == MachineConfig{}.drive_c) {
        drive_c_ = fresh_folder() / "c";
        own_drive_ = true;
        config.drive_c = drive_c_;
    } else {
        drive_c_ = config.drive_c;
    }
    machine_ = std::make_unique<Machine>(config);
    machine_->set_key_source(&keys_);
    bind_machine(machine_.get());
    // The program's run-time library starts afresh on the new PC, as at a program's load.
    ResetRuntime();
}

SimPc::~SimPc() {
    if (bound_machine() == machine_.get()) bind_machine(nullptr);
    machine_.reset();
    if (own_drive_) {
        std::error_code ec;
        fs::remove_all(drive_c_.parent_path(), ec);
    }
}

void SimPc::write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(drive_c_ / name, std::ios::binary);
    out << bytes;
}

std::string SimPc::read_file(const std::string& name) const {
    std::ifstream in(drive_c_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool SimPc::file_exists(const std::string& name) const {
    return fs::exists(drive_c_ / name);
}

std::string SimPc::text_row(int row) const {
    int cols = machine_->bios().mode().graphics() ? 80 : machine_->bios().mode().cols;
    std::string s;
    for (int col = 1; col <= cols; ++col) s += static_cast<char>(chr(col, row));
    return s;
}

uint32_t SimPc::cell_address(int col, int row) const {
    const ModeInfo& mode = machine_->bios().mode();
    int cols = mode.graphics() ? 80 : mode.cols;
    uint32_t window = mode.graphics() ? 0xB8000 : mode.window;
    return window + static_cast<uint32_t>(((row - 1) * cols + col - 1) * 2);
}

uint8_t SimPc::chr(int col, int row) const {
    return machine_->read8(cell_address(col, row));
}

uint8_t SimPc::attr(int col, int row) const {
    return machine_->read8(cell_address(col, row) + 1);
}

void SimPc::start_trace() {
    auto sink = trace_;
    machine_->set_trace([sink](std::string_view line) { sink->emplace_back(line); });
}

}  // namespace z7x::test
