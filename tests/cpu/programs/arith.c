// 8-, 16- and 32-bit multiply, divide, modulo and shifts, signed and unsigned, through sdcc's
// own helper routines. The operands sit in the image so the test computes the same on the host.
#include <stdint.h>

#include "program_end.h"

typedef struct {
    uint32_t a;
    uint32_t b;
} operand_pair;

#define PAIRS 9
#define RESULTS_PER_PAIR 14

const operand_pair operands[PAIRS] = {
    {123456789ul, 987ul},           {0xFFFFFFFFul, 0x00010001ul}, {0x80000000ul, 3ul},
    {0xFFF0BDC0ul, 77ul},           {100ul, 0xFFFFFFF9ul},        {0x12345678ul, 0x00009ABCul},
    {0x0000FFFFul, 0x000000FFul},   {0x00008000ul, 0x00000001ul}, {0xDEADBEEFul, 0x0000C0DEul},
};

volatile uint32_t __at(0x0200) results[PAIRS * RESULTS_PER_PAIR];

void main(void) {
    volatile uint32_t* out = results;
    uint8_t i;
    for (i = 0; i < PAIRS; ++i) {
        const uint32_t a = operands[i].a;
        const uint32_t b = operands[i].b;
        *out++ = a * b;
        *out++ = a / b;
        *out++ = a % b;
        *out++ = (uint32_t)((int32_t)a * (int32_t)b);
        *out++ = (uint32_t)((int32_t)a / (int32_t)b);
        *out++ = (uint32_t)((int32_t)a % (int32_t)b);
        *out++ = (uint16_t)((uint16_t)a * (uint16_t)b);
        *out++ = (uint16_t)a / (uint16_t)b;
        *out++ = (uint16_t)a % (uint16_t)b;
        *out++ = (uint16_t)((int16_t)a / (int16_t)b);
        *out++ = (uint16_t)((int16_t)a % (int16_t)b);
        *out++ = (uint16_t)((uint16_t)(uint8_t)a * (uint8_t)b);
        *out++ = a << (b & 31);
        *out++ = (uint32_t)((int32_t)a >> (b & 31));
    }
    PROGRAM_END();
}
