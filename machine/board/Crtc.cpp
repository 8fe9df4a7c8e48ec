// The CRT controller (3D4h index, 3D5h data, or 3B4h/3B5h while Miscellaneous Output bit 0 is
// clear), with the chip's indices 80h-83h behind the extended enable FFh.
#include "machine/board/Board.h"

#include "machine/board/RegisterBits.h"

namespace z7x {

// Power-on values are those of text mode 3.
RegisterFile make_crtc() {
    constexpr Lock P = Lock::CrtcProtect;
    constexpr Lock N = Lock::None;
    constexpr Lock X = Lock::CrtcExtended;
    return {
        // first, last, implemented, read-only, lock, keep, power-on
        {0x00, 0x00, 0xFF, 0, P, 0, 0x5F},                         // horizontal total
        {0x01, 0x01, 0xFF, 0, P, 0, 0x4F},                         // horizontal display end
        {0x02, 0x02, 0xFF, 0, P, 0, 0x50},                         // start horizontal blanking
        {0x03, 0x03, 0xFF, 0, P, 0, 0x82},                         // end horizontal blanking
        {0x04, 0x04, 0xFF, 0, P, 0, 0x55},                         // start horizontal retrace
        {0x05, 0x05, 0xFF, 0, P, 0, 0x81},                         // end horizontal retrace
        {0x06, 0x06, 0xFF, 0, P, 0, 0xBF},                         // vertical total
        {0x07, 0x07, 0xFF, 0, P, crtc::LineCompare9::mask, 0x1F},  // overflow
        {0x08, 0x08, 0x7F, 0, N, 0, 0x00},                         // preset row scan
        {0x09, 0x09, 0xFF, 0, N, 0, 0x4F},                         // maximum scan line
        {0x0A, 0x0A, 0x3F, 0, N, 0, 0x0D},                         // cursor start
        {0x0B, 0x0B, 0x7F, 0, N, 0, 0x0E},                         // cursor end
        {0x0C, 0x0C, 0xFF, 0, N, 0, 0x00},                         // start address high
        {0x0D, 0x0D, 0xFF, 0, N, 0, 0x00},                         // start address low
        {0x0E, 0x0E, 0xFF, 0, N, 0, 0x00},                         // cursor location high
        {0x0F, 0x0F, 0xFF, 0, N, 0, 0x00},                         // cursor location low
        {0x10, 0x10, 0xFF, 0, N, 0, 0x9C},                         // vertical retrace start
        {0x11, 0x11, 0xFF, 0, N, 0, 0x8E},  // vertical retrace end, bit 7 protect
        {0x12, 0x12, 0xFF, 0, N, 0, 0x8F},  // vertical display end
        {0x13, 0x13, 0xFF, 0, N, 0, 0x28},  // offset
        {0x14, 0x14, 0x7F, 0, N, 0, 0x1F},  // underline location
        {0x15, 0x15, 0xFF, 0, N, 0, 0x96},  // start vertical blanking
        {0x16, 0x16, 0xFF, 0, N, 0, 0xB9},  // end vertical blanking
        {0x17, 0x17, 0xEF, 0, N, 0, 0xA3},  // mode control
        {0x18, 0x18, 0xFF, 0, N, 0, 0xFF},  // line compare
        // The chip's registers (docs/board-model.md gives their bits).
        {0x80, 0x83, 0xFF, 0, X, 0, 0x00},
        {0xFF, 0xFF, 0xFF, 0, N, 0, 0x00},  // extended enable (bit 0)
    };
}

uint8_t Board::crtc_in(uint16_t port) {
    if ((port & 0x0F) == 0x04) return crtc_index_;
    const RegDef& def = crtc_.def(crtc_index_);
    if (def.lock == Lock::CrtcExtended && lock_closed(def.lock)) return 0x00;
    return crtc_.read(crtc_index_);
}

void Board::crtc_out(uint16_t port, uint8_t value) {
    if ((port & 0x0F) == 0x04) {
        crtc_index_ = value;
        return;
    }
    const RegDef& def = crtc_.def(crtc_index_);
    if (!lock_closed(def.lock)) {
        crtc_.write(crtc_index_, value);
    } else if (def.lock == Lock::CrtcProtect) {
        crtc_.write(crtc_index_, value, def.lock_keep);
    }
}

bool Board::lock_closed(Lock lock) const {
    switch (lock) {
        case Lock::None:
            return false;
        case Lock::CrtcProtect:
            return crtc::Protect::test(crtc_.get(crtc::kVRetraceEnd));
        case Lock::CrtcExtended:
            return !crtc::ExtOn::test(crtc_.get(crtc::kExtEnable));
        case Lock::GcExtended:
            return gc::Unlock::get(gc_.get(gc::kProtect)) != 3;
    }
    return false;
}

}  // namespace z7x
