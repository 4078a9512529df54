; The range read overlay: every byte from the first to the last address in ascending order,
; then their sum modulo 256, as the read routine sends them (through RDVRRNG).
        .module resident_read
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
        ldhx    *LAST_ADDRESS
        sthx    *LADDR
        ldhx    *FIRST_ADDRESS
        clra
        jsr     RDVRRNG
        jmp     PUTBYTE                 ; the sum; PUTBYTE returns to the resident part
