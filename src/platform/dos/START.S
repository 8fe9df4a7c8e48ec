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

// void DosInterrupt(uint32_t vector, INTREGS* regs)
//
// Loads AX, BX, CX, DX, SI, DI, BP, ES and DS from *regs, executes INT vector, and stores the
// nine registers, the carry flag and the zero flag back. The offsets below are those of
// struct INTREGS; PlatformDos.cpp asserts them.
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

    .text
    .globl  DosInterrupt
DosInterrupt:
    pushl   %ebp
    pushl   %ebx
    pushl   %esi
    pushl   %edi
    pushw   %es
    // Stack: es 0, edi 2, esi 6, ebx 10, ebp 14, return 18, vector 22, regs 26.
    movzbl  22(%esp), %eax
    leal    IntStubs(,%eax,4), %eax
    pushl   %eax                    // the stub's address; regs now at 30(%esp)
    movl    30(%esp), %esi
    movw    R_ES(%esi), %es
    movw    R_AX(%esi), %ax
    movw    R_BX(%esi), %bx
    movw    R_CX(%esi), %cx
    movw    R_DX(%esi), %dx
    movw    R_DI(%esi), %di
    movw    R_BP(%esi), %bp
    pushw   R_DS(%esi)
    movw    R_SI(%esi), %si
    popw    %ds
    calll   *%ss:(%esp)             // the stub: INT vector, return

    pushfw
    pushw   %ds
    pushw   %ss                     // SS is the program's data segment
    popw    %ds
    pushl   %esi
    // Stack: esi 0, ds 4, flags 6, stub 8, es 12, ... regs 38.
    movl    38(%esp), %esi
    movw    %ax, R_AX(%esi)
    movw    %bx, R_BX(%esi)
    movw    %cx, R_CX(%esi)
    movw    %dx, R_DX(%esi)
    popl    %eax
    movw    %ax, R_SI(%esi)
    movw    %di, R_DI(%esi)
    movw    %bp, R_BP(%esi)
    movw    %es, R_ES(%esi)
    popw    %ax
    movw    %ax, R_DS(%esi)
    popw    %ax                     // the flags the interrupt returned
    movzwl  %ax, %eax
    movl    %eax, %edx
    andl    $1, %edx                // CF is bit 0
    movl    %edx, R_CFLAG(%esi)
    shrl    $6, %eax                // ZF is bit 6
    andl    $1, %eax
    movl    %eax, R_ZFLAG(%esi)
    addl    $4, %esp                // the stub's address
    popw    %es
    popl    %edi
    popl    %esi
    popl    %ebx
    popl    %ebp
    retl

// One four-byte stub per vector: INT n (always the two-byte form, also for 3), RETL.
    .p2align 2
IntStubs:
    .set    vector, 0
    .rept   256
    .byte   0xCD, vector
    retl
    .set    vector, vector + 1
    .endr

    .section .note.GNU-stack, "", @progbits
