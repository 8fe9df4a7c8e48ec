// The run's limit of host time for the emulated processor, which can loop without calling
// anything that looks at the clock (`jmp $`): a thread of its own sleeps until the limit and
// then stops the engine, again every few milliseconds until the run has seen it. (The engine's
// own timeout wakes every few microseconds instead: a quarter more processor time for a whole
// AUTOTEST.)
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace z7x {

class LimitWatch {
  public:
    // Calls `stop` from its own thread once `microseconds` have passed; 0: never.
    LimitWatch(uint64_t microseconds, std::function<void()> stop) : stop_(std::move(stop)) {
        if (microseconds == 0) return;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
        thread_ = std::thread([this, deadline] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (wake_.wait_until(lock, deadline, [this] { return done_; })) return;
            fired_ = true;
            // A stop that comes as the engine starts again may be lost: repeat it.
            do stop_();
            while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; }));
        });
    }
    ~LimitWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    LimitWatch(const LimitWatch&) = delete;
    LimitWatch& operator=(const LimitWatch&) = delete;

    // Whether the limit has come (the engine stopped for it).
    bool fired() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

  private:
    std::function<void()> stop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false, fired_ = false;
    std::thread thread_;
};

}  // namespace z7x
