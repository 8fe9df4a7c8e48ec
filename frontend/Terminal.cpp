// The terminal front end on ncurses. See Terminal.h.
#include "frontend/Terminal.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "frontend/Cp437.h"
#include "frontend/KeyScript.h"
#include "machine/Display.h"
#include "platform/host/HostBinding.h"

namespace z7x {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How often the view is redrawn at most while the program polls or waits out a delay.
constexpr auto kRedrawInterval = std::chrono::milliseconds(40);

// The 16 text colours of the VGA's default palette, as RGB.
constexpr std::array<std::array<uint8_t, 3>, 16> kVgaPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// VGA colour number to the terminal's ANSI colour number (blue and red swap places).
constexpr std::array<int, 16> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

enum class ColourDepth { Ansi8, Ansi16, Xterm256, Direct };

std::atomic<bool> g_active{false};
std::terminate_handler g_previous_terminate = nullptr;

void restore_on_signal(int sig) {
    restore_terminal_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

struct Rgb {
    int r, g, b;
};

int nearest_vga(Rgb c) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = c.r - kVgaPalette[i][0], dg = c.g - kVgaPalette[i][1],
             db = c.b - kVgaPalette[i][2];
        long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (best_d < 0 || d < best_d) best_d = d, best = i;
    }
    return best;
}

int xterm256(Rgb c) {
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    int r = level(c.r), g = level(c.g), b = level(c.b);
    static const int steps[6] = {0, 95, 135, 175, 215, 255};
    long cube_d = (long)(c.r - steps[r]) * (c.r - steps[r]) +
                  (long)(c.g - steps[g]) * (c.g - steps[g]) +
                  (long)(c.b - steps[b]) * (c.b - steps[b]);
    int grey = (c.r + c.g + c.b) / 3;
    int gi = grey < 8 ? 0 : std::min(23, (grey - 8) / 10);
    int gv = 8 + gi * 10;
    long grey_d = (long)(c.r - gv) * (c.r - gv) + (long)(c.g - gv) * (c.g - gv) +
                  (long)(c.b - gv) * (c.b - gv);
    if (grey_d < cube_d) return 232 + gi;
    return 16 + 36 * r + 6 * g + b;
}

const char* colour_word(int bpp) {
    switch (bpp) {
        case 1:
            return "2 colours";
        case 2:
            return "4 colours";
        case 4:
            return "16 colours";
        case 8:
            return "256 colours";
        case 15:
            return "32K colours";
        case 16:
            return "64K colours";
        default:
            return "16.8M colours";
    }
}

}  // namespace

void restore_terminal_now() {
    if (g_active.exchange(false)) endwin();
}

struct Terminal::Impl {
    Machine& machine;
    std::function<int()> current_mode;
    SCREEN* screen = nullptr;
    ColourDepth depth = ColourDepth::Ansi16;
    SteadyClock::time_point last_update{};

    Impl(Machine& m, std::function<int()> mode) : machine(m), current_mode(std::move(mode)) {}

    // The terminal's colour number for an RGB colour, or for VGA text colour `vga`.
    int colour(Rgb c, int vga) const {
        switch (depth) {
            case ColourDepth::Direct:
                return (c.r << 16) | (c.g << 8) | c.b;
            case ColourDepth::Xterm256:
                return vga >= 0 ? xterm256({kVgaPalette[vga][0], kVgaPalette[vga][1],
                                            kVgaPalette[vga][2]})
                                : xterm256(c);
            case ColourDepth::Ansi16:
                return kVgaToAnsi[vga >= 0 ? vga : nearest_vga(c)];
            case ColourDepth::Ansi8:
                return kVgaToAnsi[vga >= 0 ? vga : nearest_vga(c)] & 7;
        }
        return 0;
    }

    void put(int y, int x, char32_t ch, int fg, int bg, attr_t attrs) {
        int pair = alloc_pair(fg, bg);
        if (pair < 0) {
            reset_color_pairs();
            pair = alloc_pair(fg, bg);
        }
        wchar_t text[2] = {static_cast<wchar_t>(ch), 0};
        cchar_t cell;
        setcchar(&cell, text, attrs, 0, &pair);
        mvwadd_wch(stdscr, y, x, &cell);
    }

    // A message in the middle of the screen, wrapped at word boundaries to the terminal width.
    void message(const std::string& text) {
        werase(stdscr);
        std::vector<std::string> wrapped(1);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            std::string word = text.substr(start, end - start);
            if (!wrapped.back().empty() &&
                static_cast<int>(wrapped.back().size() + 1 + word.size()) > COLS)
                wrapped.emplace_back();
            if (!wrapped.back().empty()) wrapped.back() += ' ';
            wrapped.back() += word;
            start = end + 1;
        }
        int y = std::max(0, (LINES - static_cast<int>(wrapped.size())) / 2);
        for (const std::string& line : wrapped) {
            int x = std::max(0, (COLS - static_cast<int>(line.size())) / 2);
            mvwaddnstr(stdscr, y++, x, line.c_str(), COLS);
        }
    }

    // RGB of text colour `index` as the board's palette and DAC show it.
    Rgb text_rgb(int index) const {
        const Board& board = machine.board();
        uint8_t pal = board.reg(RegBlock::Attr, static_cast<unsigned>(index)) & 0x3F;
        uint8_t mode = board.reg(RegBlock::Attr, 0x10);
        uint8_t select = board.reg(RegBlock::Attr, 0x14);
        unsigned entry = (mode & 0x80) ? ((pal & 0x0F) | ((select & 0x0F) << 4))
                                       : (pal | ((select & 0x0C) << 4));
        const auto& d = board.dac()[entry & 0xFF];
        return {d[0] * 255 / 63, d[1] * 255 / 63, d[2] * 255 / 63};
    }

    void draw_text(const Geometry&) {
        TextPage page = text_page(machine.board());
        if (page.cols > COLS || page.rows > LINES) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "Z7x shows this mode in %d x %d characters; this terminal has %d x %d. "
                          "Please make it larger.",
                          page.cols, page.rows, COLS, LINES);
            message(text);
            return;
        }
        werase(stdscr);
        bool blink_enabled = machine.board().reg(RegBlock::Attr, 0x10) & 0x08;
        for (int row = 0; row < page.rows; ++row) {
            for (int col = 0; col < page.cols; ++col) {
                size_t i = static_cast<size_t>(row) * page.cols + col;
                uint8_t a = page.attrs[i];
                int fg = a & 0x0F;
                int bg = (a >> 4) & (blink_enabled ? 0x07 : 0x0F);
                attr_t attrs = (blink_enabled && (a & 0x80)) ? A_BLINK : A_NORMAL;
                int fgc = depth == ColourDepth::Direct ? colour(text_rgb(fg), -1) : colour({}, fg);
                int bgc = depth == ColourDepth::Direct ? colour(text_rgb(bg), -1) : colour({}, bg);
                put(row, col, cp437_to_unicode(page.chars[i]), fgc, bgc, attrs);
            }
        }
    }

    void draw_graphics(const Geometry& g) {
        const Board& board = machine.board();
        Image image = render(board);
        int rows = LINES - 1, cols = COLS;
        if (rows < 4 || cols < 16 || image.width <= 0 || image.height <= 0) {
            message("Please make this terminal larger.");
            return;
        }
        werase(stdscr);
        // Fit the picture into cols x (2 * rows) half-block pixels, keeping its proportions
        // (a terminal cell is about twice as high as wide).
        double scale = std::min(static_cast<double>(cols) / image.width,
                                static_cast<double>(2 * rows) / image.height);
        int w = std::max(1, static_cast<int>(image.width * scale));
        int h = std::max(2, static_cast<int>(image.height * scale)) & ~1;
        int x0 = (cols - w) / 2, y0 = (rows - h / 2) / 2;
        auto sample = [&](int px, int py) {
            // Average of the source pixels that this terminal pixel covers.
            int sx0 = px * image.width / w, sx1 = std::max(sx0 + 1, (px + 1) * image.width / w);
            int sy0 = py * image.height / h, sy1 = std::max(sy0 + 1, (py + 1) * image.height / h);
            long r = 0, gr = 0, b = 0, n = 0;
            int stepx = std::max(1, (sx1 - sx0) / 4), stepy = std::max(1, (sy1 - sy0) / 4);
            for (int y = sy0; y < sy1; y += stepy)
                for (int x = sx0; x < sx1; x += stepx) {
                    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
                    r += p[0], gr += p[1], b += p[2], ++n;
                }
            return Rgb{static_cast<int>(r / n), static_cast<int>(gr / n), static_cast<int>(b / n)};
        };
        for (int cy = 0; cy < h / 2; ++cy)
            for (int cx = 0; cx < w; ++cx) {
                Rgb top = sample(cx, 2 * cy), bottom = sample(cx, 2 * cy + 1);
                put(y0 + cy, x0 + cx, U'\u2580', colour(top, -1), colour(bottom, -1), A_NORMAL);
            }
        Timing t = timing(board);
        int mode = current_mode ? current_mode() : -1;
        char status[160];
        char mode_text[16];
        if (mode >= 0x100)
            std::snprintf(mode_text, sizeof mode_text, "%Xh", mode);
        else
            std::snprintf(mode_text, sizeof mode_text, "%02Xh", mode & 0xFF);
        std::snprintf(status, sizeof status, "%s %dx%d %s, %.1f kHz / %.0f Hz%s", mode_text,
                      g.width, g.height, colour_word(g.bpp), t.hfreq_khz, t.vfreq_hz,
                      t.interlaced ? " interlaced" : "");
        int white = colour({255, 255, 255}, 15), black = colour({0, 0, 0}, 0);
        for (int x = 0; x < cols; ++x) put(rows, x, U' ', black, white, A_NORMAL);
        for (int i = 0; status[i] && i < cols; ++i)
            put(rows, i, static_cast<unsigned char>(status[i]), black, white, A_NORMAL);
    }

    void draw() {
        Geometry g = geometry(machine.board());
        if (g.graphics)
            draw_graphics(g);
        else
            draw_text(g);
        wnoutrefresh(stdscr);
        doupdate();
        last_update = SteadyClock::now();
    }
};

Terminal::Terminal(Machine& machine, std::function<int()> current_mode)
    : impl_(std::make_unique<Impl>(machine, std::move(current_mode))) {
    std::setlocale(LC_ALL, "");
    set_escdelay(25);
    impl_->screen = newterm(nullptr, stdout, stdin);
    if (!impl_->screen) {
        std::fprintf(stderr, "z7x: this terminal cannot be used (TERM=%s)\n",
                     std::getenv("TERM") ? std::getenv("TERM") : "");
        std::exit(2);
    }
    set_term(impl_->screen);
    g_active = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        if (tigetflag(const_cast<char*>("RGB")) > 0 && COLORS >= 0x1000000)
            impl_->depth = ColourDepth::Direct;
        else if (COLORS >= 256)
            impl_->depth = ColourDepth::Xterm256;
        else if (COLORS >= 16)
            impl_->depth = ColourDepth::Ansi16;
        else
            impl_->depth = ColourDepth::Ansi8;
    }
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, restore_on_signal);
    g_previous_terminate = std::set_terminate([] {
        restore_terminal_now();
        if (g_previous_terminate) g_previous_terminate();
        std::abort();
    });
    std::atexit(restore_terminal_now);
    impl_->draw();
}

Terminal::~Terminal() {
    restore_terminal_now();
    if (impl_->screen) delscreen(impl_->screen);
}

void Terminal::redraw() {
    update(true);
}

void Terminal::update(bool force) {
    if (!force && SteadyClock::now() - impl_->last_update < kRedrawInterval) return;
    impl_->draw();
}

void Terminal::before_key(KeyRead) {
    update(true);
}
void Terminal::on_idle() {
    update(false);
}
void Terminal::on_timed_pause() {
    update(true);
}

std::optional<uint16_t> Terminal::next_key(bool wait) {
    update(!wait ? false : true);
    for (;;) {
        wtimeout(stdscr, wait ? 100 : 0);
        wint_t ch = 0;
        int kind = wget_wch(stdscr, &ch);
        if (kind == ERR) {
            if (!wait) return std::nullopt;
            continue;
        }
        std::optional<uint16_t> word;
        if (kind == KEY_CODE_YES) {
            switch (ch) {
                case KEY_RESIZE:
                    update(true);
                    continue;
                case KEY_UP:
                    word = key_word("Up");
                    break;
                case KEY_DOWN:
                    word = key_word("Down");
                    break;
                case KEY_LEFT:
                    word = key_word("Left");
                    break;
                case KEY_RIGHT:
                    word = key_word("Right");
                    break;
                case KEY_HOME:
                    word = key_word("Home");
                    break;
                case KEY_END:
                    word = key_word("End");
                    break;
                case KEY_PPAGE:
                    word = key_word("PgUp");
                    break;
                case KEY_NPAGE:
                    word = key_word("PgDn");
                    break;
                case KEY_ENTER:
                    word = key_word("Enter");
                    break;
                case KEY_BACKSPACE:
                    word = key_word("Backspace");
                    break;
                case KEY_A1:
                    word = key_word("KP7");
                    break;
                case KEY_A3:
                    word = key_word("KP9");
                    break;
                case KEY_B2:
                    word = key_word("KP5");
                    break;
                case KEY_C1:
                    word = key_word("KP1");
                    break;
                case KEY_C3:
                    word = key_word("KP3");
                    break;
                default:
                    if (ch >= KEY_F(1) && ch <= KEY_F(10)) {
                        char name[8];
                        std::snprintf(name, sizeof name, "F%d", static_cast<int>(ch - KEY_F(0)));
                        word = key_word(name);
                    }
                    break;
            }
        } else if (ch == 3) {
            // Ctrl+C ends the run like an exit of the program (status 130, as for SIGINT).
            restore_terminal_now();
            throw ProgramExit{130};
        } else if (ch == '\r' || ch == '\n') {
            word = key_word("Enter");
        } else if (ch == 27) {
            word = key_word("Esc");
        } else if (ch == '\t') {
            word = key_word("Tab");
        } else if (ch == 8 || ch == 127) {
            word = key_word("Backspace");
        } else if (ch == ' ') {
            word = key_word("Space");
        } else if (ch > ' ' && ch < 127) {
            word = key_word(std::string(1, static_cast<char>(ch)));
        } else if (ch >= 1 && ch <= 26) {
            // Ctrl+letter: the letter's scan code with the control character.
            if (auto letter = key_word(std::string(1, static_cast<char>('a' + ch - 1))))
                word = static_cast<uint16_t>((*letter & 0xFF00) | ch);
        }
        if (word) return word;
        if (!wait) return std::nullopt;
    }
}

}  // namespace z7x
