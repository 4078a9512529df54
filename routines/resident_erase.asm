; The erase overlay: a mass erase through ERARNGE (the flash, the vectors and the security
; bytes), then $06.
        .module resident_erase
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
        mov     #CTRLBYT_MASS, *CTRLBYT
        ldhx    #0xFFFF                 ; any flash address: the whole array goes
        jsr     ERARNGE
        jmp     *ACKNOWLEDGE
