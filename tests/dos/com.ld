/* A tiny-model .COM image: code, data, BSS and stack in the one segment of the
   program's process record, loaded at 0x100. crt0.S clears the BSS. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
SECTIONS
{
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : ALIGN(4) {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
  }
  .got : { *(.got .got.plt .igot.plt) }
  ASSERT(SIZEOF(.got) == 0, "no global offset table in a .COM")
  .bss (NOLOAD) : ALIGN(4) {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  __stack_bottom = ALIGN(16);
  __stack_top = DEFINED(__stack_size) ? __stack_bottom + __stack_size : 0xFFF0;
  __mem_paras = (__stack_top + 15) / 16;
  ASSERT(__stack_top <= 0xFFF0, "image and stack do not fit 64 KiB")
  ASSERT(__stack_top - __stack_bottom >= 1024, "stack below 1 KiB")
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) *(.rel.*) *(.iplt) }
}
