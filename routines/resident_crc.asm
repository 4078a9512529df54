; The checksum overlay: the CRC-16/CCITT-FALSE (polynomial $1021, initial value $FFFF, no
; reflection, no final XOR; "123456789" gives $29B1) of the bytes first..last, answered high
; byte first. No data crosses the line, and no check byte either (it would not fit): a reply
; the line changed reads as a differing range, and the host's narrowing down then finds no
; differing byte and reads the range instead.
;
; A byte at a time rather than a bit at a time, by the shift-and-XOR form of the polynomial:
;   x = (crc >> 8) ^ byte;  x ^= x >> 4;
;   crc = (crc << 8) ^ (x << 12) ^ (x << 5) ^ x
; which in bytes is
;   high = low ^ (x << 4) ^ (x >> 3);  low = (x << 5) ^ x
; 61 bus cycles a byte (about 100 ms for 4 KiB), where the bit loop took over 200. The new
; high byte stays in A for the next byte, so the loop needs no load of it.
        .module resident_crc
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
X_TERM          = COUNT                 ; x, while a byte is worked in
        ldhx    *FIRST_ADDRESS
        lda     #0xFF                   ; the initial value: A the high byte, RESULT+1 the low
        sta     *RESULT+1
next_byte:
        eor     ,x                      ; x = high ^ byte
        sta     *X_TERM
        nsa
        and     #0x0F
        eor     *X_TERM                 ; x ^= x >> 4
        sta     *X_TERM
        nsa
        and     #0xF0                   ; x << 4, in 8 bits
        psha
        eor     *RESULT+1
        sta     *RESULT                 ; low ^ (x << 4)
        pula
        lsla                            ; x << 5, in 8 bits
        eor     *X_TERM
        sta     *RESULT+1               ; the new low byte
        lda     *X_TERM
        lsra
        lsra
        lsra                            ; x >> 3
        eor     *RESULT
        sta     *RESULT                 ; the new high byte, also in A
        cphx    *LAST_ADDRESS
        aix     #1                      ; AIX leaves the flags of CPHX
        bne     next_byte
        jsr     PUTBYTE                 ; A holds the high byte
        lda     *RESULT+1
        jmp     PUTBYTE
