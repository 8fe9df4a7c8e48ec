// Calls into DOS (interrupt 21h) and the transfer buffer through which data goes that DOS takes
// by address: file names, read and write buffers, text for standard output. The buffer lies in
// conventional memory, obtained from DOS (function 48h) at first use, so that DOS finds the data
// in both targets (on the host the program's own memory lies outside the PC's megabyte).
#ifndef Z7X_RUNTIME_DOSCALL_H
#define Z7X_RUNTIME_DOSCALL_H

#include <stdint.h>

#include "platform/PLATFORM.h"

enum {
    TRANSFER_BYTES = 4096,  // a multiple of 16: DOS hands out paragraphs
    DOS_NAME_BYTES = 128,   // the longest DOS path with its terminator
    // DOS error codes the runtime tests for (AX with the carry flag set).
    DOSERR_FILE_NOT_FOUND = 2,
    DOSERR_PATH_NOT_FOUND = 3,
    DOSERR_ACCESS_DENIED = 5,
    DOSERR_INSUFFICIENT_MEMORY = 8,
    DOSERR_DISK_FULL = 0x27  // what the runtime reports for a write DOS cut short
};

// The segment of the transfer buffer (offset 0), or 0 when DOS has no memory to give.
uint16_t TransferSegment(void);

// Interrupt 21h with the registers as given; returns 0, or the DOS error code when the carry
// flag came back set.
int DosCall(INTREGS* regs);

// Puts a DOS name, zero-terminated, into the transfer buffer at offset; 0 when done, else the DOS
// error code (no buffer, or a name too long for DOS).
int PutName(uint16_t offset, const char* name);

// Ends the program at once with that exit status (function 4Ch).
[[noreturn]] void DosExit(int status);

// Forgets the transfer buffer: a new run on a new PC asks DOS again.
void ResetDosCalls(void);

#endif
