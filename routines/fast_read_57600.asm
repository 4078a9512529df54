; The fast page reader for 57600 baud: the code (fast_read.asm) with the two delays of this speed.
        .include "fast_read.asm"
CELL            = CELL_57600
HALF            = HALF_57600
