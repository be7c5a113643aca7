/* Layout of a DOS program: the 32-byte .EXE header, then one 64 KiB segment that
   starts with the 256-byte process record (offset 0) and holds the code from 0100h,
   the read-only data, the data, the BSS and the stack. Nothing else: the checks
   below stop the link when the segment overflows or a section appears that the
   start-up code does not handle. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
    .mzheader 0xE0 : { KEEP(*(.mzheader)) }
    . = 0x100;
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : ALIGN(4) {
        *(.data .data.*)
    }
    __image_end = .;
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    .got : { *(.got .got.plt) }
    /* Buffers that are written before they are read, which crt0 does not clear: those
       marked PLAT_UNCLEARED, and the companion files' readers, each set up in full when
       its file is opened (the static of a template, which cannot be given a section). */
    .uncleared (NOLOAD) : ALIGN(4) {
        *(.bss.uncleared.*)
        *(.bss._ZZ12loop_readersILj*EEP15CompanionReaderRjE11own_readers)
    }
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        __bss_end = .;
    }
    __stack_bottom = ALIGN(16);
    __stack_top = __stack_bottom + __stack_size;
    __mem_paras = (__stack_top + 15) / 16;

    /* The .EXE header's fields: the file is the header and the image. */
    __mz_file_bytes = __image_end - 0xE0;
    __mz_pages = (__mz_file_bytes + 511) / 512;
    __mz_last_page_bytes = __mz_file_bytes % 512;
    __mz_image_paras = (__image_end - 0x100 + 15) / 16;
    __mz_extra_paras = __mem_paras - 0x10 - __mz_image_paras;

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.rel.*) *(.iplt) *(.igot*) }
}

ASSERT(SIZEOF(.mzheader) == 32, "the .EXE header must be 32 bytes")
ASSERT(SIZEOF(.init_array) == 0, "no static constructors: the start-up code runs none")
ASSERT(SIZEOF(.got) == 0, "position-dependent code only")
ASSERT(__stack_top <= 0xFFF0, "code, data, BSS and stack exceed the 64 KiB segment")
ASSERT(__stack_size >= 1024, "stack below 1 KiB")
