// A block of bytes of a fixed size that starts as zeros without a pass that writes them: it comes
// from calloc, which hands out fresh pages of the system as they are, so that a page of the
// board's video memory (512 KB to 4 MB, of which a run often uses a little) is brought in only
// when it is first used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace z7x {

class ZeroedBytes {
  public:
    explicit ZeroedBytes(size_t size) : bytes_(allocate(size)), size_(size) {}
    ZeroedBytes(const ZeroedBytes& other) : ZeroedBytes(other.size_) {
        if (size_) std::memcpy(data(), other.data(), size_);
    }
    ZeroedBytes& operator=(const ZeroedBytes& other) {
        if (this != &other) *this = ZeroedBytes(other);
        return *this;
    }
    ZeroedBytes(ZeroedBytes&&) noexcept = default;
    ZeroedBytes& operator=(ZeroedBytes&&) noexcept = default;

    size_t size() const { return size_; }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    uint8_t& operator[](size_t i) { return bytes_[i]; }
    const uint8_t& operator[](size_t i) const { return bytes_[i]; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    bool operator==(const ZeroedBytes& other) const {
        return size_ == other.size_ &&
               (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
    }

  private:
    struct Free {
        void operator()(uint8_t* p) const noexcept { std::free(p); }
    };
    static uint8_t* allocate(size_t size) {
        void* p = std::calloc(size ? size : 1, 1);
        if (!p) throw std::bad_alloc();
        return static_cast<uint8_t*>(p);
    }
    std::unique_ptr<uint8_t[], Free> bytes_;
    size_t size_;
};

}  // namespace z7x
