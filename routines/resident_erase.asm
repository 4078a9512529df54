; The erase overlay: a mass erase through ERARNGE (the flash, the vectors and the security
; bytes), then $06. The resident part called it with JSR: PUTBYTE's RTS returns there, so the
; stack is as it was for the next request.
        .module resident_erase
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
        mov     #CTRLBYT_MASS, *CTRLBYT
        ldhx    #0xFFFF                 ; any flash address: the whole array goes
        jsr     ERARNGE
        lda     #ACK
        jmp     PUTBYTE
