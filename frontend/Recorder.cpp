// The headless recorder.
#include "frontend/Recorder.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "frontend/Png.h"
#include "frontend/ScreenRecord.h"
#include "machine/display/Display.h"

namespace z7x {

namespace fs = std::filesystem;

namespace {

bool make_folder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

// A picture's file name: 0001.png, 0002.png, ...
std::string picture_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", n);
    return name;
}

// A display that shows nothing still gets its numbered picture: one black pixel.
Image or_black(Image image) {
    if (image.width > 0 && image.height > 0) return image;
    return Image{1, 1, std::vector<uint8_t>(3, 0)};
}

}  // namespace

void Recorder::fail(std::string message, bool& alive) {
    if (!alive) return;
    alive = false;
    errors_.push_back(std::move(message));
}

bool Recorder::open(const RecorderOutputs& outputs) {
    outputs_ = outputs;
    if (outputs.screens) {
        screens_file_.open(*outputs.screens, std::ios::binary | std::ios::trunc);
        screens_ok_ = true;
        if (!screens_file_)
            fail("cannot write the screen record " + outputs.screens->string(), screens_ok_);
    }
    if (outputs.trace) {
        trace_file_.open(*outputs.trace, std::ios::binary | std::ios::trunc);
        trace_ok_ = true;
        if (!trace_file_) fail("cannot write the trace " + outputs.trace->string(), trace_ok_);
    }
    if (outputs.png_dir) {
        png_ok_ = true;
        if (!make_folder(*outputs.png_dir))
            fail("cannot make the picture folder " + outputs.png_dir->string(), png_ok_);
    }
    if (outputs.monitor_png_dir) {
        monitor_ok_ = true;
        if (!make_folder(*outputs.monitor_png_dir))
            fail("cannot make the monitor picture folder " + outputs.monitor_png_dir->string(),
                 monitor_ok_);
    }
    return errors_.empty();
}

std::function<void(std::string_view)> Recorder::trace_sink() {
    if (!outputs_.trace || !trace_ok_) return {};
    constexpr size_t kTraceBlock = 1 << 20;
    trace_buffer_.reserve(kTraceBlock + 128);
    return [this](std::string_view line) {
        if (!trace_ok_ || trace_full_) return;
        std::string last;
        if (trace_bytes_ + line.size() + 1 > trace_limit_) {
            // A run that goes on for ever would fill the disk: the trace ends here, saying so.
            trace_full_ = true;
            last = "trace ends: the file reached its limit of " + std::to_string(trace_limit_) +
                   " bytes; the run went on";
            line = last;
        }
        trace_buffer_.append(line);
        trace_buffer_.push_back('\n');
        trace_bytes_ += line.size() + 1;
        if (trace_buffer_.size() >= kTraceBlock) flush_trace();
    };
}

void Recorder::flush_trace() {
    if (!trace_ok_ || trace_buffer_.empty()) return;
    trace_file_.write(trace_buffer_.data(), static_cast<std::streamsize>(trace_buffer_.size()));
    trace_buffer_.clear();
    if (!trace_file_) fail("cannot write the trace " + outputs_.trace->string(), trace_ok_);
}

void Recorder::record_screen(std::string_view kind) {
    if (!screens_ok_) return;
    const std::string record = format_screen_record(++screens_, kind, capture_screen(machine_));
    screens_file_.write(record.data(), static_cast<std::streamsize>(record.size()));
    // Flushed at once so that a run that ends badly keeps every record taken before.
    screens_file_.flush();
    if (!screens_file_)
        fail("cannot write the screen record " + outputs_.screens->string(), screens_ok_);
}

void Recorder::take_pictures() {
    if (!png_ok_ && !monitor_ok_) return;
    const std::string name = picture_name(++pictures_);
    if (png_ok_ && !write_png(*outputs_.png_dir / name, or_black(render(machine_.board()))))
        fail("cannot write the picture " + (*outputs_.png_dir / name).string(), png_ok_);
    if (monitor_ok_ &&
        !write_png(*outputs_.monitor_png_dir / name, or_black(render_monitor(machine_.board()))))
        fail("cannot write the picture " + (*outputs_.monitor_png_dir / name).string(),
             monitor_ok_);
}

void Recorder::before_key(KeyRead kind) {
    record_screen(kind == KeyRead::Bios ? "key" : "getch");
    take_pictures();
    if (next_) next_->before_key(kind);
}

void Recorder::on_timed_pause() {
    take_pictures();
    if (next_) next_->on_timed_pause();
}

void Recorder::on_idle() {
    if (next_) next_->on_idle();
}

void Recorder::finish() {
    if (finished_) return;
    finished_ = true;
    record_screen("end");
    if (screens_file_.is_open()) {
        screens_file_.close();
        if (screens_ok_ && screens_file_.fail())
            fail("cannot write the screen record " + outputs_.screens->string(), screens_ok_);
    }
    if (trace_file_.is_open()) {
        flush_trace();
        trace_file_.close();
        if (trace_ok_ && trace_file_.fail())
            fail("cannot write the trace " + outputs_.trace->string(), trace_ok_);
    }
}

}  // namespace z7x
