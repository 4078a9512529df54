; The fast line: a server of program blocks that speaks 57,600, 38,400 or 19,200 baud on the
; monitor pin itself, 8N1, LSB first, bit-banged on PTB0 (the ROM divides the bus clock by 256
; a bit and cannot go faster). It is loaded and started by the resident routine at 9600 and
; takes over $008C..$00EF, the resident part included; when the line falls silent it gives the
; chip back to the monitor. The map is in fast_line_map.inc; the start-up, the receive and the
; shift loop, shared with the page reader (fast_read.asm), in fast_line_core.asm.
; fast_line_57600.asm, _38400.asm and _19200.asm set CELL and HALF, the two delays of a speed,
; and include this file: one image for each speed.
;
; The conversation (H: host, C: chip; every byte the host sends it also hears on the line):
;   at 9600, to the resident routine:
;     H: load of the image's first 54 bytes to $008C   C: $06
;     H: run: $00, $00 $C2, any last address          (the start-up code in DATA runs)
;     H: the image's last 46 bytes, for $00C2..$00EF   C: $06 through PUTBYTE
;   both sides change speed; the first request at the new one is the handshake:
;     H: $5A   C: $A5        H: $3C   C: $C3
;   then program blocks, one at a time, each answered before the next is sent:
;     H: first high, first low, $0A, last high, last low, 16 data bytes, a check byte that
;        makes the sum of all 22 modulo 255 zero (added with each carry back in at bit 0)
;     C: $FF once PRGRNGE has programmed first..last from the data's first bytes, for a block
;        whose sum came to zero; $B0 for any other, programmed nothing: a byte the chip read
;        otherwise than sent (a data byte, an address, the CPUSPD byte, the check) is never
;        programmed, and the host sends the block again. The data bytes past last - first + 1
;        are summed but not programmed (a short block pads them). A block's first byte, its
;        first address's high byte, has bit 7 set: every flash address of these chips does
;   a first byte below $80 is a ping, answered at once by its complement with bit 7 set. The
;   pings to send are $10..$6F: the answer's first pass delay (twice the complement's low
;   seven bits, 96 cycles and more) keeps its start bit clear of the ping's stop bit at 19,200
;   too; of $70..$7F some start too soon there. The handshake is two pings; a loop-back test
;   may send more. A byte the host sends before the answer to the last one is lost.
;   The end, and the fallback: when no start bit comes for 213 ms (SILENCE_MS) while the server
;   waits for a byte, it gives up the line, having programmed nothing of a block it did not
;   receive whole, and executes SWI: the monitor sends a break at 9600 (at any speed a host
;   reads it as a break) and takes its commands again. The host stays silent to end the fast
;   line; a handshake that failed ends it the same way. Through the monitor the host writes
;   the way back (fast_line_return.asm) to $008C and RUNs it there; it takes the resident
;   part's 46 bytes at 9600 through GETBYTE, answers $06 and enters the resident routine's
;   request loop, which serves at 9600 again (its overlays have to be loaded again).
;
; Why this shape: 128 bytes of RAM hold the ROM's parameters ($0089..$008B), a stack of 16,
; and 100 bytes for data and code from $008C. A server with reads, blocks and an exit that
; takes the resident part back through GETBYTE needs some 140 bytes; this one keeps to
; programming (reading pages is fast_read.asm's, another image loaded the same way), gives
; the exit to the monitor (one SWI instead of a 20-byte receive loop), leaves its start-up
; code in DATA, where the first block overwrites it, shares one shift loop between sending
; and receiving, and sends only bytes with bit 7 set (the stop bit needs no cell of its own).
; A block is always 16 data bytes long, so its end is where the data area ends (a CPX, no
; count to keep); the sum rides in A through the block loop, on the stack while a byte comes
; in, and the check byte, the last, is summed but not stored. 84 bytes of code for 84 of room.
;
        .module fast_line
        .area   FAST_LINE (ABS)
        .include "fast_line_core.asm"

; A block whose sum did not come out right: LDA #$4F, answered $B0 (the complement of $4F
; with bit 7 set), programmed nothing. Its operand is the CLRA that a programmed block enters
; at: one byte serves both answers.
refused:
        .db     0xA6                    ; LDA #, its operand the next byte
programmed:
        clra                            ; $4F; entered after PRGRNGE: answered $FF
; Sends the complement of A with bit 7 set, then serves the next request (falls into it).
answer:
        coma
        lsla                            ; the start bit below the data
; Sends A >> 1 with bit 7 set: the frame in nine cells, the start bit and eight data bits, all
; written by the shift loop, so every cell is a cell long; bit 7 is 1 and stays on the line as
; the stop bit until the request loop lets the pin go. SHIFT_LOW = A (bit 0 the start bit, 0),
; bit 0 of SHIFT_HIGH 1. The first pass's delay is A's value (0 counts 256), up to 768 cycles
; of the line held high before the start bit: the turnaround after the host's byte (see the
; pings above; after a block PRGRNGE has taken far longer).
send:
        bset    #0, *PTB                ; the latch high, then the pin driven: no edge yet
        bset    #0, *DDRB
        sta     *SHIFT_LOW
        bset    #0, *SHIFT_HIGH
        bsr     shift_nine
        clrh                            ; for the request's LDX: PRGRNGE leaves H:X in flash

        .org    REQUEST_LOOP
; Serves one request. Releases the pin first: after an answer the server still drives it (and
; the ROM's PUTBYTE may leave it driven too). H is 0 here: CLRH above, or the start-up code's
; H:X in page zero, which PUTBYTE keeps.
request:
        bclr    #0, *DDRB
        bsr     receive
        lda     *SHIFT_HIGH
        bpl     answer                  ; below $80: a ping
        ldx     #HEADER
; The rest of a block, each byte stored as the next comes in: the header and the 16 data bytes
; into HEADER onward, the check byte after them only summed; the sum of all in A (begun with
; the first byte), modulo 255: each carry out of bit 7 is added back at bit 0 (ADC #0), so a
; bit 7 read as 1 in any number of bytes up to 254 (each adds $80, and 255 does not divide
; k x $80) leaves the sum other than its right value, where modulo 256 two of them cancel. A
; byte: 31 cycles from the read that found the line high after the last one to the first poll
; for the next (BRCLR 2, RTS 4, PULA 2, ADD 3, ADC 2, CPX 2, BNE 3, MOV 4, PSHA 2, BSR 4,
; BRCLR 3), within its stop bit at every speed.
block:
        mov     *SHIFT_HIGH, x+         ; H:X counts on; all of it lies in page zero
        psha
        bsr     receive
        pula
        add     *SHIFT_HIGH
        adc     #0                      ; the carry back in: never a second one
        cpx     #DATA + DATA_SIZE
        bne     block
        inca                            ; the right sum is $FF (0 modulo 255, never $00: the
        bne     refused                 ; first byte is not 0); otherwise nothing programmed
        ldhx    *HEADER                 ; the first address; LADDR holds the last
        jsr     PRGRNGE
        bra     programmed
