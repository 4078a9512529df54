; The resident routine: serves a whole job in one power cycle. It waits for a request, serves
; it and waits again until the chip is powered off; it never returns to the monitor.
;
; A request is five bytes, each coming back once as the line's echo (the routine itself echoes
; nothing): a command byte, a first address (high, low) and a last address (high, low).
;
;   command $80..$FF  load: N = command - $80 bytes of code to the first address on; answers $06.
;                     A load refused (see receive) answers nothing
;   command $01..$7F  the program overlay: N = the command data bytes into DATA, programmed at
;                     first..last through PRGRNGE; answers $06. N is at most 32, one row: the
;                     overlay refuses a longer block before it takes a byte of it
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

START_SIZE      = 11

        .area   ROUTINE (ABS)

        .org    0x81
        .rept   DATA - 0x81
        .db     0
        .endm

        .org    OVERLAY
; Run at start-up: the flash is protected until FLBPR says otherwise, and the ROM's flash
; routines time themselves by CPUSPD. Neither changes afterwards. RUN starts it with SP at $00FF;
; a run request before any overlay reaches it too (a first load whose command byte the line
; lost reads as one), with the serving's return address stacked. Between requests the stack is
; empty, so SP goes back to $00FF and the routine waits as it did either way.
start:
        lda     #FLBPR_NONE
        sta     FLBPR
        mov     #CPUSPD_MONITOR, *CPUSPD
        rsp
        bra     next_request
        ; Zeros up to RESIDENT: ihx_to_header refuses an image with a gap or an overlap, so a
        ; start-up that grew past START_SIZE fails the build.
        .rept   RESIDENT - OVERLAY - START_SIZE
        .db     0
        .endm

        .org    RESIDENT
; A request the RAM cannot hold, refused: the routine answers nothing from here until the power
; goes off, and its code stays as it is. Such a count says the line is out of step with the
; host (a count byte changed, or a command byte lost so that an address byte reads as one); the
; bytes still coming, read as requests, could program or answer anything, and the host's wait
; for an answer that does not come ends the run instead.
refused:
        bra     refused
next_request:
        ldhx    #REQUEST
        mov     #REQUEST_SIZE, *COUNT
        bsr     receive                 ; the request into $0080..$0084
        bsr     serve
        bra     next_request

; Every way out of here but REFUSED returns to next_request: an overlay's last JMP PUTBYTE or
; RTS, or the acknowledgement's. The overlays are entered by branch, so they find this return
; address on the stack as if called.
serve:
        lda     *REQUEST
        beq     OVERLAY
        bpl     PROGRAM_OVERLAY         ; a block count; the overlay checks it against DATA
load:
        and     #~LOAD_COMMAND
        sta     *COUNT
        ldhx    *FIRST_ADDRESS
        bsr     receive
acknowledge:
        lda     #ACK
        jmp     PUTBYTE

; Receives COUNT bytes to H:X onward, refusing the request at the first byte that would land on
; this part or above it: a count of 0 (DBNZ takes 256) or one past the overlay space ends there,
; with the code intact. INCX does not carry into H: everything lies in page zero. 5 bus cycles
; of the check a byte; the host's idle time before each byte covers them.
receive:
        jsr     GETBYTE
        cpx     #RESIDENT
        bhs     refused
        sta     ,x
        incx
        dbnz    *COUNT, receive
        rts
