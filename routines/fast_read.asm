; The fast page reader: the fast line's other image (fast_line.asm programs), loaded and
; started the same way, speaking on PTB0 at 57,600, 38,400 or 19,200 baud. It reads flash a
; page of 256 bytes at a time, with a check byte. The start-up, the receive and the shift loop
; are fast_line_core.asm's; fast_read_<baud>.asm set CELL and HALF and include this file.
;
; The conversation (H: host, C: chip; every byte the host sends it also hears on the line):
;   at 9600, to the resident routine, as for fast_line.asm:
;     H: load of the image's first 54 bytes to $008C   C: $06
;     H: run: $00, $00 $C2, any last address
;     H: the image's last 46 bytes, for $00C2..$00EF   C: $06 through PUTBYTE
;   both sides change speed; then pages, one request at a time:
;     H: P, a page's high address byte
;     C: the complement of P, the 256 bytes of $PP00..$PPFF, then their sum modulo 256
;   The first page read is the handshake: its first byte must be ~P and its last the sum of
;   the 256 (a P misread by the chip comes back changed; a speed the chip's cells miss comes
;   back garbled or with framing errors). The end and the fallback are fast_line.asm's: 213 ms
;   of silence while the reader waits, then SWI and the monitor's break at 9600.
;
; Why pages: a one-byte request needs no header loop and ends no frame back to back with
; another, the page's end is the low address byte's wrap, and the echo of P makes a misread
; request visible: 83 bytes of code for the 84 beside the start-up code. The host reads the
; pages a range covers and keeps the range (on the JK1, JK3 and JL3 the flash lies in whole
; pages, $EC00..$FBFF or $F600..$FBFF; the vectors lie in page $FF).
;
; Every cell of a frame is written by the shift loop, so each is a cell long.

        .module fast_read
        .area   FAST_READ (ABS)
        .include "fast_line_core.asm"

SUM             = PAGE_SUM

; The bytes of the page at H:X ($PP00) and their sum, then the next request (falls into it).
; A byte: 18 cycles here, 25 in send before its first pass, the frame, 29 after its last write.
page:
        lda     *SUM                    ; 3
        add     ,x                      ; 2
        sta     *SUM                    ; 3
        lda     ,x                      ; 2
        bsr     send                    ; 4
        incx                            ; 1; X wraps to 0 after $FF: the page's end
        bne     page                    ; 3
        lda     *SUM
        bsr     send

        .org    REQUEST_LOOP
; Serves one request. Releases the pin first: after an answer the reader still drives it (and
; the ROM's PUTBYTE may leave it driven too).
request:
        bclr    #0, *DDRB
        bsr     receive
        lda     *SHIFT_HIGH
        psha                            ; P, the page's high byte, for H
        coma
        bsr     send
        pulh
        clrx
        clr     *SUM
        bra     page

; Sends A: SHIFT_LOW = A << 1 (the start bit below seven data bits), SHIFT_HIGH = 0011111 and
; bit 7: ten cells, the start bit, eight data bits and the stop bit, which stays on the line.
; The first pass's delay is SHIFT_HIGH's value, 62 or 63 rounds, 186 cycles of the line held
; high before the start bit: the turnaround after the host's request byte (from the sample of
; its bit 7, the answer's start bit comes 232 cycles later, after the host's stop bit at
; 19,200 too), and between two frames of the page a stop bit of 263 cycles, from its write to
; the next start bit's. A frame of the page takes 9 cells and 263 cycles: 650 at 57,600, a
; page in 68 ms (measured on the CPU core; 88 ms at 38,400, 148 ms at 19,200).
send:
        bset    #0, *PTB                ; the latch high, then the pin driven: no edge yet
        bset    #0, *DDRB
        lsla                            ; C = bit 7
        sta     *SHIFT_LOW
        lda     #0x1F
        rola
        sta     *SHIFT_HIGH
        mov     #10, *BITS
        bra     shift
spare:
        .db     0                       ; the one byte of the 84 the code leaves free
