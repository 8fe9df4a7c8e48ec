// The video BIOS (interrupt 10h) of the simulated board: a layer over the board that programs it
// through its ports as a real adapter's BIOS would, plus the BIOS data area in conventional
// memory. Mode set and the mode tables are in VideoModes.cpp, the character services (cursor,
// write character, teletype, scroll) in VideoText.cpp, the VESA functions in Vesa.cpp, the
// dispatcher and the small services in VideoBios.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "machine/Machine.h"

namespace z7x {

// How a mode lays out video memory.
enum class ModeKind : uint8_t {
    Text,    // character and attribute cells, odd/even
    Cga4,    // 320x200, 2 bits a pixel, even lines at B800:0000, odd at B800:2000
    Cga2,    // 640x200, 1 bit a pixel, the same line layout
    Planar,  // 4 planes, 8 pixels a byte
    Packed,  // one byte a pixel, linear (chain-4)
    Direct,  // 15, 16 or 24 bits a pixel, linear
};

struct VgaRegs;  // one mode's standard register values (VideoModes.cpp)

struct ModeInfo {
    int number = 0;  // 03h, 101h, ...
    ModeKind kind = ModeKind::Text;
    int width = 0, height = 0;  // pixels
    int cols = 0, rows = 0;     // character cells
    int char_height = 16;
    int bpp = 4;
    uint32_t pitch = 0;       // bytes per scan line (per plane when planar; text: bytes per row)
    uint32_t window = 0;      // linear address of the CPU window: A0000h, B0000h, B8000h
    uint32_t page_bytes = 0;  // text modes: bytes of one display page
    bool graphics() const { return kind != ModeKind::Text; }
};

// The BIOS data area offsets (segment 0040h) the video BIOS keeps up to date.
namespace bda {
inline constexpr uint32_t kBase = 0x400;
inline constexpr uint32_t kMode = 0x449;          // byte: current mode
inline constexpr uint32_t kColumns = 0x44A;       // word
inline constexpr uint32_t kPageSize = 0x44C;      // word: bytes of one page
inline constexpr uint32_t kPageStart = 0x44E;     // word: offset of the active page
inline constexpr uint32_t kCursorPos = 0x450;     // 8 words: column low, row high
inline constexpr uint32_t kCursorShape = 0x460;   // word: end line low, start line high, as asked
inline constexpr uint32_t kActivePage = 0x462;    // byte
inline constexpr uint32_t kCrtcBase = 0x463;      // word: 3D4h, 3B4h in modes 07h and 0Fh
inline constexpr uint32_t kModeControl = 0x465;   // byte
inline constexpr uint32_t kPalette = 0x466;       // byte
inline constexpr uint32_t kRows = 0x484;          // byte: rows minus one
inline constexpr uint32_t kCharHeight = 0x485;    // word
inline constexpr uint32_t kVideoControl = 0x487;  // byte: bit 7 memory not cleared at mode set,
                                                  // bit 0 cursor emulation off
inline constexpr uint8_t kNoCursorEmulation = 0x01;
inline constexpr uint32_t kSwitches = 0x488;  // byte
inline constexpr uint32_t kVgaFlags = 0x489;  // byte
}  // namespace bda

class VideoBios {
  public:
    explicit VideoBios(Machine& machine);

    // The state after power-on: mode 03h set, as the system BIOS leaves it before DOS starts.
    void power_on();

    // Each returns false for a function this BIOS does not have, the registers unchanged but
    // for an unknown VBE function (AH=4Fh), which answers AX=014Fh (failed) as a VBE BIOS does.
    bool handle_int10(CpuRegs& regs);
    bool handle_int7a(CpuRegs& regs);

    // ---- What the front ends show ---------------------------------------------------------
    int current_mode() const { return mode_.number; }  // VESA numbers too
    const ModeInfo& mode() const { return mode_; }
    int active_page() const;
    // Cursor of a page, 0-based column and row.
    int cursor_col(int page) const;
    int cursor_row(int page) const;

    // ---- Services (also used by the console of the platform boundary) ---------------------
    bool set_mode(int al);                // AH=00h; false for a mode it does not have
    uint16_t vesa_set_mode(uint16_t bx);  // AX=4F02h; returns the VBE status for AX
    // AH=01h: the shape as asked into the BIOS data area; in a text mode the CRTC's cursor lines,
    // moved onto the mode's cell while cursor emulation is on (VideoText.cpp).
    void set_cursor_shape(uint8_t start, uint8_t end);
    void set_cursor(int page, int row, int col);
    void set_active_page(int page);
    // AH=09h (keep_attr false) / 0Ah: `count` copies from the cursor, the cursor stays.
    void write_char(uint8_t ch, uint8_t attr, int count, int page, bool keep_attr);
    // AH=0Eh: character at the cursor of the active page, CR, LF, BS and BEL interpreted.
    void teletype(uint8_t ch, uint8_t colour);
    // AH=06h (up) / 07h (down): `lines` 0 clears the window.
    void scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right);
    // Reads the character and attribute of a text cell (AH=08h).
    uint16_t read_cell(int page, int row, int col);

  private:
    // Port access to the board, as the program would do it (VideoModes.cpp).
    // The CRT controller's index port and input status 1, where Miscellaneous Output bit 0
    // puts them (3D4h/3DAh, or 3B4h/3BAh in the monochrome modes).
    uint16_t crtc_port() const;
    uint16_t status_port() const;
    uint8_t reg_in(uint16_t index_port, uint8_t index);
    void reg_out(uint16_t index_port, uint8_t index, uint8_t value);
    bool program_mode(const ModeInfo& info, const VgaRegs& regs, bool clear);
    void program_vesa_timing(const ModeInfo& info);
    void load_dac(const ModeInfo& info);
    void load_text_font(const ModeInfo& info);
    void clear_memory(const ModeInfo& info);
    void write_bda(const ModeInfo& info, bool cleared);

    // The BIOS data area, and the cells and pixels of the text services (VideoText.cpp).
    uint8_t bda8(uint32_t address) const;
    uint16_t bda16(uint32_t address) const;
    void set_bda8(uint32_t address, uint8_t value);
    void set_bda16(uint32_t address, uint16_t value);
    uint32_t cell_byte(int page, int row, int col) const;  // memory byte of the character
    uint32_t cga_byte(uint32_t cpu) const;  // memory byte of a CGA-mode window offset
    void put_pixel(int x, int y, uint8_t colour);
    uint8_t get_pixel(int x, int y) const;
    void draw_glyph(uint8_t ch, int row, int col, uint8_t colour);
    // Where pixel line `y` of the cells `left` to `right` lies in video memory in a graphics
    // mode: `count` cells of `bytes` bytes each, `stride` apart from `first` on (every pixel of a
    // cell is in its bytes). Empty when a pixel of it is outside the picture or the memory.
    struct CellLine {
        size_t first;
        int count, bytes, stride;
    };
    std::optional<CellLine> cell_line(int y, int left, int right) const;
    // The bytes of one cell's pixel line all in `colour` (as put_pixel stores it): the pattern
    // that a fill repeats.
    std::array<uint8_t, 24> cell_fill(uint8_t colour) const;
    void fill_cells(int top, int left, int bottom, int right, uint8_t attr, int page);
    void copy_cell_row(int from_row, int to_row, int left, int right, int page);
    void update_hw_cursor();

    // The VESA BIOS extension, AH=4Fh (Vesa.cpp).
    bool handle_vbe(CpuRegs& regs);
    void vbe_info(CpuRegs& regs);
    void vbe_mode_info(CpuRegs& regs);
    bool vbe_window(CpuRegs& regs);
    bool font_info(CpuRegs& regs);

    Machine& machine_;
    ModeInfo mode_;
};

}  // namespace z7x
