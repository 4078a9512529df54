; The way back from the fast line to the resident routine, after its fallback has handed the
; chip to the monitor (SWI, the monitor's break): the host writes these 19 bytes to $008C
; through the monitor (WRITE, then IWRITEs), stacks $008C as the PC and RUNs them; they take
; the resident part's 46 bytes at 9600 through GETBYTE into $00C2..$00EF, answer $06 and go
; to the resident routine's request loop, SP at $00FF as RUN left it. The resident routine then
; serves as before; its overlays have to be loaded again. 19 bytes through the monitor and 46
; through GETBYTE take 0.23 s from the break (measured in the simulator with a host that keeps
; the monitor's timing), where all 46 written through the monitor take 0.33 s.
; 13 cycles pass between two GETBYTE calls (STA 2, INCX 1, CPX 2, BNE 3, JSR 5).
        .module fast_line_return
        .include "hc908_monitor.inc"
        .include "fast_line_map.inc"
        .area   FAST_LINE_RETURN (ABS)

        .org    IMAGE_ORIGIN
        ldhx    #UPPER_PART
next:
        jsr     GETBYTE
        sta     ,x
        incx
        cpx     #IMAGE_END
        bne     next
        lda     #ACK
        jsr     PUTBYTE
        bra     UPPER_PART + 2          ; the resident part's request loop
