; The fast page reader for 38400 baud: the code (fast_read.asm) with the two delays of this speed.
        .include "fast_read.asm"
CELL            = CELL_38400
HALF            = HALF_38400
