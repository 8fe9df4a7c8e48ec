// The headless recorder: the screen record, the PNG pictures (the mode's own pixels and the
// monitor view) and the trace file of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Machine.h"

namespace z7x {

struct RecorderOutputs {
    std::optional<std::filesystem::path> screens{};          // --screens=FILE
    std::optional<std::filesystem::path> png_dir{};          // --png=DIR
    std::optional<std::filesystem::path> monitor_png_dir{};  // --monitor-png=DIR
    std::optional<std::filesystem::path> trace{};            // --trace=FILE
};

class Recorder : public MachineObserver {
  public:
    // The trace file's size past which it ends with a line saying so (the run goes on untraced).
    static constexpr uint64_t kTraceLimitBytes = uint64_t{256} << 20;

    explicit Recorder(Machine& machine, uint64_t trace_limit = kTraceLimitBytes)
        : machine_(machine), trace_limit_(trace_limit) {}

    // Creates the files and folders; false (with errors()) when one cannot be written.
    bool open(const RecorderOutputs& outputs);
    // Another observer that hears everything after the recorder (the terminal front end).
    void set_next(MachineObserver* next) { next_ = next; }
    // The sink for Machine::set_trace; empty without a trace file.
    std::function<void(std::string_view)> trace_sink();

    void before_key(KeyRead kind) override;
    void on_timed_pause() override;
    void on_idle() override;

    // The end record; flushes and closes every file.
    void finish();

    // One message per output that could not be written; empty when all went well.
    const std::vector<std::string>& errors() const { return errors_; }
    int screens_written() const { return screens_; }
    int pictures_written() const { return pictures_; }

  private:
    void record_screen(std::string_view kind);
    void take_pictures();
    void fail(std::string message, bool& alive);
    void flush_trace();

    Machine& machine_;
    MachineObserver* next_ = nullptr;
    RecorderOutputs outputs_;
    std::ofstream screens_file_, trace_file_;
    // Trace lines gather here and go to the file in large blocks.
    std::string trace_buffer_;
    uint64_t trace_limit_;
    uint64_t trace_bytes_ = 0;  // lines taken so far, in the file or the buffer
    bool trace_full_ = false;   // the last line said the trace ends there
    bool screens_ok_ = false, png_ok_ = false, monitor_ok_ = false, trace_ok_ = false;
    int screens_ = 0, pictures_ = 0;
    bool finished_ = false;
    std::vector<std::string> errors_;
};

}  // namespace z7x
