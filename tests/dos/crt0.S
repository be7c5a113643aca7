# Start-up of a .COM helper: full 32-bit stack pointer, cleared BSS, the memory block
# shrunk to the image and its stack (so that EXEC has room), then main's value as
# the exit code.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        cld
        movl    $__stack_top, %esp
        xorl    %ebp, %ebp
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movb    $0x4a, %ah
        movw    $__mem_paras, %bx
        int     $0x21
        movw    $__init_array_start, %si
1:      cmpw    $__init_array_end, %si
        jae     2f
        calll   *(%si)
        addw    $4, %si
        jmp     1b
2:      calll   main
        movb    $0x4c, %ah
        int     $0x21
        .section .note.GNU-stack, "", @progbits
