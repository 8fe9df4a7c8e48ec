// The terminal front end on ncurses. See Terminal.h.
#include "frontend/Terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "frontend/Cp437.h"
#include "frontend/KeyScript.h"
#include "frontend/PageRows.h"
#include "frontend/Pacing.h"
#include "frontend/Quote.h"
#include "frontend/ScreenRecord.h"
#include "frontend/TerminalColours.h"
#include "frontend/WakePipe.h"
#include "machine/display/Display.h"
#include "machine/display/DisplayDecode.h"
#include "platform/host/HostBinding.h"

namespace z7x {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How often the view is redrawn at most while the program polls or waits out a delay.
constexpr auto kRedrawInterval = std::chrono::milliseconds(40);
// How often the keyboard is looked at for Ctrl+C while the program works without waiting.
constexpr auto kInputInterval = std::chrono::milliseconds(20);

// Code page 437 glyphs that a terminal without UTF-8 shows from its line-drawing set (the
// letter is the VT100 alternate character; ncurses substitutes ASCII where the terminal has no
// such set), or as a plain ASCII character.
struct StandIn {
    char32_t glyph;
    char ch;
    bool line_drawing;
};
constexpr StandIn kStandIns[] = {
    {U'┌', 'l', true},  {U'╔', 'l', true},  {U'╓', 'l', true},       {U'╒', 'l', true},
    {U'┐', 'k', true},  {U'╗', 'k', true},  {U'╖', 'k', true},       {U'╕', 'k', true},
    {U'└', 'm', true},  {U'╚', 'm', true},  {U'╙', 'm', true},       {U'╘', 'm', true},
    {U'┘', 'j', true},  {U'╝', 'j', true},  {U'╜', 'j', true},       {U'╛', 'j', true},
    {U'─', 'q', true},  {U'═', 'q', true},  {U'│', 'x', true},       {U'║', 'x', true},
    {U'├', 't', true},  {U'╠', 't', true},  {U'╞', 't', true},       {U'╟', 't', true},
    {U'┤', 'u', true},  {U'╣', 'u', true},  {U'╡', 'u', true},       {U'╢', 'u', true},
    {U'┬', 'w', true},  {U'╦', 'w', true},  {U'╤', 'w', true},       {U'╥', 'w', true},
    {U'┴', 'v', true},  {U'╩', 'v', true},  {U'╧', 'v', true},       {U'╨', 'v', true},
    {U'┼', 'n', true},  {U'╬', 'n', true},  {U'╪', 'n', true},       {U'╫', 'n', true},
    {U'░', 'a', true},  {U'▒', 'a', true},  {U'▓', 'a', true},       {U'█', '0', true},
    {U'°', 'f', true},  {U'±', 'g', true},  {U'≤', 'y', true},       {U'≥', 'z', true},
    {U'π', '{', true},  {U'£', '}', true},  {U'·', '~', true},       {U'∙', '~', true},
    {U'↑', '-', true},  {U'↓', '.', true},  {U'←', ',', true},       {U'→', '+', true},
    {U'▄', '_', false}, {U'▀', '"', false}, {U'▌', '[', false},      {U'▐', ']', false},
    {U'■', '#', false}, {U'•', '*', false}, {U'►', '>', false},      {U'◄', '<', false},
    {U'▲', '^', false}, {U'▼', 'v', false}, {U'\u00A0', ' ', false}, {U'☺', 'o', false},
    {U'☻', 'o', false}, {U'♥', '*', false}, {U'♦', '*', false},      {U'♣', '*', false},
    {U'♠', '*', false}, {U'○', 'o', false}, {U'◘', '#', false},      {U'◙', '#', false},
};

// A terminal with fewer rows than the text page shows what it can of it down to this many rows
// (a fifth of the page short); below that it asks to be made larger.
int min_rows(int page_rows) {
    return page_rows - page_rows / 5;
}

// Without colours a graphics picture is shown as characters of growing density.
constexpr char kDensity[] = " .:-=+*#%@";

// Terminal keys that have a key-script name.
struct NamedKey {
    int code;
    const char* name;
};
constexpr NamedKey kNamedKeys[] = {
    {KEY_UP, "Up"},       {KEY_DOWN, "Down"},
    {KEY_LEFT, "Left"},   {KEY_RIGHT, "Right"},
    {KEY_HOME, "Home"},   {KEY_END, "End"},
    {KEY_PPAGE, "PgUp"},  {KEY_NPAGE, "PgDn"},
    {KEY_ENTER, "Enter"}, {KEY_BACKSPACE, "Backspace"},
    {KEY_A1, "KP7"},      {KEY_A3, "KP9"},
    {KEY_B2, "KP5"},      {KEY_C1, "KP1"},
    {KEY_C3, "KP3"},
};

std::atomic<bool> g_active{false};
std::terminate_handler g_previous_terminate = nullptr;

void restore_on_signal(int sig) {
    restore_terminal_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Ctrl+C (SIGINT) asks the run to end: the next wait, clock read or key poll of the program ends
// it in order (records and state written). A second one, while the program computes without
// waiting, ends the process at once.
std::atomic<bool> g_interrupted{false};

void on_interrupt(int sig) {
    if (g_interrupted.exchange(true)) restore_on_signal(sig);
    wake_from_signal();
}

// A change of the window's size: curses' own handler notes it (the next key read gives
// KEY_RESIZE), and the wait in progress ends so that the view is drawn anew at once.
struct sigaction g_curses_winch {};

void on_window_change(int sig) {
    if (!(g_curses_winch.sa_flags & SA_SIGINFO) && g_curses_winch.sa_handler != SIG_DFL &&
        g_curses_winch.sa_handler != SIG_IGN)
        g_curses_winch.sa_handler(sig);
    wake_from_signal();
}

// Ends the run when Ctrl+C was pressed: like an exit of the program, status 130 as for SIGINT.
void end_if_interrupted() {
    if (!g_interrupted) return;
    restore_terminal_now();
    throw ProgramExit{130};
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

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Why this terminal cannot show the screens, or empty when it can. Looks the terminal type up
// without touching the terminal.
std::string terminal_problem() {
    const std::string term = env("TERM");
    if (term.empty())
        return "TERM is not set, so z7x cannot tell how to draw on this terminal; set it to "
               "the terminal's type (TERM=xterm-256color, for example) or run with --keys";
    int err = 0;
    if (setupterm(term.c_str(), STDOUT_FILENO, &err) != OK) {
        if (err == -1)
            return "no terminal descriptions (terminfo) are installed, so z7x cannot draw on "
                   "TERM=" +
                   shown(term, 40) + "; install ncurses-base or run with --keys";
        return "the terminal type TERM=" + shown(term, 40) +
               " is unknown here (no terminfo entry); set TERM to a known type "
               "(xterm-256color, vt100) or run with --keys";
    }
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool hardcopy = tigetflag(const_cast<char*>("hc")) > 0;
    del_curterm(cur_term);
    if (hardcopy || cup == nullptr || cup == reinterpret_cast<char*>(-1))
        return "this terminal (TERM=" + shown(term, 40) +
               ") cannot move its cursor, so z7x cannot show its screens here; run with --keys "
               "for a run without a screen";
    return "";
}

// With COLORTERM=truecolor or 24bit the terminal takes direct colours even when its own
// description does not say so: the same family's "-direct" description says how to send them.
SCREEN* open_screen() {
    const std::string colorterm = env("COLORTERM");
    if (colorterm == "truecolor" || colorterm == "24bit") {
        int err = 0;
        const std::string term = env("TERM");
        bool direct = false;
        if (setupterm(term.c_str(), STDOUT_FILENO, &err) == OK) {
            direct = tigetflag(const_cast<char*>("RGB")) > 0 ||
                     tigetnum(const_cast<char*>("colors")) >= 0x1000000;
            del_curterm(cur_term);
        }
        if (!direct) {
            const std::string family = term.substr(0, term.find('-'));
            for (const std::string& name : {family + "-direct", std::string("xterm-direct")}) {
                if (setupterm(name.c_str(), STDOUT_FILENO, &err) != OK) continue;
                del_curterm(cur_term);
                if (SCREEN* s = newterm(name.c_str(), stdout, stdin)) return s;
            }
        }
    }
    return newterm(nullptr, stdout, stdin);
}

}  // namespace

void restore_terminal_now() {
    if (g_active.exchange(false)) endwin();
}

struct Terminal::Impl {
    Machine& machine;
    std::function<int()> current_mode;
    SCREEN* screen = nullptr;
    ColourDepth depth = ColourDepth::None;
    bool utf8 = true;
    SteadyClock::time_point last_update{}, last_input{};
    Pacing pacing{machine};
    std::deque<uint16_t> pending;  // keys typed while the program was busy

    // Where the picture sat in the scan when its mode came up: the terminal picture moves by
    // as much as the sync positions move from there.
    struct Signature {
        bool graphics;
        int width, height, htotal, vtotal, hdisplay, vdisplay;
        bool operator==(const Signature&) const = default;
    };
    std::optional<Signature> signature;
    int home_h = 0, home_v = 0;

    Impl(Machine& m, std::function<int()> mode) : machine(m), current_mode(std::move(mode)) {}

    // ---- Colours and glyphs -------------------------------------------------------------

    // The paint of a foreground on a background (see TerminalColours.h) in this terminal's
    // colours.
    Paint paint(int fg_vga, int bg_vga, Rgb fg, Rgb bg) const {
        return paint_for(depth, fg_vga, bg_vga, fg, bg);
    }

    void put(int y, int x, char32_t glyph, const Paint& p, attr_t extra = A_NORMAL) {
        if (y < 0 || x < 0 || y >= LINES || x >= COLS) return;
        wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
        attr_t attrs = extra | (p.bold ? A_BOLD : A_NORMAL) | (p.reverse ? A_REVERSE : A_NORMAL);
        if (!utf8 && glyph >= 0x80) {
            text[0] = L'?';
            for (const StandIn& s : kStandIns)
                if (s.glyph == glyph) {
                    text[0] = static_cast<wchar_t>(s.ch);
                    if (s.line_drawing) attrs |= A_ALTCHARSET;
                    break;
                }
        }
        int pair = 0;
        if (depth != ColourDepth::None) {
            pair = alloc_pair(p.fg, p.bg);
            if (pair < 0) {
                reset_color_pairs();
                pair = alloc_pair(p.fg, p.bg);
            }
            if (pair < 0) pair = 0;
        }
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

    // ---- Where the picture sits ---------------------------------------------------------

    // How far the picture has moved from where its mode put it, in its own pixels.
    std::pair<double, double> moved(const Geometry& g) {
        const display::Scan s = display::decode(machine.board());
        const Signature now{g.graphics, g.width,    g.height,  s.htotal,
                            s.vtotal,   s.hdisplay, s.vdisplay};
        // The picture begins this far after the leading edge of the sync pulse.
        const int h = s.htotal - s.hsync_start, v = s.vtotal - s.vsync_start;
        if (!signature || !(*signature == now)) {
            signature = now;
            home_h = h;
            home_v = v;
        }
        if (s.hdisplay <= 0 || s.vdisplay <= 0) return {0, 0};
        return {static_cast<double>(h - home_h) * g.width / s.hdisplay,
                static_cast<double>(v - home_v) * g.height / s.vdisplay};
    }

    void status_line(int row, const Geometry& g, bool text) {
        Timing t = timing(machine.board());
        int mode = current_mode ? current_mode() : -1;
        char mode_text[16];
        if (mode >= 0x100)
            std::snprintf(mode_text, sizeof mode_text, "%Xh", mode);
        else
            std::snprintf(mode_text, sizeof mode_text, "%02Xh", mode & 0xFF);
        char what[48];
        if (text)
            std::snprintf(what, sizeof what, "text %dx%d", g.text_cols, g.text_rows);
        else
            std::snprintf(what, sizeof what, "%dx%d %s", g.width, g.height, colour_word(g.bpp));
        char status[160];
        std::snprintf(status, sizeof status, "%s %s, %.2f kHz / %.2f Hz%s", mode_text, what,
                      t.hfreq_khz, t.vfreq_hz, t.interlaced ? " interlaced" : "");
        const Paint p = paint(0, 15, {0, 0, 0}, {255, 255, 255});
        for (int x = 0; x < COLS; ++x)
            put(row, x, x < static_cast<int>(std::strlen(status)) ? status[x] : ' ', p);
    }

    // ---- Drawing ------------------------------------------------------------------------

    void draw_text(const Geometry& g) {
        TextPage page = text_page(machine.board());
        if (page.cols > COLS || LINES < min_rows(page.rows)) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "Z7x shows this mode in %d x %d characters; this terminal has %d x %d. "
                          "Please make it larger.",
                          page.cols, page.rows, COLS, LINES);
            message(text);
            return;
        }
        werase(stdscr);
        // A 40-column page fills the width: every character two cells wide.
        const int cw = (page.cols <= 40 && 2 * page.cols <= COLS) ? 2 : 1;
        const bool fits = LINES >= page.rows;
        const bool status = LINES > page.rows;
        const auto [mx, my] = moved(g);
        const int rows_free = LINES - (status ? 1 : 0);
        // A shorter terminal shows the rows that hold something; the picture's vertical
        // movement has no room to show there.
        const PageRows view = page_rows(page, rows_free, bios_video(machine).cursor_row - 1);
        const int shown = static_cast<int>(view.rows.size());
        const int x0 = (COLS - page.cols * cw) / 2 +
                       static_cast<int>(std::lround(mx * page.cols * cw / std::max(1, g.width)));
        const int y0 =
            (rows_free - shown) / 2 +
            (fits ? static_cast<int>(std::lround(my * page.rows / std::max(1, g.height))) : 0);
        bool blink_enabled = machine.board().reg(RegBlock::Attr, 0x10) & 0x08;
        std::array<Paint, 256> paints{};
        std::array<bool, 256> painted{};
        for (int y = 0; y < shown; ++y) {
            if (y0 + y >= rows_free) break;
            const int row = view.rows[y];
            for (int col = 0; col < page.cols; ++col) {
                size_t i = static_cast<size_t>(row) * page.cols + col;
                const uint8_t a = page.attrs[i];
                const attr_t blink = (blink_enabled && (a & 0x80)) ? A_BLINK : A_NORMAL;
                // A page has few attributes: each is painted once a frame.
                if (!painted[a]) {
                    const int fg = a & 0x0F, bg = (a >> 4) & (blink_enabled ? 0x07 : 0x0F);
                    paints[a] =
                        paint(fg, bg, text_rgb(machine.board(), fg), text_rgb(machine.board(), bg));
                    painted[a] = true;
                }
                const Paint& p = paints[a];
                const char32_t glyph = cp437_to_unicode(page.chars[i]);
                put(y0 + y, x0 + col * cw, glyph, p, blink);
                if (cw == 2) put(y0 + y, x0 + col * cw + 1, U' ', p);
            }
        }
        // Rows left out are marked at the right end of the edge they lie beyond.
        const Paint mark = paint(0, 15, {0, 0, 0}, {255, 255, 255});
        const int right = x0 + page.cols * cw - 1;
        if (view.hidden_above) put(y0, right, U'▲', mark);
        if (view.hidden_below) put(y0 + shown - 1, right, U'▼', mark);
        if (status) status_line(LINES - 1, g, true);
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
        // Fit the picture into cols x (2 * rows) half-cell pixels, keeping its proportions
        // (a terminal cell is about twice as high as wide).
        double scale = std::min(static_cast<double>(cols) / image.width,
                                static_cast<double>(2 * rows) / image.height);
        int w = std::max(1, static_cast<int>(image.width * scale));
        int h = std::max(2, static_cast<int>(image.height * scale)) & ~1;
        const auto [mx, my] = moved(g);
        int x0 = (cols - w) / 2 + static_cast<int>(std::lround(mx * scale));
        int y0 = (rows - h / 2) / 2 + static_cast<int>(std::lround(my * scale / 2));
        auto sample = [&](int px, int py, int ph) {
            // Average of the source pixels that this terminal pixel covers.
            int sx0 = px * image.width / w, sx1 = std::max(sx0 + 1, (px + 1) * image.width / w);
            int sy0 = py * image.height / ph, sy1 = std::max(sy0 + 1, (py + 1) * image.height / ph);
            long r = 0, gr = 0, b = 0, n = 0;
            int stepx = std::max(1, (sx1 - sx0) / 4), stepy = std::max(1, (sy1 - sy0) / 4);
            for (int y = sy0; y < sy1; y += stepy)
                for (int x = sx0; x < sx1; x += stepx) {
                    const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
                    r += p[0], gr += p[1], b += p[2], ++n;
                }
            return Rgb{static_cast<int>(r / n), static_cast<int>(gr / n), static_cast<int>(b / n)};
        };
        for (int cy = 0; cy < h / 2; ++cy) {
            if (y0 + cy >= rows) break;
            for (int cx = 0; cx < w; ++cx) {
                if (depth == ColourDepth::None) {
                    // One character a cell, its density the brightness there.
                    int l = luminance(sample(cx, cy, h / 2));
                    put(y0 + cy, x0 + cx, kDensity[l * (sizeof kDensity - 2) / 255], Paint{});
                } else if (!utf8) {
                    // Without the half block: one colour a cell.
                    Rgb c = sample(cx, cy, h / 2);
                    put(y0 + cy, x0 + cx, U' ', paint(-1, -1, c, c));
                } else {
                    Rgb top = sample(cx, 2 * cy, h), bottom = sample(cx, 2 * cy + 1, h);
                    put(y0 + cy, x0 + cx, U'\u2580', paint(-1, -1, top, bottom));
                }
            }
        }
        status_line(rows, g, false);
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

    // ---- Keys ---------------------------------------------------------------------------

    // The key word of what the terminal sent; nullopt for nothing the PC has a key for.
    std::optional<uint16_t> key_of(int kind, wint_t ch) {
        if (kind == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                draw();
                return std::nullopt;
            }
            for (const NamedKey& k : kNamedKeys)
                if (static_cast<int>(ch) == k.code) return key_word(k.name);
            if (ch >= KEY_F(1) && ch <= KEY_F(10))
                return key_word("F" + std::to_string(static_cast<int>(ch - KEY_F(0))));
            return std::nullopt;
        }
        if (ch == 3) {
            // Ctrl+C as a character (the terminal sends no signal for it).
            g_interrupted = true;
            end_if_interrupted();
        }
        if (ch == '\r' || ch == '\n') return key_word("Enter");
        if (ch == 27) return key_word("Esc");
        if (ch == '\t') return key_word("Tab");
        if (ch == 8 || ch == 127) return key_word("Backspace");
        if (ch == ' ') return key_word("Space");
        if (ch > ' ' && ch < 127) return key_word(std::string(1, static_cast<char>(ch)));
        if (ch >= 1 && ch <= 26) {
            // Ctrl+letter: the letter's scan code with the control character.
            if (auto letter = key_word(std::string(1, static_cast<char>('a' + ch - 1))))
                return static_cast<uint16_t>((*letter & 0xFF00) | ch);
        }
        return std::nullopt;
    }

    // Takes what the terminal has sent into `pending`, waiting up to `timeout_ms` (-1: until
    // something comes) for the first of it. The wait blocks: a key, Ctrl+C, a change of the
    // window's size or the timeout ends it.
    void read_input(int timeout_ms) {
        end_if_interrupted();
        last_input = SteadyClock::now();
        if (timeout_ms != 0) {
            const Woke woke = wait_for_input(STDIN_FILENO, timeout_ms);
            end_if_interrupted();
            // The terminal is gone: as when it hangs up with a signal.
            if (woke == Woke::HangUp) std::raise(SIGHUP);
        }
        wtimeout(stdscr, 0);
        for (;;) {
            wint_t ch = 0;
            int kind = wget_wch(stdscr, &ch);
            end_if_interrupted();
            if (kind == ERR) return;
            if (auto key = key_of(kind, ch)) pending.push_back(*key);
        }
    }

    std::optional<uint16_t> take_pending() {
        if (pending.empty()) return std::nullopt;
        uint16_t key = pending.front();
        pending.pop_front();
        return key;
    }
};

Terminal::Terminal(Machine& machine, std::function<int()> current_mode)
    : impl_(std::make_unique<Impl>(machine, std::move(current_mode))) {
    std::setlocale(LC_ALL, "");
    if (std::string problem = terminal_problem(); !problem.empty()) throw TerminalUnusable{problem};
    impl_->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    set_escdelay(25);
    impl_->screen = open_screen();
    if (!impl_->screen)
        throw TerminalUnusable{"this terminal (TERM=" + shown(env("TERM"), 40) +
                               ") cannot be used"};
    set_term(impl_->screen);
    g_active = true;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    // Raw input but for Ctrl+C, which stays a signal so that it ends the run whatever the
    // program is doing; Ctrl+\ and Ctrl+Z are plain keys.
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_lflag |= ISIG;
        modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        modes.c_cc[VSUSP] = _POSIX_VDISABLE;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
    }
    if (has_colors() && start_color() == OK)
        impl_->depth = colour_depth(COLORS, tigetflag(const_cast<char*>("RGB")) > 0);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, restore_on_signal);
    open_wake_pipe();
    std::signal(SIGINT, on_interrupt);
    struct sigaction winch {};
    winch.sa_handler = on_window_change;
    sigemptyset(&winch.sa_mask);
    winch.sa_flags = SA_RESTART;
    if (sigaction(SIGWINCH, nullptr, &g_curses_winch) == 0 &&
        g_curses_winch.sa_handler != on_window_change)
        sigaction(SIGWINCH, &winch, nullptr);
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
    if (g_curses_winch.sa_handler != SIG_DFL) sigaction(SIGWINCH, &g_curses_winch, nullptr);
    if (impl_->screen) delscreen(impl_->screen);
}

void Terminal::finish(bool show_console) {
    if (!g_active) return;
    restore_terminal_now();
    if (!show_console) return;
    const Board& board = impl_->machine.board();
    if (geometry(board).graphics) return;
    const TextPage page = text_page(board);
    // The cursor is where the DOS prompt comes: the lines above it, and its own line before it.
    const BiosVideo bios = bios_video(impl_->machine);
    const int cursor_row = bios.cursor_row - 1, cursor_col = bios.cursor_col - 1;
    const int rows = std::min(page.rows, cursor_row + 1);
    std::string out;
    for (int row = 0; row < rows; ++row) {
        const int cols = row == cursor_row ? std::min(page.cols, cursor_col) : page.cols;
        std::string line;
        for (int col = 0; col < cols; ++col) {
            const char32_t glyph =
                cp437_to_unicode(page.chars[static_cast<size_t>(row) * page.cols + col]);
            if (impl_->utf8 || glyph < 0x80)
                append_utf8(line, glyph);
            else
                line += '?';
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (row < cursor_row || !line.empty()) out += line + '\n';
    }
    // Blank lines at the top (a cleared screen) are not worth keeping.
    const size_t first = out.find_first_not_of('\n');
    if (first != std::string::npos) std::fputs(out.c_str() + first, stdout);
    std::fflush(stdout);
}

void Terminal::redraw() {
    update(true);
}

void Terminal::update(bool force) {
    if (!g_active) return;
    if (!force && SteadyClock::now() - impl_->last_update < kRedrawInterval) return;
    impl_->draw();
}

void Terminal::before_key(KeyRead) {
    end_if_interrupted();
    update(true);
}

void Terminal::on_idle() {
    if (!g_active) return;
    end_if_interrupted();
    update(false);
    if (int ms = impl_->pacing.sleep_ms()) {
        // The program spins: sleep until the next tick, or until a key comes.
        if (impl_->pending.empty()) impl_->read_input(ms);
    } else if (SteadyClock::now() - impl_->last_input >= kInputInterval) {
        impl_->read_input(0);
    }
    impl_->pacing.woke();
}

void Terminal::on_timed_pause() {
    end_if_interrupted();
    update(true);
}

std::optional<uint16_t> Terminal::next_key(bool wait) {
    update(wait);
    if (auto key = impl_->take_pending()) return key;
    if (!wait) {
        if (SteadyClock::now() - impl_->last_input >= kInputInterval) impl_->read_input(0);
        return impl_->take_pending();
    }
    while (impl_->pending.empty()) impl_->read_input(-1);
    return impl_->take_pending();
}

}  // namespace z7x
