# Start-up code of a DOS program, the .EXE header in front of it, and the call that
# starts another program; the programs and the DOS side of the tests (tests/dos/)
# alike.
#
# The header has no relocations: CS and SS are -10h relative to the load module,
# which DOS places just behind the 256-byte process record, so the image runs at
# PSP:0100h with CS = DS = ES = SS = the process record's segment, as a .COM would.
# Its minimum and maximum allocation are both the paragraphs of the BSS and the
# stack, so the program asks DOS for exactly its code, data and stack.
        .code16

        .section .mzheader, "a"
        .word   0x5A4D                  # "MZ"
        .word   __mz_last_page_bytes    # bytes in the last 512-byte page (0: full)
        .word   __mz_pages              # 512-byte pages of the file
        .word   0                       # relocation entries
        .word   2                       # header paragraphs
        .word   __mz_extra_paras        # minimum allocation beyond the image
        .word   __mz_extra_paras        # maximum allocation: the same
        .word   0xFFF0                  # SS, relative to the load module
        .word   __stack_top             # SP
        .word   0                       # checksum
        .word   0x0100                  # IP
        .word   0xFFF0                  # CS, relative to the load module
        .word   0x001C                  # offset of the (empty) relocation table
        .word   0                       # overlay number
        .fill   4, 1, 0

        .section .text.start, "ax"
        .globl  _start
_start:
        cld
        movl    $__stack_top, %esp      # all of ESP: its high half is left over
        xorl    %ebp, %ebp
        # Memory is not cleared between programs: zero the BSS, four bytes a step
        # (it starts on a multiple of 4; the last step may pass its end into the stack).
        movw    $__bss_start, %di
        movw    $__bss_end + 3, %cx
        subw    %di, %cx
        shrw    $2, %cx
        xorl    %eax, %eax
        rep stosl
        # Keep only code, data and stack, so that a started program gets the rest.
        movb    $0x4a, %ah
        movw    $__mem_paras, %bx
        int     $0x21
        pushl   $0                      # argv
        pushl   $0                      # argc
        calll   main
        movb    $0x4c, %ah
        int     $0x21

# int dos_exec(const char* path, const void* parameter_block)
# EXEC (4B00h). DOS keeps no register but SS:SP, DS and ES, and DOSBox gives EBP and
# the high halves back changed: every register is saved, and SS:ESP comes back from
# CS-relative variables before anything is popped. Returns DOS's error code (AX),
# or 0 when the program ran.
        .section .text.dos_exec, "ax"
        .globl  dos_exec
dos_exec:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        movl    44(%esp), %edx          # path (32 bytes of pushal, 8 of segments, 4 of return)
        movl    48(%esp), %ebx          # parameter block
        movl    %esp, %cs:exec_saved_esp
        movw    $0x4b00, %ax
        int     $0x21
        movw    %ax, %cs:exec_result
        jc      1f
        movw    $0, %cs:exec_result
1:      movw    %cs, %ax
        movw    %ax, %ss                # the next instruction runs before any interrupt
        movl    %cs:exec_saved_esp, %esp
        movw    %ax, %ds
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        movzwl  %cs:exec_result, %eax
        retl

        .section .data.dos_exec, "aw"
        .balign 4
exec_saved_esp: .long 0
exec_result:    .word 0

        .section .note.GNU-stack, "", @progbits
