; The fast page reader for 19200 baud: the code (fast_read.asm) with the two delays of this speed.
        .include "fast_read.asm"
CELL            = CELL_19200
HALF            = HALF_19200
