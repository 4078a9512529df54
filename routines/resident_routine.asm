; The resident routine: serves a whole job in one power cycle. It waits for a request, serves
; it and waits again until the chip is powered off; it never returns to the monitor.
;
; A request is five bytes, each coming back once as the line's echo (the routine itself echoes
; nothing): a command byte, a first address (high, low) and a last address (high, low).
;
;   command $81..$FF  load: N = command - $80 bytes of code to the first address on; answers $06
;   command $01..$7F  the program overlay: N = the command data bytes into DATA, programmed at
;                     first..last through PRGRNGE; answers $06 (N is at most 32, as the host sends)
;   command $00       the overlay at OVERLAY: erase, range read, blank check or CRC, each
;                     answering for itself (resident_erase, _read, _blank, _crc.asm)
;
; 128 bytes of RAM hold the ROM routines' parameters, a 32-byte row of data, the stack and this
; part, but not every routine at once: the host loads the overlay a request needs. The map is
; in resident_map.inc.
;
; The image downloaded from $0081 holds the zeros of the parameters, the start-up code at $008C
; (RUN starts it there), zeros up to RESIDENT and this part.

        .module resident_routine
        .include "resident_map.inc"

START_SIZE      = 10

        .area   ROUTINE (ABS)

        .org    0x81
        .rept   DATA - 0x81
        .db     0
        .endm

        .org    OVERLAY
; Run once: the flash is protected until FLBPR says otherwise, and the ROM's flash routines
; time themselves by CPUSPD. Neither changes afterwards.
start:
        lda     #FLBPR_NONE
        sta     FLBPR
        mov     #CPUSPD_MONITOR, *CPUSPD
        bra     next_request
        ; Zeros up to RESIDENT: ihx_to_header refuses an image with a gap or an overlap, so a
        ; start-up that grew past START_SIZE fails the build.
        .rept   RESIDENT - OVERLAY - START_SIZE
        .db     0
        .endm

        .org    RESIDENT
next_request:
        ldhx    #REQUEST
        mov     #REQUEST_SIZE, *COUNT
        bsr     receive                 ; the request into $0080..$0084
        lda     *REQUEST
        beq     run_overlay
        bmi     load
        jsr     *PROGRAM_OVERLAY
        bra     next_request
run_overlay:
        jsr     *OVERLAY
        bra     next_request

load:
        and     #~LOAD_COMMAND
        sta     *COUNT
        ldhx    *FIRST_ADDRESS
        bsr     receive
acknowledge:
        lda     #ACK
        jsr     PUTBYTE
        bra     next_request

; Receives COUNT bytes to H:X onward. INCX does not carry into H: everything lies in page zero.
receive:
        jsr     GETBYTE
        sta     ,x
        incx
        dbnz    *COUNT, receive
        rts
