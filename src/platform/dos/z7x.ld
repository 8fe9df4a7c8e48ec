/* Z7X.EXE: a DOS MZ executable for real mode, written by the linker itself.
 *
 * File:    a 32-byte MZ header, the code, the initialised data.
 * Memory:  CS = the load segment (just above the PSP): code from CS:0000, at most 64 KB.
 *          DS = ES = SS = the next paragraph after the code: a 16-byte guard (so that no object
 *          sits at offset 0, the null pointer), constants, data, the constructor table, BSS,
 *          the heap arena that the run-time library keeps in BSS, then the stack, whose top
 *          must stay below 64 KB.
 * No relocations: the start-up code computes DS from CS, and no segment value is stored in the
 * image. The compiled code addresses everything with 32-bit offsets; the assertions below keep
 * every one of them inside its 64 KB segment, where a real 386 in real or virtual-8086 mode
 * would otherwise fault.
 */
OUTPUT_FORMAT(binary)
ENTRY(_start)

STACK_SIZE = DEFINED(Z7X_STACK_SIZE) ? Z7X_STACK_SIZE : 0x2000;
HEADER_SIZE = 0x20;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                     /* "MZ" */
    SHORT(__file_size % 512)                          /* bytes in the last 512-byte page */
    SHORT((__file_size + 511) / 512)                  /* pages in the file */
    SHORT(0)                                          /* relocations */
    SHORT(HEADER_SIZE / 16)                           /* header size in paragraphs */
    SHORT(__extra_paragraphs)                         /* minimum memory beyond the image */
    SHORT(__extra_paragraphs)                         /* maximum: no more than the minimum */
    SHORT(__data_paragraph)                           /* SS, relative to the load segment */
    SHORT(__stack_top)                                /* SP */
    SHORT(0)                                          /* checksum (not used) */
    SHORT(_start)                                     /* IP */
    SHORT(0)                                          /* CS, relative to the load segment */
    SHORT(0x1C)                                       /* offset of the (empty) relocation table */
    SHORT(0)                                          /* overlay number */
    LONG(0)                                           /* pad to a whole paragraph */
  }

  .text 0 : AT(HEADER_SIZE)
  {
    *(.text.entry)
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
    . = ALIGN(16);
  }
  __code_size = SIZEOF(.text);
  __data_paragraph = __code_size / 16;

  .data 0 : AT(HEADER_SIZE + __code_size)
  {
    LONG(0) LONG(0) LONG(0) LONG(0)                   /* the null-pointer guard */
    *(.rodata .rodata.*)
    *(.data .data.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    . = ALIGN(16);
  }
  __file_size = HEADER_SIZE + __code_size + SIZEOF(.data);

  .bss (NOLOAD) : AT(HEADER_SIZE + __code_size + SIZEOF(.data))
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __stack_bottom = .;
    . += STACK_SIZE;
    __stack_top = .;
  }
  __bss_clear_size = __stack_top - __bss_start;
  __extra_paragraphs = (__stack_top - SIZEOF(.data)) / 16;
  /* Paragraphs from the PSP to the stack top: what the program keeps of DOS's memory. */
  __program_paragraphs = 0x10 + __data_paragraph + __stack_top / 16;

  /DISCARD/ :
  {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.*)
    *(.ctors .dtors) *(.gnu.*) *(.debug*) *(.stab*)
  }
}

ASSERT(__code_size <= 0x10000,
  "Z7X.EXE: the code does not fit its 64 KB segment (see __code_size in the link map)")
ASSERT(__stack_top <= 0xFFF0,
  "Z7X.EXE: data, BSS, heap and stack do not fit one 64 KB segment (see __stack_top in the link map)")
ASSERT(__init_array_start % 4 == 0, "Z7X.EXE: the constructor table is misaligned")
