// The timing-table loader over arbitrary profiles, with any mode and any refresh state.
#include <fuzzer/FuzzedDataProvider.h>

#include "chip/CRTC.h"
#include "fuzz/FuzzPc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    bool z7730 = in.ConsumeBool();
    static const int modes[] = {0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x110,
                                0x111, 0x112, 0x113, 0x114, 0x115, 0x116, 0x117, 0x118,
                                0x119, 0x11A, 0x120, 0x100, 0x12,  0x1FF, 0xFFF};
    int mode = in.ConsumeBool() ? in.PickValueInArray(modes) : in.ConsumeIntegral<uint16_t>();
    uint8_t gc13 = in.ConsumeIntegral<uint8_t>();
    uint8_t gc28 = in.ConsumeIntegral<uint8_t>();
    uint8_t gc18 = in.ConsumeIntegral<uint8_t>();
    uint8_t gc0a = in.ConsumeIntegral<uint8_t>();
    uint8_t gc12 = in.ConsumeIntegral<uint8_t>();
    std::string file = in.ConsumeRemainingBytesAsString();

    z7x::test::SimPc& pc =
        z7x::fuzz::fuzz_pc(z7730 ? z7x::ChipModel::Z7730 : z7x::ChipModel::Z7710);
    pc.write_file("Z77XX.INI", file);
    z7x::Board& board = pc.board();
    board.set_reg(z7x::RegBlock::Gc, 0x13, gc13);
    board.set_reg(z7x::RegBlock::Gc, 0x28, gc28);
    board.set_reg(z7x::RegBlock::Gc, 0x18, gc18);
    board.set_reg(z7x::RegBlock::Gc, 0x0A, gc0a);
    board.set_reg(z7x::RegBlock::Gc, 0x12, gc12);
    if (z7730)
        setcrtc7730(mode, 0);
    else
        setcrtc7710(mode, 0);
    return 0;
}
