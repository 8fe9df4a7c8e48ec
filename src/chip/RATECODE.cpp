#include "chip/RATECODE.h"

#include "chip/REGISTERS.h"

const REFRESHFIELD RefreshField[REFRESH_RESOLUTIONS] = {
    {GC_REFRESH, 4, 0xCF, 4},   // 640x480
    {GC_REFRESH, 2, 0xF3, 3},   // 800x600
    {GC_REFRESH, 0, 0xFC, 2},   // 1024x768
    {GC_REFRESH, 6, 0x3F, 5},   // 1280x1024
    {GC_REFRESH2, 0, 0xFC, 6},  // 1600x1200
};
