// A DOS program whose data cannot fit one 64 KB segment: its link must fail.
#include "platform/PLATFORM.h"

static unsigned char gTooBig[0x10000];

void Z7xMain(int argc, unsigned char** argv) {
    gTooBig[argc] = argv[0][0];
    PortOut(0x80, gTooBig[1]);
}
