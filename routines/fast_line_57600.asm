; The fast line for 57600 baud: the code (fast_line.asm) with the two delays of this speed.
        .include "fast_line.asm"
CELL            = CELL_57600
HALF            = HALF_57600
