// The runtime's formatted print against the host C library's, on the formats the program uses
// and their neighbours (flags, widths, precisions, lengths, truncation).
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/FORMAT.h"

namespace {

#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

template <typename... Args>
void ExpectLikeHost(size_t size, const char* format, Args... args) {
    char mine[256], host[256];
    std::memset(mine, '#', sizeof mine);
    std::memset(host, '#', sizeof host);
    int n_mine = StrPrintf(mine, size, format, args...);
    int n_host = std::snprintf(host, size, format, args...);
    EXPECT_EQ(n_mine, n_host) << format;
    EXPECT_EQ(std::string(mine, sizeof mine), std::string(host, sizeof host)) << format;
}

struct IntCase {
    const char* format;
    int value;
};
struct LongCase {
    const char* format;
    long value;
};
struct TextCase {
    const char* format;
    const char* text;
};

TEST(Format, NumbersLikeTheHost) {
    const IntCase cases[] = {
        {"%d", 0},         {"%d", 5},       {"%d", -5},       {"%d", 32767},     {"%d", -32768},
        {"%d", INT_MIN},   {"%d", INT_MAX}, {"%i", -17},      {"%u", -1},        {"%u", 65535},
        {"%x", 0},         {"%x", 255},     {"%x", 0xFFFF},   {"%x", -1},        {"%X", 0x1AB},
        {"%03x", 5},       {"%03x", 0x1ab}, {"%03x", 0x1234}, {"%5d|", 42},      {"%-5d|", 42},
        {"%05d", -42},     {"%-05d|", 42},  {"%+d", 42},      {"%+d", -42},      {"% d", 42},
        {"% d", -42},      {"%+ d", 1},     {"%#x", 0x2f},    {"%#X", 0x2f},     {"%#x", 0},
        {"%#o", 8},        {"%#o", 0},      {"%o", 511},      {"%.3d", 7},       {"%.3d", -7},
        {"%.0d|", 0},      {"%5.3d|", 7},   {"%05.3d|", 7},   {"%-8.4x|", 0xab}, {"%hd", 70000},
        {"%hu", -1},       {"%hhx", 0x1ff}, {"%hhd", 200},    {"%c", 'A'},       {"%3c|", 'A'},
        {"%-3c|", 'A'},    {"100%% %d", 1}, {"%d%%", 50},     {"%10x|", 0xbeef}, {"%-10X|", 0xbeef},
        {"%010x", 0xbeef},
    };
    for (const IntCase& c : cases) ExpectLikeHost(sizeof(char[256]), c.format, c.value);
    const LongCase longs[] = {
        {"%ld", 100000L},     {"%ld", -100000L}, {"%lx", 0x12345678L},
        {"%lu", 4000000000L}, {"%ld", LONG_MIN}, {"%zu", 12L},
    };
    for (const LongCase& c : longs) ExpectLikeHost(256, c.format, c.value);
    // Widths and precisions from the arguments.
    ExpectLikeHost(256, "%*d|", 6, 42);
    ExpectLikeHost(256, "%*d|", -6, 42);
    ExpectLikeHost(256, "%.*d|", 4, 42);
    ExpectLikeHost(256, "%*.*s|", 8, 3, "abcdef");
}

TEST(Format, TextLikeTheHost) {
    const TextCase cases[] = {
        {"%s", ""},
        {"%s", "Mode"},
        {"%-4s|", "12"},
        {"%-4s|", "12345"},
        {"%-9s|", "640x480"},
        {"%9s|", "640x480"},
        {"%.3s|", "abcdef"},
        {"%10.2s|", "abc"},
        {"%-10.2s|", "abc"},
        {"%.0s|", "abc"},
        {"%s%%", "50"},
        {"[%s]", "a%d"},
        {"%s\n", "Open autoexec.bat error!"},
    };
    for (const TextCase& c : cases) ExpectLikeHost(256, c.format, c.text);
}

TEST(Format, TheProgramsOwnFormats) {
    ExpectLikeHost(256, "       Mode %Xh Graphic %dx%d %s colors.", 0x101u, 640, 480, "256");
    ExpectLikeHost(256, " %d,%d,%d,%d,%d", 60, 72, 75, 85, 10);
    ExpectLikeHost(256, "Mode %-4sResolution %-9sColor %-5sMemory %s", "12h", "640x480", "16",
                   "256K");
    ExpectLikeHost(256, "Mode %-5sResolution %-11sColor %-7sMemory %s", "101h", "1280x1024",
                   "16.8M", "4M");
    ExpectLikeHost(256, "Mode %s ", "5Ch");
    ExpectLikeHost(256, "Z7710_%03x_%s_CRTC", 0x5cu, "08");
    ExpectLikeHost(256, "Z7730_%03x_CRTC", 0x101u);
    ExpectLikeHost(256, "%x", 0xbeefu);
    ExpectLikeHost(256, "%X", 0x11au);
}

TEST(Format, TruncatesLikeTheHostAndTellsTheWholeLength) {
    for (size_t size : {0, 1, 2, 5, 11, 12, 13}) {
        SCOPED_TRACE(size);
        ExpectLikeHost(size, "Mode %Xh %s", 0x101u, "Graphic");
        ExpectLikeHost(size, "%05d|%-4s|", -42, "ab");
    }
}

TEST(Format, UnknownConversionsStandAsWritten) {
    // Not something the host agrees on; the runtime keeps the text so nothing is lost.
    const char* const formats[] = {"a%qb", "end%"};
    for (const char* format : formats) {
        char out[32];
        EXPECT_EQ(StrPrintf(out, sizeof out, format, 0), 4) << format;
        EXPECT_STREQ(out, format);
    }
}

}  // namespace
