; The program overlay, loaded at PROGRAM_OVERLAY above DATA and run for a request whose command
; is a block count N (1..32): the N data bytes follow the request into DATA, PRGRNGE programs
; them at first..last, and the answer is $06, like the program routine's. The resident part
; called it with JSR: PUTBYTE's RTS returns there, so the stack is as it was for the next
; request. 22 bytes: exactly the room between DATA and the resident part.
        .module resident_program
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    PROGRAM_OVERLAY
        mov     *REQUEST, *COUNT
        ldhx    #DATA
        jsr     *RECEIVE
        ldhx    *LAST_ADDRESS
        sthx    *LADDR
        ldhx    *FIRST_ADDRESS
        jsr     PRGRNGE
        lda     #ACK
        jmp     PUTBYTE
