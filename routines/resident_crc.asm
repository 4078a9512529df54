; The checksum overlay: the CRC-16/CCITT-FALSE (polynomial $1021, initial value $FFFF, no
; reflection, no final XOR; "123456789" gives $29B1) of the bytes first..last, answered high
; byte first. No data crosses the line, and no check byte either (it would not fit): a reply
; the line changed reads as a differing range, and the host's narrowing down then finds no
; differing byte and reads the range instead. Bit by bit, to fit the overlay space: about 200 bus
; cycles a byte.
        .module resident_crc
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
        ldhx    #0xFFFF
        sthx    *RESULT
        ldhx    *FIRST_ADDRESS
next_byte:
        lda     ,x
        eor     *RESULT
        sta     *RESULT                 ; the byte into the high half
        mov     #8, *COUNT
next_bit:
        lsl     *RESULT+1
        rol     *RESULT
        bcc     kept
        lda     *RESULT
        eor     #0x10
        sta     *RESULT
        lda     *RESULT+1
        eor     #0x21
        sta     *RESULT+1
kept:
        dbnz    *COUNT, next_bit
        cphx    *LAST_ADDRESS
        aix     #1                      ; AIX leaves the flags of CPHX
        bne     next_byte
        lda     *RESULT
        jsr     PUTBYTE
        lda     *RESULT+1
        jmp     PUTBYTE
