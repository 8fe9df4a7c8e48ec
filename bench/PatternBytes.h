// The graphics and text mode tests of an automatic run, each with the bytes of video memory its
// pattern writes, for the benchmarks that compare a run with the memory work it does.
#pragma once

#include "modetest/MODETEST.h"

namespace {

// Bytes of video memory each pattern writes (characters count two bytes, character and
// attribute), from the geometry of its record.
struct TESTBYTES {
    void (*test)(Window*, int);
    long bytes;
};
const TESTBYTES kTests[] = {
    {TestMode0, 2 * 8 * 5 * 20},     {TestMode1, 2 * 8 * 5 * 20},
    {TestMode2, 2 * 8 * 10 * 20},    {TestMode3, 2 * 8 * 10 * 20},
    {TestMode4, 170 * 80},           {TestMode5, 170 * 80},
    {TestMode6, 170 * 80},           {TestMode7, 2 * 8 * 10 * 20},
    {TestModeD, 170 * 32},           {TestModeE, 170 * 64},
    {TestModeF, 300 * 80},           {TestMode10, 300 * 64},
    {TestMode11, 400 * 80},          {TestMode12, 400 * 64},
    {TestMode13, 160 * 320},         {TestMode50, 2 * 8 * 16 * 20},
    {TestMode51, 2 * 8 * 16 * 20},   {TestMode52, 2 * 8 * 16 * 44},
    {TestMode101, 400L * 640},       {TestMode102, 520L * 96},
    {TestMode103, 480L * 800},       {TestMode104, 688L * 128},
    {TestMode105, 640L * 1024},      {TestMode107, 960L * 1280},
    {TestMode110, 480L * 640 * 2},   {TestMode111, 480L * 640 * 2},
    {TestMode112, 480L * 682 * 3},   {TestMode113, 600L * 800 * 2},
    {TestMode114, 600L * 800 * 2},   {TestMode115, 600L * 800 * 3},
    {TestMode116, 768L * 1024 * 2},  {TestMode117, 768L * 1024 * 2},
    {TestMode118, 768L * 1024 * 3},  {TestMode119, 1024L * 1280 * 2},
    {TestMode11A, 1024L * 1280 * 2}, {TestMode120, 960L * 1600},
};

long TotalBytes() {
    long total = 0;
    for (const TESTBYTES& t : kTests) total += t.bytes;
    return total;
}

}  // namespace
