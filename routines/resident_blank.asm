; The blank check overlay: scans first..last for a byte that is not $FF and answers with three
; bytes: the address of the first such byte (high, low), or last + 1 when there is none, then
; the sum of those two bytes modulo 256, so that a reply the line changed is not taken for one.
        .module resident_blank
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
        ldhx    *FIRST_ADDRESS
scan:
        lda     ,x
        inca                            ; $FF + 1 = 0: erased
        bne     found
        cphx    *LAST_ADDRESS
        aix     #1                      ; AIX leaves the flags of CPHX
        bne     scan
found:
        sthx    *RESULT
        lda     *RESULT
        jsr     PUTBYTE
        lda     *RESULT+1
        jsr     PUTBYTE
        lda     *RESULT
        add     *RESULT+1
        jmp     PUTBYTE
