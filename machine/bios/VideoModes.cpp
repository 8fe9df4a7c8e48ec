// Video BIOS mode set: the register values of every BIOS mode and the VESA modes' programming.
//
// The standard modes' values are the well-known VGA register settings of those modes. The
// monochrome modes 07h and 0Fh clear Miscellaneous Output bit 0, which moves the CRT controller
// to 3B4h/3B5h and input status 1 to 3BAh, as on any VGA; the BIOS then reaches them there.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "machine/board/Board.h"
#include "machine/board/RegisterBits.h"
#include "machine/bios/StandardTimings.h"
#include "machine/bios/VideoBios.h"

namespace z7x {

using SeqRegs = std::array<uint8_t, 4>;    // sequencer 01h-04h
using CrtcRegs = std::array<uint8_t, 25>;  // CRT controller 00h-18h
using AttrRegs = std::array<uint8_t, 21>;  // attribute controller 00h-14h
using GcRegs = std::array<uint8_t, 9>;     // graphics controller 00h-08h

// One mode's standard register values: the Miscellaneous Output value and the block arrays it
// shares with other modes.
struct VgaRegs {
    uint8_t misc;
    const SeqRegs* seq;
    const CrtcRegs* crtc;
    const AttrRegs* attr;
    const GcRegs* gc;
};

namespace {

// clang-format off
// The register arrays, one per distinct set of values, shared by the modes that use them.
// Sequencer 01h-04h.
constexpr SeqRegs kSeqText40 = {0x08, 0x03, 0x00, 0x02};
constexpr SeqRegs kSeqText80 = {0x00, 0x03, 0x00, 0x02};
// 132 columns of 8-dot characters on the clock synthesiser (programmed separately).
constexpr SeqRegs kSeqText132 = {0x01, 0x03, 0x00, 0x02};
constexpr SeqRegs kSeqCga4 = {0x09, 0x03, 0x00, 0x02};
constexpr SeqRegs kSeqCga2 = {0x01, 0x01, 0x00, 0x06};
constexpr SeqRegs kSeqPlanar320 = {0x09, 0x0F, 0x00, 0x06};
constexpr SeqRegs kSeqPlanar640 = {0x01, 0x0F, 0x00, 0x06};
constexpr SeqRegs kSeqPacked = {0x01, 0x0F, 0x00, 0x0E};
// CRT controller 00h-18h.
constexpr CrtcRegs kCrtcText40 = {
    0x2D, 0x27, 0x28, 0x90, 0x2B, 0xA0, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr CrtcRegs kCrtcText80 = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr CrtcRegs kCrtcMono80 = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x0F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr CrtcRegs kCrtcText132x25 = {
    0x9B, 0x83, 0x84, 0x9E, 0x87, 0x16, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x42, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr CrtcRegs kCrtcText132x50 = {
    0x9B, 0x83, 0x84, 0x9E, 0x87, 0x16, 0xBF, 0x1F, 0x00, 0x47, 0x06, 0x07, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x42, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
constexpr CrtcRegs kCrtcCga4 = {
    0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00, 0xC1, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x00, 0x96, 0xB9, 0xA2, 0xFF};
constexpr CrtcRegs kCrtcCga2 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0xC1, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x00, 0x96, 0xB9, 0xC2, 0xFF};
constexpr CrtcRegs kCrtcPlanar320x200 = {
    0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x00, 0x96, 0xB9, 0xE3, 0xFF};
constexpr CrtcRegs kCrtcPlanar640x200 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x00, 0x96, 0xB9, 0xE3, 0xFF};
constexpr CrtcRegs kCrtc640x350 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x83, 0x85, 0x5D, 0x28, 0x0F, 0x63, 0xBA, 0xE3, 0xFF};
constexpr CrtcRegs kCrtcMono640x480 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xC3, 0xFF};
constexpr CrtcRegs kCrtc640x480 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
constexpr CrtcRegs kCrtcPacked320x200 = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
constexpr CrtcRegs kCrtcVesaPacked = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xEA, 0x8C, 0xDF, 0x50, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
// Attribute controller 00h-14h.
constexpr AttrRegs kAttrText = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E,
    0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};
constexpr AttrRegs kAttrMono80 = {
    0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
    0x18, 0x0E, 0x00, 0x0F, 0x08, 0x00};
constexpr AttrRegs kAttrText132 = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E,
    0x3F, 0x0C, 0x00, 0x0F, 0x00, 0x00};
constexpr AttrRegs kAttrCga4 = {
    0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
    0x17, 0x01, 0x00, 0x03, 0x00, 0x00};
constexpr AttrRegs kAttrCga2 = {
    0x00, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
    0x17, 0x01, 0x00, 0x01, 0x00, 0x00};
constexpr AttrRegs kAttrPlanar200 = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
    0x17, 0x01, 0x00, 0x0F, 0x00, 0x00};
constexpr AttrRegs kAttrMono640x350 = {
    0x00, 0x08, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x18, 0x00,
    0x00, 0x0B, 0x00, 0x05, 0x00, 0x00};
constexpr AttrRegs kAttrPlanar = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E,
    0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00};
constexpr AttrRegs kAttrMono640x480 = {
    0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00};
constexpr AttrRegs kAttrPacked = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
    0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00};
// Graphics controller 00h-08h.
constexpr GcRegs kGfxText = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
constexpr GcRegs kGfxMono80 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0xFF};
constexpr GcRegs kGfxCga4 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x0F, 0x00, 0xFF};
constexpr GcRegs kGfxCga2 = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x00, 0xFF};
constexpr GcRegs kGfxPlanar = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF};
constexpr GcRegs kGfxPacked = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};

// The VESA modes start from the 640x480 timing; the chip's timing table for the mode's
// resolution and refresh code then replaces the timing registers.
constexpr VgaRegs kVesaPlanar = {0xE3, &kSeqPlanar640, &kCrtc640x480, &kAttrPlanar, &kGfxPlanar};
constexpr VgaRegs kVesaPacked = {0xE3, &kSeqPacked, &kCrtcVesaPacked, &kAttrPacked, &kGfxPacked};

struct BiosMode {
    ModeInfo info;
    VgaRegs regs;
};

// Columns: number, kind, width, height, cols, rows, char height, bpp, pitch, window, page
// bytes; Miscellaneous Output, sequencer, CRT controller, attribute controller, graphics
// controller.
const BiosMode kBiosModes[] = {
    {{0x00, ModeKind::Text, 360, 400, 40, 25, 16, 4, 80, 0xB8000, 0x0800},
     {0x67, &kSeqText40, &kCrtcText40, &kAttrText, &kGfxText}},
    {{0x01, ModeKind::Text, 360, 400, 40, 25, 16, 4, 80, 0xB8000, 0x0800},
     {0x67, &kSeqText40, &kCrtcText40, &kAttrText, &kGfxText}},
    {{0x02, ModeKind::Text, 720, 400, 80, 25, 16, 4, 160, 0xB8000, 0x1000},
     {0x67, &kSeqText80, &kCrtcText80, &kAttrText, &kGfxText}},
    {{0x03, ModeKind::Text, 720, 400, 80, 25, 16, 4, 160, 0xB8000, 0x1000},
     {0x67, &kSeqText80, &kCrtcText80, &kAttrText, &kGfxText}},
    {{0x04, ModeKind::Cga4, 320, 200, 40, 25, 8, 2, 80, 0xB8000, 0x4000},
     {0x63, &kSeqCga4, &kCrtcCga4, &kAttrCga4, &kGfxCga4}},
    {{0x05, ModeKind::Cga4, 320, 200, 40, 25, 8, 2, 80, 0xB8000, 0x4000},
     {0x63, &kSeqCga4, &kCrtcCga4, &kAttrCga4, &kGfxCga4}},
    {{0x06, ModeKind::Cga2, 640, 200, 80, 25, 8, 1, 80, 0xB8000, 0x4000},
     {0x63, &kSeqCga2, &kCrtcCga2, &kAttrCga2, &kGfxCga2}},
    {{0x07, ModeKind::Text, 720, 400, 80, 25, 16, 4, 160, 0xB0000, 0x1000},
     {0x66, &kSeqText80, &kCrtcMono80, &kAttrMono80, &kGfxMono80}},
    {{0x0D, ModeKind::Planar, 320, 200, 40, 25, 8, 4, 40, 0xA0000, 0x2000},
     {0x63, &kSeqPlanar320, &kCrtcPlanar320x200, &kAttrPlanar200, &kGfxPlanar}},
    {{0x0E, ModeKind::Planar, 640, 200, 80, 25, 8, 4, 80, 0xA0000, 0x4000},
     {0x63, &kSeqPlanar640, &kCrtcPlanar640x200, &kAttrPlanar200, &kGfxPlanar}},
    {{0x0F, ModeKind::Planar, 640, 350, 80, 25, 14, 4, 80, 0xA0000, 0x8000},
     {0xA2, &kSeqPlanar640, &kCrtc640x350, &kAttrMono640x350, &kGfxPlanar}},
    {{0x10, ModeKind::Planar, 640, 350, 80, 25, 14, 4, 80, 0xA0000, 0x8000},
     {0xA3, &kSeqPlanar640, &kCrtc640x350, &kAttrPlanar, &kGfxPlanar}},
    {{0x11, ModeKind::Planar, 640, 480, 80, 30, 16, 4, 80, 0xA0000, 0xA000},
     {0xE3, &kSeqPlanar640, &kCrtcMono640x480, &kAttrMono640x480, &kGfxPlanar}},
    {{0x12, ModeKind::Planar, 640, 480, 80, 30, 16, 4, 80, 0xA0000, 0xA000},
     {0xE3, &kSeqPlanar640, &kCrtc640x480, &kAttrPlanar, &kGfxPlanar}},
    {{0x13, ModeKind::Packed, 320, 200, 40, 25, 8, 8, 320, 0xA0000, 0xFA00},
     {0x63, &kSeqPacked, &kCrtcPacked320x200, &kAttrPacked, &kGfxPacked}},
    {{0x50, ModeKind::Text, 1056, 400, 132, 25, 16, 4, 264, 0xB8000, 0x2000},
     {0x6F, &kSeqText132, &kCrtcText132x25, &kAttrText132, &kGfxText}},
    {{0x51, ModeKind::Text, 1056, 400, 132, 25, 16, 4, 264, 0xB8000, 0x2000},
     {0x6F, &kSeqText132, &kCrtcText132x25, &kAttrText132, &kGfxText}},
    {{0x52, ModeKind::Text, 1056, 400, 132, 50, 8, 4, 264, 0xB8000, 0x4000},
     {0x6F, &kSeqText132, &kCrtcText132x50, &kAttrText132, &kGfxText}},
};
// clang-format on

// The clock synthesiser value of the 132-column modes: 14.31818 MHz x 28 / 10 = 40.09 MHz.
constexpr uint8_t kSynth132N = 27, kSynth132MP = 9;

const BiosMode* find_bios_mode(int number) {
    for (const auto& m : kBiosModes)
        if (m.info.number == number) return &m;
    return nullptr;
}

// Resolutions whose refresh code the chip keeps, and where: the two-bit field in GC 13h (or
// 28h for 1600x1200) and the Z7730's third bit in GC 28h.
struct RefreshField {
    int hres;
    uint8_t index, shift, third_bit;
};
constexpr RefreshField kRefreshFields[] = {{640, gc::kRefresh, 4, 4},
                                           {800, gc::kRefresh, 2, 3},
                                           {1024, gc::kRefresh, 0, 2},
                                           {1280, gc::kRefresh, 6, 5},
                                           {1600, gc::kRefresh2, 0, 6}};

// The colour of a 16-colour palette entry as the standard VGA palette shows it, 6-bit RGB.
std::array<uint8_t, 3> ega_colour(int i) {
    auto c = [i](int lo, int hi) {
        return static_cast<uint8_t>(0x2A * ((i >> lo) & 1) + 0x15 * ((i >> hi) & 1));
    };
    return {c(2, 5), c(1, 4), c(0, 3)};
}

// The palette of the 200-line modes: bit 4 is the intensity, colour 6 is brown.
std::array<uint8_t, 3> cga_colour(int i) {
    auto c = [i](int bit) {
        return static_cast<uint8_t>(0x2A * ((i >> bit) & 1) + 0x15 * ((i >> 4) & 1));
    };
    std::array<uint8_t, 3> rgb = {c(2), c(1), c(0)};
    if ((i & 0x17) == 0x06) rgb[1] = 0x15;
    return rgb;
}

std::array<uint8_t, 3> mono_colour(int i) {
    uint8_t v = static_cast<uint8_t>(0x2A * ((i >> 3) & 1) + 0x15 * ((i >> 4) & 1));
    return {v, v, v};
}

// The standard VGA default palette of the 256-colour modes: the 16 colours, a grey ramp, nine
// blocks of 24 hues (three intensities, three saturations each), then black.
std::array<std::array<uint8_t, 3>, 256> default_256_palette() {
    std::array<std::array<uint8_t, 3>, 256> pal{};
    static constexpr uint8_t kCgaIndex[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                              0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int i = 0; i < 16; ++i) pal[i] = ega_colour(kCgaIndex[i]);
    static constexpr uint8_t kGrey[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                          0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
    for (int i = 0; i < 16; ++i) pal[16 + i] = {kGrey[i], kGrey[i], kGrey[i]};
    static constexpr uint8_t kLevels[9][5] = {
        {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F},
        {0x2D, 0x31, 0x36, 0x3A, 0x3F}, {0x00, 0x07, 0x0E, 0x15, 0x1C},
        {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
        {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10},
        {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
    // Hue wheel: blue, magenta, red, yellow, green, cyan, back to blue; each component rises
    // or falls through the block's five levels.
    static constexpr uint8_t kWheel[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    for (int b = 0; b < 9; ++b)
        for (int h = 0; h < 24; ++h)
            for (int c = 0; c < 3; ++c) pal[32 + b * 24 + h][c] = kLevels[b][kWheel[h][c]];
    return pal;
}

}  // namespace

uint16_t VideoBios::crtc_port() const {
    return misc::ColourIo::test(machine_.board().reg(RegBlock::Misc, 0)) ? port::kCrtc
                                                                         : port::kCrtcMono;
}
uint16_t VideoBios::status_port() const {
    return misc::ColourIo::test(machine_.board().reg(RegBlock::Misc, 0)) ? port::kStatus
                                                                         : port::kStatusMono;
}

uint8_t VideoBios::reg_in(uint16_t index_port, uint8_t index) {
    Board& b = machine_.board();
    b.out8(index_port, index);
    return b.in8(static_cast<uint16_t>(index_port + 1));
}

void VideoBios::reg_out(uint16_t index_port, uint8_t index, uint8_t value) {
    Board& b = machine_.board();
    b.out8(index_port, index);
    b.out8(static_cast<uint16_t>(index_port + 1), value);
}

void VideoBios::load_dac(const ModeInfo& info) {
    Board& b = machine_.board();
    std::array<std::array<uint8_t, 3>, 256> pal{};
    if (info.kind == ModeKind::Packed || info.kind == ModeKind::Direct) {
        pal = default_256_palette();
    } else {
        bool mono = info.number == 0x07 || info.number == 0x0F;
        bool lines200 = info.height == 200;
        for (int i = 0; i < 64; ++i)
            pal[i] = mono ? mono_colour(i) : lines200 ? cga_colour(i) : ega_colour(i);
    }
    b.out8(port::kDacMask, 0xFF);
    b.out8(port::kDacWriteIndex, 0);
    for (const auto& rgb : pal)
        for (uint8_t c : rgb) b.out8(port::kDacData, c);
}

void VideoBios::clear_memory(const ModeInfo& info) {
    auto& vram = machine_.board().vram();
    if (info.kind != ModeKind::Text) {
        vram.zero();
        return;
    }
    // As a BIOS clears a text mode: 16 K words of blank cells through the 32 KB text window,
    // which odd/even addressing puts into planes 0 and 1 of the first 16 K offsets. Planes 2
    // (the font) and 3 and the memory beyond keep what they hold. Memory byte 4o + p is plane p
    // of offset o, so one 64-bit word holds the planes of two offsets.
    static_assert(std::endian::native == std::endian::little, "plane words are little-endian");
    constexpr uint64_t kKeepPlanes = 0xFFFF0000FFFF0000, kBlankCells = 0x0000072000000720;
    constexpr size_t kTextOffsets = 0x4000;
    const size_t words = std::min(vram.size() / 4, kTextOffsets) / 2;
    uint8_t* bytes = vram.writable(0, 8 * words);
    for (size_t i = 0; i < words; ++i) {
        uint64_t planes;
        std::memcpy(&planes, bytes + 8 * i, 8);
        planes = (planes & kKeepPlanes) | kBlankCells;
        std::memcpy(bytes + 8 * i, &planes, 8);
    }
}

void VideoBios::load_text_font(const ModeInfo& info) {
    // The character generator reads plane 2: 32 bytes a character, one byte a scan line.
    const uint8_t* font = Board::font_data(info.char_height);
    if (!font) return;
    auto& vram = machine_.board().vram();
    constexpr size_t kBytes = 4 * 256 * 32;  // plane 2 of the first 8 K offsets
    if (vram.size() < kBytes) return;
    uint8_t* bytes = vram.writable(0, kBytes);
    for (int c = 0; c < 256; ++c)
        for (int line = 0; line < 32; ++line)
            bytes[4 * (c * 32 + line) + 2] =
                line < info.char_height ? font[c * info.char_height + line] : 0;
}

void VideoBios::write_bda(const ModeInfo& info, bool cleared) {
    set_bda8(bda::kMode, static_cast<uint8_t>(info.number & 0xFF));
    set_bda16(bda::kColumns, static_cast<uint16_t>(info.cols));
    set_bda16(bda::kPageSize, static_cast<uint16_t>(info.page_bytes));
    set_bda16(bda::kPageStart, 0);
    for (int p = 0; p < 8; ++p) set_bda16(bda::kCursorPos + 2 * p, 0);
    set_bda8(bda::kActivePage, 0);
    set_bda16(bda::kCrtcBase, crtc_port());
    set_bda8(bda::kRows, static_cast<uint8_t>(info.rows - 1));
    set_bda16(bda::kCharHeight, static_cast<uint16_t>(info.char_height));
    uint8_t control = static_cast<uint8_t>((bda8(bda::kVideoControl) & 0x7F) | 0x60);
    if (!cleared) control |= 0x80;
    set_bda8(bda::kVideoControl, control);
    set_bda8(bda::kSwitches, 0xF9);
    set_bda8(bda::kVgaFlags, 0x51);
    set_bda8(bda::kModeControl, info.kind == ModeKind::Text ? 0x29 : 0x2A);
    set_bda8(bda::kPalette, 0x30);
}

bool VideoBios::program_mode(const ModeInfo& info, const VgaRegs& regs, bool clear) {
    Board& b = machine_.board();
    // The chip's registers are behind the protect register; open it and put it back after.
    uint8_t protect = reg_in(port::kGc, gc::kProtect);
    reg_out(port::kGc, gc::kProtect, gc::kOpenRefresh);

    reg_out(port::kSeq, seq::kReset, 0x01);  // synchronous reset while the clocking changes
    b.out8(port::kMiscWrite, regs.misc);
    for (int i = 0; i < 4; ++i) reg_out(port::kSeq, static_cast<uint8_t>(i + 1), (*regs.seq)[i]);
    reg_out(port::kSeq, seq::kReset, 0x03);

    // Disable CRTC write protection, then the whole block.
    reg_out(crtc_port(), crtc::kVRetraceEnd,
            crtc::Protect::clear(reg_in(crtc_port(), crtc::kVRetraceEnd)));
    for (int i = 0; i < 25; ++i) reg_out(crtc_port(), static_cast<uint8_t>(i), (*regs.crtc)[i]);
    reg_out(crtc_port(), crtc::kExtEnable, crtc::ExtOn::mask);
    for (uint8_t i = crtc::kExtFirst; i <= crtc::kExtVertical; ++i) reg_out(crtc_port(), i, 0x00);
    reg_out(crtc_port(), crtc::kExtEnable, info.number >= 0x100 ? crtc::ExtOn::mask : 0x00);

    for (int i = 0; i < 9; ++i) reg_out(port::kGc, static_cast<uint8_t>(i), (*regs.gc)[i]);

    b.in8(status_port());
    for (int i = 0; i < 21; ++i) {
        b.out8(port::kAttr, static_cast<uint8_t>(i));
        b.out8(port::kAttr, (*regs.attr)[i]);
    }

    // The chip's extensions: linear packed display, banks 0, pixel path and DAC format.
    bool packed = info.number >= 0x100 && info.kind != ModeKind::Planar;
    reg_out(port::kGc, gc::kOffsetUnit, gc::OffsetBy8::clear(reg_in(port::kGc, gc::kOffsetUnit)));
    reg_out(port::kGc, gc::kPacked, gc::Linear::put(reg_in(port::kGc, gc::kPacked), packed));
    reg_out(port::kGc, gc::kBankWrite, 0x00);
    reg_out(port::kGc, gc::kBankRead, 0x00);
    uint8_t cycles = static_cast<uint8_t>(vclk_cycles_per_pixel(info.bpp) - 1);
    if (info.kind != ModeKind::Direct) cycles = 0;
    reg_out(port::kGc, gc::kPixelClocks,
            gc::Cycles::put(reg_in(port::kGc, gc::kPixelClocks), cycles));
    uint8_t ext = gc::DacAccess::clear(gc::Path16::clear(reg_in(port::kGc, gc::kDacExt)));
    if (info.kind == ModeKind::Direct && uses_16bit_path(info.bpp)) ext = gc::Path16::set(ext);
    reg_out(port::kGc, gc::kDacExt, gc::DacAccess::set(ext));
    b.out8(port::kDacMask, info.kind == ModeKind::Direct ? dac_format_for(info.bpp) : 0x00);
    if (info.kind == ModeKind::Text && info.cols == 132) {
        // The 132-column clock through palette index 3.
        b.out8(port::kDacWriteIndex, 0x03);
        b.out8(port::kDacData, kSynth132N);
        b.out8(port::kDacData, kSynth132MP);
    }
    reg_out(port::kGc, gc::kDacExt, ext);

    load_dac(info);

    if (info.number >= 0x100) program_vesa_timing(info);

    if (clear) clear_memory(info);
    if (info.kind == ModeKind::Text) load_text_font(info);

    // Display on (palette address source), and the flip-flop back at the index state.
    b.in8(status_port());
    b.out8(port::kAttr, attr::kPaletteSource);
    b.in8(status_port());

    reg_out(port::kGc, gc::kProtect, protect);

    mode_ = info;
    write_bda(info, clear);
    if (info.kind == ModeKind::Text) {
        // The default shape in the CGA's and the MDA's terms, an underline, which the cursor
        // emulation puts where the mode's own register values have it.
        if (crtc_port() == port::kCrtcMono)
            set_cursor_shape(0x0B, 0x0C);
        else
            set_cursor_shape(0x06, 0x07);
        update_hw_cursor();
    }
    return true;
}

void VideoBios::program_vesa_timing(const ModeInfo& info) {
    Board& b = machine_.board();
    // Line pitch: 16-byte units in the packed modes, 2-byte units (byte mode) when planar.
    uint32_t units = info.kind == ModeKind::Planar ? info.pitch / 2 : info.pitch / 16;
    reg_out(crtc_port(), crtc::kOffset, static_cast<uint8_t>(units & 0xFF));
    uint8_t ext_enable = reg_in(crtc_port(), crtc::kExtEnable);
    reg_out(crtc_port(), crtc::kExtEnable, crtc::ExtOn::set(ext_enable));
    reg_out(crtc_port(), crtc::kExtOverflow,
            crtc::OffsetBit8::put(reg_in(crtc_port(), crtc::kExtOverflow), units >> 8));
    reg_out(crtc_port(), crtc::kExtEnable, ext_enable);

    // The default timing of the resolution: the refresh code the chip keeps for it.
    int hres = info.width;
    int code = 0;
    for (const auto& f : kRefreshFields) {
        if (f.hres != hres) continue;
        code = (reg_in(port::kGc, f.index) >> f.shift) & 0x03;
        if (b.chip() == ChipModel::Z7730 && (reg_in(port::kGc, gc::kRefresh2) >> f.third_bit) & 1)
            code |= 4;
    }
    const StandardTiming& timing = standard_timing(hres, code);
    apply_crtc_table(b, b.chip(), crtc_table(b.chip(), info.number, timing));

    if (offset_by_8(b.chip(), info.number)) {
        // The Z7710 fetches its 1024x768 hi-colour modes with the line offset in 8-byte units.
        const uint32_t by8 = info.pitch / 8;
        reg_out(port::kGc, gc::kOffsetUnit, gc::OffsetBy8::set(reg_in(port::kGc, gc::kOffsetUnit)));
        reg_out(crtc_port(), crtc::kOffset, static_cast<uint8_t>(by8 & 0xFF));
        reg_out(crtc_port(), crtc::kExtEnable, crtc::ExtOn::set(ext_enable));
        reg_out(crtc_port(), crtc::kExtOverflow,
                crtc::OffsetBit8::put(reg_in(crtc_port(), crtc::kExtOverflow), by8 >> 8));
        reg_out(crtc_port(), crtc::kExtEnable, ext_enable);
    }
}

bool VideoBios::set_mode(int al) {
    bool clear = (al & 0x80) == 0;
    const BiosMode* m = find_bios_mode(al & 0x7F);
    if (!m) return false;
    return program_mode(m->info, m->regs, clear);
}

uint16_t VideoBios::vesa_set_mode(uint16_t bx) {
    constexpr uint16_t kFailed = 0x014F, kDone = 0x004F;
    bool clear = (bx & 0x8000) == 0;
    int number = bx & 0x3FFF;
    if (bx & 0x4000) return kFailed;  // no linear frame buffer on this board
    if (number < 0x100) return set_mode(number | (clear ? 0 : 0x80)) ? kDone : kFailed;
    const VesaMode* v = find_vesa_mode(number);
    if (!v) return kFailed;
    uint64_t planes = v->bpp == 4 ? 4 : 1;
    if (uint64_t(v->pitch) * v->height * planes > machine_.board().vram_size()) return kFailed;
    ModeInfo info;
    info.number = number;
    info.kind = v->bpp == 4 ? ModeKind::Planar : v->bpp == 8 ? ModeKind::Packed : ModeKind::Direct;
    info.width = v->width;
    info.height = v->height;
    info.char_height = 16;
    info.cols = v->width / 8;
    info.rows = v->height / info.char_height;
    info.bpp = v->bpp;
    info.pitch = static_cast<uint32_t>(v->pitch);
    info.window = 0xA0000;
    info.page_bytes = 0;
    return program_mode(info, info.kind == ModeKind::Planar ? kVesaPlanar : kVesaPacked, clear)
               ? kDone
               : kFailed;
}

}  // namespace z7x
