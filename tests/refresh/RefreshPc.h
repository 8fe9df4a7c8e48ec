// A simulated PC bound to the program's platform calls for the length of a test, with its drive
// C: in a fresh temporary folder and every port access recorded.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "machine/Board.h"
#include "machine/Dos.h"
#include "machine/Machine.h"
#include "platform/host/HostBinding.h"
#include "shell/MMODE.h"

namespace z7x::test {

class RefreshPc {
  public:
    explicit RefreshPc(ChipModel chip = ChipModel::Z7730) {
        static int serial = 0;
        drive_ = std::filesystem::temp_directory_path() /
                 ("z7x-refresh-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(drive_);
        std::filesystem::create_directories(drive_);
        MachineConfig config;
        config.board.chip = chip;
        config.drive_c = drive_;
        machine_ = std::make_unique<Machine>(config);
        machine_->set_trace([this](std::string_view line) { trace.emplace_back(line); });
        bind_machine(machine_.get());
        iWhatChip = chip == ChipModel::Z7730 ? 1 : 0;
    }
    ~RefreshPc() {
        bind_machine(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(drive_, ec);
    }
    RefreshPc(const RefreshPc&) = delete;
    RefreshPc& operator=(const RefreshPc&) = delete;

    Machine& machine() { return *machine_; }
    Board& board() { return machine_->board(); }
    uint8_t gc(unsigned index) const { return machine_->board().reg(RegBlock::Gc, index); }
    void set_gc(unsigned index, uint8_t value) {
        machine_->board().set_reg(RegBlock::Gc, index, value);
    }

    const std::filesystem::path& drive() const { return drive_; }
    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(drive_ / name, std::ios::binary) << bytes;
    }
    bool has_file(const std::string& name) const { return std::filesystem::exists(drive_ / name); }
    std::string read_file(const std::string& name) const {
        std::ifstream in(drive_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<std::string> trace;

  private:
    std::filesystem::path drive_;
    std::unique_ptr<Machine> machine_;
};

}  // namespace z7x::test
