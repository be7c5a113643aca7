# The guards around the runner's child: divide-error and invalid-opcode stubs that
# end the child with 240 and 246, a timer-tick watchdog that ends it with 254, and a
# critical-error handler that fails the request instead of asking the console. The
# child is started by the programs' own EXEC call (platform/dos/crt0.S).
        .code16
        .text

# void guards_on(unsigned ticks): hooks vectors 0, 6, 8 and 24h.
        .globl  guards_on
guards_on:
        pushal
        pushw   %es
        movl    38(%esp), %eax
        movw    %ax, %cs:ticks_left
        movw    $0x3500, %ax
        int     $0x21
        movw    %bx, %cs:old00
        movw    %es, %cs:old00+2
        movw    $0x3506, %ax
        int     $0x21
        movw    %bx, %cs:old06
        movw    %es, %cs:old06+2
        movw    $0x3508, %ax
        int     $0x21
        movw    %bx, %cs:old08
        movw    %es, %cs:old08+2
        movw    $0x3524, %ax
        int     $0x21
        movw    %bx, %cs:old24
        movw    %es, %cs:old24+2
        movw    $0x2500, %ax
        movw    $on_divide, %dx
        int     $0x21
        movw    $0x2506, %ax
        movw    $on_opcode, %dx
        int     $0x21
        movw    $0x2524, %ax
        movw    $on_critical, %dx
        int     $0x21
        movw    $0x2508, %ax
        movw    $on_tick, %dx
        int     $0x21
        popw    %es
        popal
        retl

# void guards_off(void): puts the four vectors back.
        .globl  guards_off
guards_off:
        pushal
        pushw   %ds
        movw    $0, %cs:ticks_left
        movw    $0x2508, %ax
        ldsw    %cs:old08, %dx
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ds
        movw    $0x2500, %ax
        ldsw    %cs:old00, %dx
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ds
        movw    $0x2506, %ax
        ldsw    %cs:old06, %dx
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ds
        movw    $0x2524, %ax
        ldsw    %cs:old24, %dx
        int     $0x21
        popw    %ds
        popal
        retl

on_divide:
        movw    $0x4cf0, %ax
        int     $0x21
on_opcode:
        movw    $0x4cf6, %ax
        int     $0x21
on_critical:
        movb    $3, %al
        iretw
on_tick:
        pushfw
        lcallw  *%cs:old08
        cmpw    $0, %cs:ticks_left
        je      1f
        decw    %cs:ticks_left
        jnz     1f
        sti
        movw    $0x4cfe, %ax
        int     $0x21
1:      iretw

        .data
        .balign 4
old00:          .long 0
old06:          .long 0
old08:          .long 0
old24:          .long 0
ticks_left:     .word 0
        .section .note.GNU-stack, "", @progbits
