; The fast line for 19200 baud: the code (fast_line.asm) with the two delays of this speed.
        .include "fast_line.asm"
CELL            = CELL_19200
HALF            = HALF_19200
