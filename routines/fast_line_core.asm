; The fast line's common part, included by fast_line.asm (program blocks) and fast_read.asm
; (pages read): the start-up code that takes an image's upper part at 9600, and the receive
; and the shift loop that speak on the pin. The RAM map is in fast_line_map.inc. The including
; file sets CELL and HALF, the delays of its speed (fast_line_<baud>.asm, fast_read_<baud>.asm).
;
; The pin: the line is wired-OR with a pull-up. While the server listens PTB0 is an input
; (DDRB0 = 0); to send, it drives the pin as the ROM does: PTB0 set, DDRB0 set, then each cell
; written to PTB. PTB's other bits are inputs on this chip, so writing the whole port changes
; no other pin.
;
; Cycle counts are the CPU08 Reference Manual's; a cell is the time from one write of PTB (or
; one sample of it) to the next.

        .include "hc908_monitor.inc"
        .include "fast_line_map.inc"

        .org    IMAGE_ORIGIN
; Start-up, run by the resident routine's run request with the run's first address, UPPER_PART,
; in FIRST_ADDRESS: receives the rest of the image at 9600 and answers $06. PUTBYTE returns to
; REQUEST_LOOP: the resident part's serving left that return address on the stack, and the
; upper part puts the request loop there. 16 bytes, all of DATA (the read image leaves it there).
; 13 cycles pass between two GETBYTE calls (STA 2, INCX 1, CPX 2, BNE 3, JSR 5), fewer than the
; resident part's receive takes, so the host paces these bytes as it paces a load.
start:
        ldhx    *FIRST_ADDRESS
upper:
        jsr     GETBYTE
        sta     ,x
        incx
        cpx     #IMAGE_END
        bne     upper
        lda     #ACK
        jmp     PUTBYTE

        .org    DATA + DATA_SIZE
; Receives a byte into SHIFT_HIGH; H:X kept. Polls the pin for the start bit: BRCLR reads it
; in its third cycle and the loop takes 8 cycles (5 + 3), so the fall is seen 0 to 7 cycles
; late (up to 12 at an outer step). BITS is 0 on entry (every shift ends there): 256 outer
; steps of 256 polls, 213 ms, then SWI: the fallback (fast_line.md). The start bit found, the first pass of the
; shift loop waits HALF rounds and samples the start bit itself, the next eight the data:
;   the found read to the start bit's sample: 3 (BRCLR's rest) + 2 (LDA) + 4 (MOV) + 3 x HALF
;   + 5 (MOV) + 2 (BRSET to its read) = 16 + 3 x HALF; then a cell to each data bit's sample.
;   At 57,600 (a host cell 42.67, ours 43): data bit k is sampled -2 + k/3 + (0..7) cycles
;   from its middle, -5 % to +17 % of the cell. At 38,400: -4 + (0..7), -6 % to +5 %. At
;   19,200 (128, ours 127): -1 - k + (0..7), -6 % to +5 %. (HALF cannot go below 1: at 57,600
;   the fixed part alone reaches the middle.)
receive:
        brclr   #0, *PTB, found         ; 5, the pin read in cycle 3
        dbnza   receive                 ; 3
        dbnz    *BITS, receive          ; 5, once a round of 256
        swi                             ; the line is silent: back to the monitor
found:
        lda     #HALF                   ; 2
; Shifts BITS cells (nine from shift_nine) through SHIFT_HIGH:SHIFT_LOW, right, one bit a cell: writes the low bit of
; SHIFT_LOW to PTB (the pin while DDRB0 = 1, only the latch while listening), reads PTB0 into
; C (the line while listening, the bit just written while sending) and shifts C in at the top.
; Entered with A = the first pass's delay. A cell, write to write and read to read:
;   3 x CELL (DBNZA) + 5 (MOV) + 5 (BRSET) + 4 + 4 (ROR, ROR) + 2 (LDA) + 5 (DBNZ) = 25 + 3 x CELL
;   57,600: CELL 6, 43 cycles for 42.67 (+0.78 %); 38,400: 13, 64 (exact); 19,200: 34, 127
;   for 128 (-0.78 %).
; Then it waits for the line high: after a received byte, its bit 7 if that is 1, else the stop
; bit; after a sent one, the last bit written, which is 1. A poll begun in a received frame's
; last bit, low, would take it for the next start bit (a block's header at 19,200 came in one
; bit off before this wait); from here fast_line.asm's block loop begins its next poll at most
; 31 cycles after the stop bit rose, inside it at every speed (43 cycles at 57,600), so
; back-to-back frames are taken.
shift_nine:
        mov     #9, *BITS               ; 4
shift:
        dbnza   shift                   ; 3 a round
        mov     *SHIFT_LOW, *PTB        ; 5, the write in its fifth cycle
        brset   #0, *PTB, shifted       ; 5, the read in its third; C = PTB0
shifted:
        ror     *SHIFT_HIGH             ; 4
        ror     *SHIFT_LOW              ; 4
        lda     #CELL                   ; 2
        dbnz    *BITS, shift            ; 5
high:
        brclr   #0, *PTB, high          ; 5 a poll
        rts

