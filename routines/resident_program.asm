; The program overlay, loaded at PROGRAM_OVERLAY above DATA and entered from the resident part
; for a request whose command is a block count N (A and the flags hold it): the N data bytes
; follow the request into DATA, PRGRNGE programs them at first..last, and the answer is $06, like
; the program routine's. A count past the row's 32 bytes is refused (REFUSED) before a byte is
; taken: the block would overwrite this code. PRGRNGE returns here and the resident part's acknowledgement
; sends the $06; its PUTBYTE returns to the request loop. 22 bytes: exactly the room between DATA
; and the resident part.
        .module resident_program
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    PROGRAM_OVERLAY
        cmp     #DATA_SIZE + 1
        bhs     REFUSED
        sta     *COUNT
        ldhx    #DATA
        jsr     *RECEIVE
        ldhx    *LAST_ADDRESS
        sthx    *LADDR
        ldhx    *FIRST_ADDRESS
        jsr     PRGRNGE
        bra     ACKNOWLEDGE
