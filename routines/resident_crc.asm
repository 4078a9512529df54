; The checksum overlay: the CRC-32/XFER of the bytes first..last (polynomial $000000AF, initial
; value 0, no reflection, no final XOR; "123456789" gives $BD0BE338), answered high byte first.
; No data crosses the line, and no check byte either (it would not fit): a reply the line
; changed reads as a differing range, and the host's narrowing down then finds no differing
; byte and reads the range instead.
;
; Why this CRC of 32 bits: its generator x^32 + x^7 + x^5 + x^3 + x^2 + x + 1 is primitive, so
; every difference within one burst of up to 32 bits and every pair of flipped bits a range can
; hold changes it, and a random difference goes unseen once in 2^32. Its terms all lie in the
; low byte, so a bit costs one shift of the four bytes and at most one EOR into the low byte in
; A. A byte takes 25 bus cycles around its bits and 21 a bit, 193 in all, and 2 more for each
; bit that feeds the generator back: 201 on average (measured on the CPU core), 0.34 s for the
; 4 KiB of a JK3, in 54 bytes, all the overlay space holds. The common reflected CRC-32
; ($EDB88320) XORs all four bytes for a bit: some 280 cycles a byte and about 70 bytes of code,
; which do not fit.
;
; The register lives in CRC_3..CRC_0 ($0085..$0088: the receive counter, RESULT and CTRLBYT,
; which the next request or overlay sets again before using them), its low byte in A while
; the bits are worked; the bit counter in REQUEST, read already. CPUSPD is left as it is.
        .module resident_crc
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
CRC_3           = COUNT                 ; the high byte
CRC_2           = COUNT + 1
CRC_1           = COUNT + 2
CRC_0           = COUNT + 3             ; the low byte, stored only for the answer
BITS            = REQUEST
        ldhx    *FIRST_ADDRESS
        clra
        clr     *CRC_3
        clr     *CRC_2
        clr     *CRC_1
next_byte:
        psha
        lda     ,x                      ; the byte goes into the high end
        eor     *CRC_3
        sta     *CRC_3
        pula
        mov     #8, *BITS
next_bit:
        lsla                            ; the register one bit up, the top bit into C
        rol     *CRC_1
        rol     *CRC_2
        rol     *CRC_3
        bcc     shifted
        eor     #0xAF                   ; the generator's terms below x^32
shifted:
        dbnz    *BITS, next_bit
        cphx    *LAST_ADDRESS
        aix     #1                      ; AIX leaves the flags of CPHX
        bne     next_byte
        sta     *CRC_0
        ldhx    #CRC_3
answer:
        lda     ,x
        jsr     PUTBYTE                 ; H:X kept
        incx
        cpx     #CRC_0 + 1
        bne     answer
        rts
