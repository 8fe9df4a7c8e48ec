// What runs between DOS handing over and the program's entry point, and after it returns:
// the memory block is cut down to what the program uses, the static objects are constructed,
// the command line is read, the program runs, and it ends through DOS with status 0.
#include "platform/dos/STARTUP.h"

#include "platform/PLATFORM.h"
#include "platform/dos/COMMANDLINE.h"

// From the linker script: the constructor table, and the paragraphs from the PSP to the top of
// the stack (the whole program in memory).
typedef void (*CONSTRUCTOR)(void);
extern "C" CONSTRUCTOR __init_array_start[], __init_array_end[];
extern "C" char __program_paragraphs[];

static DOSCOMMANDLINE gCommandLine;

// Exit through INT 21h AH = 4Ch with the status in AL.
[[noreturn]] static void Terminate(uint8_t status) {
    for (;;) {
        INTREGS regs = {};
        regs.ax = RegMake(0x4C, status);
        CallInterrupt(0x21, &regs);
    }
}

// Called from START.S with the PSP segment on the stack.
extern "C" [[noreturn]] __attribute__((regparm(0))) void DosStart(uint32_t psp) {
    // DOS gave the program the largest free block; give back all but the program itself, so
    // that the run-time library can allocate conventional memory (INT 21h AH = 48h). When the
    // block cannot be resized, those allocations fail and the program reports it.
    INTREGS regs = {};
    regs.ax = 0x4A00;
    regs.es = (uint16_t)psp;
    regs.bx = (uint16_t)(uintptr_t)__program_paragraphs;
    CallInterrupt(0x21, &regs);

    for (CONSTRUCTOR* constructor = __init_array_start; constructor < __init_array_end;
         constructor++)
        (*constructor)();

    ReadCommandLine((uint16_t)psp, &gCommandLine);
    DosMain(gCommandLine.argc, gCommandLine.argv);
    Terminate(0);
}
