// A DOS program that reports what the start-up code and the platform primitives gave it, one
// line each, on standard output: the DOSBox tests compare the lines with what DOS must give.
// It uses nothing but the primitives of PLATFORM.h, so it runs before the rest does.
#include "platform/PLATFORM.h"
#include "platform/dos/STARTUP.h"

namespace {

uint16_t gBufferSegment;  // conventional memory for the data DOS reads (INT 21h, DS:DX)

int Length(const char* s) {
    int n = 0;
    while (s[n]) n++;
    return n;
}

uint16_t Buffer() {
    if (!gBufferSegment) {
        INTREGS regs = {};
        regs.ax = 0x4800;
        regs.bx = 0x10;  // 256 bytes
        CallInterrupt(0x21, &regs);
        gBufferSegment = regs.cflag ? 0 : regs.ax;
    }
    return gBufferSegment;
}

void Print(const char* s) {
    INTREGS regs = {};
    regs.ax = 0x4000;
    regs.bx = 1;
    regs.cx = (uint16_t)Length(s);
    regs.ds = Buffer();
    MemCopyTo(regs.ds, 0, s, regs.cx);
    CallInterrupt(0x21, &regs);
}

int AppendHex(char* line, int n, unsigned value) {
    for (int shift = 12; shift >= 0; shift -= 4)
        line[n++] = "0123456789ABCDEF"[(value >> shift) & 15];
    return n;
}

void PrintHex(const char* label, unsigned value) {
    char line[40];
    int n = 0;
    for (; label[n]; n++) line[n] = label[n];
    n = AppendHex(line, n, value);
    line[n++] = '\r';
    line[n++] = '\n';
    line[n] = 0;
    Print(line);
}

struct Constructed {
    Constructed() : iValue(1234) {}
    int iValue;
} gConstructed;

int gZeroed[64];

// Enough cases for GCC to make a jump table, which lives with the data.
int Classify(int i) {
    switch (i) {
        case 0:
            return 10;
        case 1:
            return 31;
        case 2:
            return 52;
        case 3:
            return 73;
        case 4:
            return 94;
        case 5:
            return 15;
        case 6:
            return 36;
        default:
            return -1;
    }
}

int (*const gClassify)(int) = Classify;

// An interrupt handler that moves each register it is given to the next one and returns the
// carry and zero flags of the AX it was given: AX = BX, BX = CX, CX = DX, DX = SI, SI = DI,
// DI = BP, BP = ES, ES = DS, DS = AX, FLAGS = (AX & 41h) | 202h.
extern "C" void RotateHandler();
asm(".pushsection .text\n"
    "RotateHandler:\n"
    "    pushw %ds\n"
    "    pushw %ax\n"
    "    andw $0x0041, %ax\n"
    "    orw $0x0202, %ax\n"
    "    pushw %ax\n"
    "    movw %bx, %ax\n"
    "    movw %cx, %bx\n"
    "    movw %dx, %cx\n"
    "    movw %si, %dx\n"
    "    movw %di, %si\n"
    "    movw %bp, %di\n"
    "    movw %es, %bp\n"
    "    popfw\n"
    "    popw %ds\n"
    "    popw %es\n"
    "    lretw $2\n"
    ".popsection");

constexpr int kRotateVector = 0x66;  // one of the vectors DOS leaves to programs

// Each of the nine registers into the handler and back, with each pair of flags: one line of
// AX BX CX DX SI DI BP ES DS, carry, zero.
void RotateRegisters() {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    INTREGS old = {};
    old.ax = 0x3500 | kRotateVector;
    CallInterrupt(0x21, &old);
    INTREGS set = {};
    set.ax = 0x2500 | kRotateVector;
    set.ds = cs;
    set.dx = (uint16_t)(uintptr_t)&RotateHandler;
    CallInterrupt(0x21, &set);
    static const uint16_t kFlagBits[] = {0x00, 0x01, 0x40, 0x41};
    for (uint16_t bits : kFlagBits) {
        INTREGS r = {};
        r.ax = (uint16_t)(0x1100 | bits);
        r.bx = 0x2222;
        r.cx = 0x3333;
        r.dx = 0x4444;
        r.si = 0x5555;
        r.di = 0x6666;
        r.bp = 0x7777;
        r.es = 0x8888;
        r.ds = 0x9999;
        CallInterrupt(kRotateVector, &r);
        const unsigned out[] = {r.ax,
                                r.bx,
                                r.cx,
                                r.dx,
                                r.si,
                                r.di,
                                r.bp,
                                r.es,
                                r.ds,
                                (unsigned)r.cflag,
                                (unsigned)r.zflag};
        char line[80] = "rotate";
        int n = 6;
        for (unsigned v : out) {
            line[n++] = ' ';
            n = AppendHex(line, n, v);
        }
        line[n++] = '\r';
        line[n++] = '\n';
        line[n] = 0;
        Print(line);
    }
    INTREGS back = {};
    back.ax = 0x2500 | kRotateVector;
    back.ds = old.es;
    back.dx = old.bx;
    CallInterrupt(0x21, &back);
}

}  // namespace

void DosMain(int argc, unsigned char** argv) {
    PrintHex("argc ", (unsigned)argc);
    for (int i = 0; i < argc; i++) {
        Print("[");
        Print((const char*)argv[i]);
        Print("]\r\n");
    }
    Print(argv[argc] == 0 ? "argv ends with null\r\n" : "argv not ended\r\n");
    PrintHex("constructor ", (unsigned)gConstructed.iValue);
    int nonzero = 0;
    for (int v : gZeroed) nonzero |= v;
    PrintHex("bss ", (unsigned)nonzero);
    PrintHex("switch ", (unsigned)(gClassify(argc) + gClassify(6)));

    // A failing DOS call: open a missing file. Carry set, AX = 2 (file not found).
    INTREGS regs = {};
    regs.ax = 0x3D00;
    regs.ds = Buffer();
    MemCopyTo(regs.ds, 0, "NOSUCH.FIL", 11);
    CallInterrupt(0x21, &regs);
    PrintHex("open carry ", (unsigned)regs.cflag);
    PrintHex("open error ", regs.ax);

    // The keyboard status with no key waiting: zero flag set.
    regs = {};
    regs.ax = 0x0100;
    CallInterrupt(0x16, &regs);
    PrintHex("no key zero flag ", (unsigned)regs.zflag);

    // Registers out of the video BIOS: the font pointer of INT 10h AX = 1130h comes in ES:BP.
    regs = {};
    regs.ax = 0x1130;
    regs.bx = 0x0600;
    CallInterrupt(0x10, &regs);
    PrintHex("font segment nonzero ", (unsigned)(regs.es != 0));
    PrintHex("font height ", regs.cx);

    RotateRegisters();

    // Memory outside the program: the BIOS data area and the text page.
    PrintHex("crtc port ", MemReadW(0x0040, 0x0063));
    MemWriteB(0xB800, 0x0F9E, 'Z');
    MemWriteB(0xB800, 0x0F9F, 0x1E);
    const char cells[4] = {'O', 0x2F, 'K', 0x2F};
    MemCopyTo(0xB800, 0x0F9A, cells, 4);
    char back[6] = {};
    MemCopyFrom(back, 0xB800, 0x0F9A, 6);
    PrintHex("text page ", (unsigned)((back[0] == 'O') + (back[2] == 'K') + (back[4] == 'Z') +
                                      (MemReadW(0xB800, 0x0F9E) == 0x1E5A)));

    // Ports: the CRTC index register keeps what is written to it.
    uint8_t saved = PortIn(0x3D4);
    PortOut(0x3D4, 0x13);
    unsigned index = PortIn(0x3D4);
    PortOutW(0x3D4, (uint16_t)(0x13 | (PortInW(0x3D4) & 0xFF00)));
    PortOut(0x3D4, saved);
    PrintHex("crtc index ", index);

    DisableInterrupts();
    EnableInterrupts();
    Print("done\r\n");
}
