// INT 21h file calls as a test makes them: names and buffers are placed in conventional memory
// at a scratch segment, the call goes through the platform boundary, and the result comes back
// as carry and AX (or the bytes read).
//
//     DosResult h = dos_open("c:\\autoexec.bat", 0);   // h.ok(), h.ax the handle
//     std::string text = dos_read_all(h.ax);
//     EXPECT_TRUE(dos_close(h.ax).ok());
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PLATFORM.h"

namespace z7x::test {

struct DosResult {
    bool carry = false;
    uint16_t ax = 0, cx = 0, dx = 0;
    bool ok() const { return !carry; }
    uint16_t error() const { return carry ? ax : 0; }
};

// Free conventional memory well above the built-in program's block, below any test's use.
inline constexpr uint16_t kScratchSegment = 0x6000;
inline constexpr uint16_t kNameOffset = 0x0000, kNewNameOffset = 0x0200, kBufferOffset = 0x0400;

inline void put_bytes(uint16_t offset, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        MemWriteB(kScratchSegment, static_cast<uint16_t>(offset + i),
                  static_cast<uint8_t>(bytes[i]));
}
inline void put_asciz(uint16_t offset, std::string_view s) {
    put_bytes(offset, s);
    MemWriteB(kScratchSegment, static_cast<uint16_t>(offset + s.size()), 0);
}

inline DosResult dos_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                          uint16_t di = 0) {
    INTREGS r{};
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx, r.di = di;
    r.ds = r.es = kScratchSegment;
    CallInterrupt(0x21, &r);
    return {r.cflag != 0, r.ax, r.cx, r.dx};
}

inline DosResult dos_open(std::string_view name, uint8_t access) {
    put_asciz(kNameOffset, name);
    return dos_call(static_cast<uint16_t>(0x3D00 | access), 0, 0, kNameOffset);
}
inline DosResult dos_create(std::string_view name, uint16_t attributes = 0) {
    put_asciz(kNameOffset, name);
    return dos_call(0x3C00, 0, attributes, kNameOffset);
}
inline DosResult dos_close(uint16_t handle) {
    return dos_call(0x3E00, handle);
}
inline DosResult dos_write(uint16_t handle, std::string_view bytes) {
    put_bytes(kBufferOffset, bytes);
    return dos_call(0x4000, handle, static_cast<uint16_t>(bytes.size()), kBufferOffset);
}
// Reads up to `count` bytes; `carry` set on an error.
inline std::string dos_read(uint16_t handle, uint16_t count, DosResult* result = nullptr) {
    DosResult r = dos_call(0x3F00, handle, count, kBufferOffset);
    if (result) *result = r;
    std::string bytes;
    if (r.ok())
        for (uint16_t i = 0; i < r.ax; ++i)
            bytes += static_cast<char>(
                MemReadB(kScratchSegment, static_cast<uint16_t>(kBufferOffset + i)));
    return bytes;
}
inline std::string dos_read_all(uint16_t handle) {
    std::string all, part;
    while (!(part = dos_read(handle, 512)).empty()) all += part;
    return all;
}
inline DosResult dos_delete(std::string_view name) {
    put_asciz(kNameOffset, name);
    return dos_call(0x4100, 0, 0, kNameOffset);
}
inline DosResult dos_rename(std::string_view from, std::string_view to) {
    put_asciz(kNameOffset, from);
    put_asciz(kNewNameOffset, to);
    return dos_call(0x5600, 0, 0, kNameOffset, kNewNameOffset);
}
inline DosResult dos_get_attributes(std::string_view name) {
    put_asciz(kNameOffset, name);
    return dos_call(0x4300, 0, 0, kNameOffset);
}
inline DosResult dos_set_attributes(std::string_view name, uint16_t attributes) {
    put_asciz(kNameOffset, name);
    return dos_call(0x4301, 0, attributes, kNameOffset);
}
// The whole content of a file through open, read and close; "" with *error set when it fails.
inline std::string dos_slurp(std::string_view name, uint16_t* error = nullptr) {
    DosResult h = dos_open(name, 0);
    if (error) *error = h.error();
    if (!h.ok()) return "";
    std::string text = dos_read_all(h.ax);
    dos_close(h.ax);
    return text;
}

}  // namespace z7x::test
