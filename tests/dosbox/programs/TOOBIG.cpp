// A DOS program whose data cannot fit one 64 KB segment: its link must fail.
#include "platform/PLATFORM.h"
#include "platform/dos/STARTUP.h"

static unsigned char gTooBig[0x10000];

void DosMain(int argc, unsigned char** argv) {
    gTooBig[argc] = argv[0][0];
    PortOut(0x80, gTooBig[1]);
}
