; The erase routine: erases the whole flash of the chip, vectors and security bytes included,
; each time the host sends $02, and answers $06 when the erase is done. It never returns to the
; monitor; a new routine needs a power cycle.
;
; Conversation: host $02 (comes back once, the line's echo), then the chip's $06 after the
; erase. Any other byte is ignored, so a stray byte cannot start an erase.

        .module erase_routine
        .include "hc908_monitor.inc"

; ERARNGE only needs an address inside the flash; with a mass erase any one will do.
ANY_FLASH_ADDRESS = 0xFFFF

        .area   ROUTINE (ABS)

        .org    ROUTINE_IMAGE
        ; $0081..$00AB: the parameter area, downloaded as zeros.
        .rept   ROUTINE_ENTRY - ROUTINE_IMAGE
        .db     0
        .endm

        .org    ROUTINE_ENTRY
wait_for_command:
        jsr     GETBYTE
        cbeqa   #ERASE_COMMAND, erase
        bra     wait_for_command

erase:
        ; The flash is protected until FLBPR says otherwise; it resets to $00 at power-on.
        lda     #FLBPR_NONE
        sta     FLBPR
        mov     #CTRLBYT_MASS, *CTRLBYT
        mov     #CPUSPD_MONITOR, *CPUSPD
        ldhx    #ANY_FLASH_ADDRESS
        jsr     ERARNGE
        lda     #ACK
        jsr     PUTBYTE
        bra     wait_for_command
