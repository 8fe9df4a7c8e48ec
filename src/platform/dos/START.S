// Z7X.EXE's entry point and its software-interrupt call, in real-mode 386 code.
//
// The program is compiled by GCC with -m16: 32-bit code with operand- and address-size
// prefixes, run in a 16-bit code segment. Calls push 32-bit return addresses (calll/retl) and
// every offset is a 32-bit register whose upper half must stay zero, so the stack pointer is
// set as a whole 32-bit register here.
//
// Memory model: code from CS:0000 (CS = the load segment, just above the PSP); data, constants,
// BSS, heap and stack in one segment after the code, DS = ES = SS, from DS:0000 up to the stack
// top. The linker script places both and defines the symbols used here.

    .code16gcc

    .section .text.entry, "ax"
    .globl _start
_start:
    // A processor before the 386 would fault on the first 32-bit instruction: tell the user
    // instead, in code that any 8086 runs. FLAGS bits 12-15 cannot be cleared on an 8086 and
    // cannot be set in real mode on a 286; a 386 sets bit 14 (NT) in real and V86 mode alike.
    .code16
    pushfw
    popw    %ax
    movw    %ax, %cx
    andw    $0x0FFF, %ax
    pushw   %ax
    popfw
    pushfw
    popw    %ax
    andw    $0xF000, %ax
    cmpw    $0xF000, %ax
    je      .Lnot386
    movw    %cx, %ax
    orw     $0x7000, %ax
    pushw   %ax
    popfw
    pushfw
    popw    %ax
    pushw   %cx
    popfw
    testw   $0x7000, %ax
    jnz     .L386
.Lnot386:
    pushw   %cs
    popw    %ds
    movw    $.Lneeds386, %dx
    movb    $0x09, %ah
    int     $0x21
    movw    $0x4C01, %ax
    int     $0x21
.Lneeds386:
    .ascii  "Z7X.EXE needs a 386 or later processor.\r\n$"
.L386:
    .code16gcc

    // DOS hands over with DS = ES = the PSP segment and SS:SP from the EXE header. Only SP is
    // set by DOS; ESP's upper half must be cleared before the first 32-bit stack access.
    cli
    movw    %cs, %ax
    addw    $__data_paragraph, %ax
    movw    %ax, %ss
    movl    $__stack_top, %esp
    sti
    movw    %ds, %bx                // the PSP segment
    movw    %ax, %ds
    movw    %ax, %es
    cld                             // compiled code expects the direction flag clear

    // BSS is not part of the file: zero it (from its start to the stack top, so the heap
    // and the stack start out zeroed as well).
    movw    $__bss_start, %di
    movw    $__bss_clear_size, %cx
    xorl    %eax, %eax
    rep stosb

    movzwl  %bx, %ebx
    pushl   %ebx
    calll   DosStart                // does not return: it ends the program through INT 21h 4Ch
1:  hlt
    jmp     1b

// void DosInterrupt(uint32_t vector, INTREGS* regs), vector in EAX (0-255), regs in EDX
//
// Loads AX, BX, CX, DX, SI, DI, BP, ES and DS from *regs, executes INT vector, and stores the
// nine registers, the carry flag and the zero flag back. The offsets below are those of
// struct INTREGS; PlatformDos.cpp asserts them.
//
// Every data access counts on an emulated processor, so the registers travel in pairs: each
// neighbouring pair of 16-bit fields is one 32-bit load before the interrupt and one 32-bit
// store after it, the high half split off or put in place by a shift. The stub is reached by
// a jump through AX and jumps back to a fixed label, so no address goes through the stack;
// the caller's AX waits in EAX's upper half until the stub moves it down. What lives across
// the interrupt is on the stack above SP (a BIOS may change any register it does not return):
// EBX, ESI, EDI and EBP, which the compiled code keeps, and regs. ES and DS come back as SS,
// the program's data segment.
    .set    R_AX, 0
    .set    R_BX, 2
    .set    R_CX, 4
    .set    R_DX, 6
    .set    R_SI, 8
    .set    R_DI, 10
    .set    R_BP, 12
    .set    R_ES, 14
    .set    R_DS, 16
    .set    R_CFLAG, 20
    .set    R_ZFLAG, 24
    .set    STUB_BYTES, 9

    .text
    .globl  DosInterrupt
DosInterrupt:
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushl   %ebp
    pushl   %edx                    // regs, for the results
    leal    IntStubs(%eax,%eax,8), %ecx  // the vector's stub: STUB_BYTES apart
    movl    R_AX(%edx), %ebx        // BX:AX
    movl    %ebx, %eax
    shll    $16, %eax
    movw    %cx, %ax                // AX:stub
    shrl    $16, %ebx
    movl    R_SI(%edx), %esi        // DI:SI
    movl    %esi, %edi
    shrl    $16, %edi
    movl    R_BP(%edx), %ebp        // ES:BP
    movl    %ebp, %ecx
    shrl    $16, %ecx
    movw    %cx, %es
    movl    R_CX(%edx), %ecx        // DX:CX
    movw    R_DS(%edx), %ds         // the last access through DS
    movl    %ecx, %edx
    shrl    $16, %edx
    jmpw    *%ax

.Lreturned:
    // FS is the compiled code's scratch segment register: it holds AX while AL and AH take the
    // carry and zero flags, before any instruction changes them.
    movw    %ax, %fs
    setc    %al
    setz    %ah
    cld                             // compiled code expects the direction flag clear
    shll    $16, %edx
    movw    %cx, %dx                // DX:CX
    movw    %es, %cx
    shll    $16, %ecx
    movw    %bp, %cx                // ES:BP
    shll    $16, %edi
    movw    %si, %di                // DI:SI
    shll    $16, %ebx
    movw    %fs, %bx                // BX:AX
    movw    %ds, %bp
    movw    %ss, %si                // SS is the program's data segment
    movw    %si, %ds
    movw    %si, %es
    popl    %esi                    // regs
    movl    %ebx, R_AX(%esi)
    movl    %edx, R_CX(%esi)
    movl    %edi, R_SI(%esi)
    movl    %ecx, R_BP(%esi)
    movw    %bp, R_DS(%esi)
    movzbl  %al, %ecx
    movl    %ecx, R_CFLAG(%esi)
    movzbl  %ah, %ecx
    movl    %ecx, R_ZFLAG(%esi)
    popl    %ebp
    popl    %edi
    popl    %esi
    popl    %ebx
    retl

// One stub per vector: the caller's AX down from EAX's upper half, INT n (always the two-byte
// form, also for 3), and a jump back (always the three-byte form, so that every stub has the
// same size).
IntStubs:
    .set    vector, 0
    .rept   256
    shrl    $16, %eax
    .byte   0xCD, vector
    .byte   0xE9
    .word   .Lreturned - (. + 2)
    .set    vector, vector + 1
    .endr
    .if     . - IntStubs != 256 * STUB_BYTES
    .error  "an interrupt stub is not STUB_BYTES long"
    .endif

    .section .note.GNU-stack, "", @progbits
