// A DOS program whose data and stack cannot fit one 64 KB segment: its link must fail. The
// array alone fits, so that every offset the compiler writes does, and the refusal is the link's.
#include "platform/PLATFORM.h"
#include "platform/dos/STARTUP.h"

static unsigned char gTooBig[0xF000];

void DosMain(int argc, unsigned char** argv) {
    gTooBig[argc] = argv[0][0];
    PortOut(0x80, gTooBig[1]);
}
