// The graphics controller (3CEh index, 3CFh data): the VGA's indices 00h-08h, the chip's
// indices 09h-28h behind the protect register FFh (ChipExtensions.cpp says what they do).
#include "machine/board/Board.h"
#include "machine/board/RegisterBits.h"

namespace z7x {

// Power-on values are those of text mode 3; ChipExtensions.cpp sets the chip's own.
RegisterFile make_graphics_controller() {
    constexpr Lock N = Lock::None;
    return {
        // first, last, implemented, read-only, lock, keep, power-on
        {gc::kSetReset, gc::kSetReset, 0x0F, 0, N, 0, 0x00},              // set/reset
        {gc::kEnableSetReset, gc::kEnableSetReset, 0x0F, 0, N, 0, 0x00},  // enable set/reset
        {gc::kColourCompare, gc::kColourCompare, 0x0F, 0, N, 0, 0x00},    // colour compare
        {gc::kRotate, gc::kRotate, 0x1F, 0, N, 0,
         0x00},  // data rotate (bits 0-2), function (bits 3-4)
        {gc::kReadMap, gc::kReadMap, 0x03, 0, N, 0, 0x00},  // read map select
        {gc::kMode, gc::kMode, 0x7B, 0, N, 0,
         0x10},  // mode: write mode 0-1, read mode 3, odd/even 4
        {gc::kMisc, gc::kMisc, 0x0F, 0, N, 0, 0x0E},  // miscellaneous: memory map bits 2-3
        {gc::kColourDontCare, gc::kColourDontCare, 0x0F, 0, N, 0, 0x00},  // colour don't care
        {gc::kBitMask, gc::kBitMask, 0xFF, 0, N, 0, 0xFF},                // bit mask
        // The chip's plain storage registers, every bit kept.
        {0x09, gc::kRefresh2, 0xFF, 0, Lock::GcExtended, 0, 0x00},
        {gc::kProtect, gc::kProtect, 0xFF, 0, N, 0, 0x00},  // protect register
    };
}

uint8_t Board::gc_in(uint16_t port) {
    if (port == 0x3CE) return gc_index_;
    const RegDef& def = gc_.def(gc_index_);
    if (lock_closed(def.lock)) return 0x00;
    return gc_.read(gc_index_);
}

void Board::gc_out(uint16_t port, uint8_t value) {
    if (port == 0x3CE) {
        gc_index_ = value;
        return;
    }
    const RegDef& def = gc_.def(gc_index_);
    if (lock_closed(def.lock)) return;
    gc_.write(gc_index_, value);
    update_memory_map();
}

}  // namespace z7x
