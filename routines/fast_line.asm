; The fast line: a server of program blocks that speaks 57,600, 38,400 or 19,200 baud on the
; monitor pin itself, 8N1, LSB first, bit-banged on PTB0 (the ROM divides the bus clock by 256
; a bit and cannot go faster). It is loaded and started by the resident routine at 9600 and
; takes over $008C..$00EF, the resident part included; when the line falls silent it gives the
; chip back to the monitor. The map is in fast_line_map.inc. fast_line_57600.asm, _38400.asm
; and _19200.asm set CELL and HALF, the two delays of a speed, and include this file: one image
; for each speed.
;
; The conversation (H: host, C: chip; every byte the host sends it also hears on the line):
;   at 9600, to the resident routine:
;     H: load of the image's first 54 bytes to $008C   C: $06
;     H: run: $00, $00 $C2, any last address          (the start-up code in DATA runs)
;     H: the image's last 46 bytes, for $00C2..$00EF   C: $06 through PUTBYTE
;   both sides change speed; the first request at the new one is the handshake:
;     H: $5A   C: $A5        H: $3C   C: $C3
;   then program blocks, one at a time, each answered before the next is sent:
;     H: N - 1 (0..15), first high, first low, $0A, last high, last low, N data bytes
;     C: $F5 once PRGRNGE has programmed first..last with them ($F5: the complement of the
;        CPUSPD byte as received, $0A; a block whose CPUSPD came changed answers something
;        else, having run PRGRNGE with that timing: the host resends it)
;   a first byte of 16 or more is a ping, answered at once by its complement with bit 7 set
;   (the chip sends only bytes whose bit 7 is 1): a ping of $10..$7F comes back as its
;   complement. The handshake is two pings; a loop-back test may send more. A byte the host
;   sends before the answer to the last one is lost.
;   The end, and the fallback: when no start bit comes for 213 ms (SILENCE_MS) while the server
;   waits for a byte, it gives up the line, having programmed nothing of a block it did not
;   receive whole, and executes SWI: the monitor sends a break at 9600 (at any speed a host
;   reads it as a break) and takes its commands again. The host stays silent to end the fast
;   line; a handshake that failed ends it the same way. Through the monitor the host writes
;   the resident part back to $00C2..$00EF, stacks $00C4 as the PC and RUNs it: the resident
;   routine serves requests at 9600 again (its overlays have to be loaded again).
;
; Why this shape: 128 bytes of RAM hold the ROM's parameters ($0089..$008B), a stack of 16,
; and 100 bytes for data and code from $008C. A server with reads, blocks and an exit that
; takes the resident part back through GETBYTE needs some 140 bytes; this one keeps to
; programming, the transfer worth speeding up (reads, blank checks and CRCs move few bytes and
; stay at 9600), gives the exit to the monitor (one SWI instead of a 20-byte receive loop),
; leaves its start-up code in DATA, where the first block overwrites it, shares one shift loop
; between sending and receiving, and sends only bytes with bit 7 set (the stop bit needs no
; cell of its own). 83 bytes of code for 84 of room.
;
; The pin: the line is wired-OR with a pull-up. While the server listens PTB0 is an input
; (DDRB0 = 0); to send, it drives the pin as the ROM does: PTB0 set, DDRB0 set, then each cell
; written to PTB. PTB's other bits are inputs on this chip, so writing the whole port changes
; no other pin.
;
; Cycle counts are the CPU08 Reference Manual's; a cell is the time from one write of PTB (or
; one sample of it) to the next.

        .module fast_line
        .include "hc908_monitor.inc"
        .include "fast_line_map.inc"

        .area   FAST_LINE (ABS)

        .org    IMAGE_ORIGIN
; Start-up, run by the resident routine's run request with the run's first address, UPPER_PART,
; in FIRST_ADDRESS: receives the rest of the image at 9600 and answers $06. PUTBYTE returns to
; REQUEST_LOOP: the resident part's serving left that return address on the stack, and the
; upper part puts the request loop there. 16 bytes, all of DATA.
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
; steps of 256 polls, then SWI (see the header). The start bit found, the first pass of the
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
; Shifts nine cells through SHIFT_HIGH:SHIFT_LOW, right, one bit a cell: writes the low bit of
; SHIFT_LOW to PTB (the pin while DDRB0 = 1, only the latch while listening), reads PTB0 into
; C (the line while listening, the bit just written while sending) and shifts C in at the top.
; Entered with A = the first pass's delay. A cell, write to write and read to read:
;   3 x CELL (DBNZA) + 5 (MOV) + 5 (BRSET) + 4 + 4 (ROR, ROR) + 2 (LDA) + 5 (DBNZ) = 25 + 3 x CELL
;   57,600: CELL 6, 43 cycles for 42.67 (+0.78 %); 38,400: 13, 64 (exact); 19,200: 34, 127
;   for 128 (-0.78 %).
; Then it waits for the line high: after a received byte, the stop bit; after a sent one, the
; last bit, which is 1. A poll begun in a received frame's last bit, low, would take it for the
; next start bit; from here the next poll begins 22 cycles after the stop bit rose (29 after a
; block's first byte), inside it at every speed (43 cycles at 57,600), so back-to-back frames
; are taken.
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

; Sends A >> 1 with bit 7 set: the frame in nine cells, the start bit and eight data bits, all
; written by the shift loop, so every cell is a cell long; bit 7 is 1 and stays on the line as
; the stop bit until the request loop lets the pin go. SHIFT_LOW = A (bit 0 the start bit, 0),
; SHIFT_HIGH = $FF. The first pass's delay is A's value, up to 768 cycles of the line held
; high before the start bit.
send:
        bset    #0, *PTB                ; the latch high, then the pin driven: no edge yet
        bset    #0, *DDRB
        sta     *SHIFT_LOW
        mov     #0xFF, *SHIFT_HIGH
        bra     shift_nine

; Sends the complement of A, bit 7 set, then serves the next request (falls into it).
answer:
        coma
        lsla                            ; the start bit below the data
        bsr     send

        .org    REQUEST_LOOP
; Serves one request. Releases the pin first: after an answer the server still drives it (and
; the ROM's PUTBYTE may leave it driven too).
request:
        bclr    #0, *DDRB
        bsr     receive
        lda     *SHIFT_HIGH
        cmp     #DATA_SIZE
        bhs     answer                  ; 16 or more: a ping
        add     #HEADER_SIZE + 1        ; N - 1 + 6: the header and N data bytes
        sta     *BLOCK_COUNT
        ldhx    #HEADER
; The rest of a block: the header and the data into HEADER onward, then PRGRNGE.
block:
        bsr     receive
        mov     *SHIFT_HIGH, x+         ; H:X counts on; all of it lies in page zero
        dbnz    *BLOCK_COUNT, block
        ldhx    *HEADER                 ; the first address; LADDR holds the last
        jsr     PRGRNGE
        lda     *CPUSPD
        bra     answer
spare:
        .db     0                       ; the one byte of the 84 the code leaves free
