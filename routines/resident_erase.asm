; The erase overlay: a mass erase through ERARNGE (the flash, the vectors and the security
; bytes), then $06. The resident part's serving entered it with its own return address on the
; stack: PUTBYTE's RTS returns there, so the stack is as it was for the next request.
;
; The overlay stays loaded until the next load, and a load request whose command byte the line
; lost reads as a run request ($00, then the load's origin as the first address). So the erase
; runs only for a request whose first address is ERASE_KEY, which no shifted load request
; carries (its first address would be $8C00 or $AC00); any other run of it erases nothing,
; answers nothing, and the host's wait for the $06 ends the run.
        .module resident_erase
        .include "resident_map.inc"
        .area   OVERLAY_CODE (ABS)
        .org    OVERLAY
        ldhx    *FIRST_ADDRESS
        cphx    #ERASE_KEY
        bne     refused
        mov     #CTRLBYT_MASS, *CTRLBYT
        ldhx    #0xFFFF                 ; any flash address: the whole array goes
        jsr     ERARNGE
        lda     #ACK
        jmp     PUTBYTE
refused:
        rts
