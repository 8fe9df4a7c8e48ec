// Where the chip keeps each resolution's refresh-rate code: a 2-bit field in the extended
// graphics-controller register 13h or 28h and, on the Z7730, a third bit in 28h bits 2-6. The
// refresh menus write and read the fields; the timing tables are chosen by the code they hold.
#ifndef Z7X_RATECODE_H
#define Z7X_RATECODE_H

#include <stdint.h>

// Resolution order everywhere: menus, listing columns, command-line digits, the table below.
enum {
    REFRESH_640x480 = 0,
    REFRESH_800x600 = 1,
    REFRESH_1024x768 = 2,
    REFRESH_1280x1024 = 3,
    REFRESH_1600x1200 = 4,
    REFRESH_RESOLUTIONS = 5
};

// One resolution's field: register index, position of the field's low bit, what a write keeps
// of the register's other bits, and the position of the Z7730's third bit in register 28h.
struct REFRESHFIELD {
    uint8_t Index;
    uint8_t Shift;
    uint8_t KeepMask;
    uint8_t ThirdBit;
};
extern const REFRESHFIELD RefreshField[REFRESH_RESOLUTIONS];

#endif
