; The program routine: programs one block of at most 32 bytes for each block the host sends
; and answers $06 when it is done.
;
; A block is the count N, the first address (high, low), the last address (high, low) and the
; N data bytes. Each comes back once as the line's echo; the routine itself echoes nothing. It
; never returns to the monitor.
;
; The data goes to DATA, $008C..$00AB, which ends where this code begins: 32 bytes, one flash
; row. A longer block would overwrite the running code, and N = 0 makes the receive loop wait
; for 256 bytes (DBNZ from 0), so the host sends neither.

        .module program_routine
        .include "hc908_monitor.inc"

BLOCK_COUNT     = REQUEST               ; the first byte of the header: N

        .area   ROUTINE (ABS)

        .org    ROUTINE_IMAGE
        ; $0081..$00AB: the parameter and data area, downloaded as zeros.
        .rept   ROUTINE_ENTRY - ROUTINE_IMAGE
        .db     0
        .endm

        .org    ROUTINE_ENTRY
next_block:
        ldhx    #REQUEST
        mov     #REQUEST_SIZE, *RECEIVE_COUNT
        bsr     receive                 ; the header into $0080..$0084
        ldhx    #DATA
        mov     *BLOCK_COUNT, *RECEIVE_COUNT
        bsr     receive                 ; the N data bytes into DATA

        ; The flash is protected until FLBPR says otherwise; it resets to $00 at power-on.
        lda     #FLBPR_NONE
        sta     FLBPR
        mov     #CPUSPD_MONITOR, *CPUSPD
        ldhx    *LAST_ADDRESS
        sthx    *LADDR
        ldhx    *FIRST_ADDRESS
        jsr     PRGRNGE
        lda     #ACK
        jsr     PUTBYTE
        bra     next_block

; Receives RECEIVE_COUNT bytes to H:X onward. INCX does not carry into H, which is why the
; header and DATA both lie within page zero.
receive:
        jsr     GETBYTE
        sta     ,x
        incx
        dbnz    *RECEIVE_COUNT, receive
        rts
