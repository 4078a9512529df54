; The read routine, shared by Blank check, Verify and Read: answers each range request with
; every byte of the range, in ascending order, and their 8-bit sum.
;
; A request is five bytes: $00, the first address (high, low), the last address (high, low).
; Each comes back once as the line's echo; the routine itself echoes nothing. The ROM's RDVRRNG
; then sends the bytes and returns their sum, which the routine sends last. It never returns
; to the monitor.

        .module read_routine
        .include "hc908_monitor.inc"

        .area   ROUTINE (ABS)

        .org    ROUTINE_IMAGE
        ; $0081..$00AB: the parameter area, downloaded as zeros.
        .rept   ROUTINE_ENTRY - ROUTINE_IMAGE
        .db     0
        .endm

        .org    ROUTINE_ENTRY
next_request:
        ldhx    #REQUEST
        mov     #REQUEST_SIZE, *RECEIVE_COUNT
receive:
        jsr     GETBYTE
        sta     ,x
        incx                            ; X only: the request ends well inside page zero
        dbnz    *RECEIVE_COUNT, receive

        ldhx    *LAST_ADDRESS
        sthx    *LADDR
        ldhx    *FIRST_ADDRESS
        ; RDVRRNG sends the range to the line when A is 0: the host's first byte, $00, is that A.
        lda     *REQUEST
        jsr     RDVRRNG
        jsr     PUTBYTE                 ; the sum RDVRRNG returned in A
        bra     next_request
