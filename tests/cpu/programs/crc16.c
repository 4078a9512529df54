// CRC-16 two ways over the standard check string and a generated block: bit by bit
// (CCITT, MSB first; ARC, reflected) and through a 256-entry table built in RAM.
#include <stdint.h>

#include "program_end.h"

#define BLOCK_SIZE 300

const char check[] = "123456789";

uint8_t __at(0x0400) block[BLOCK_SIZE];
uint16_t __at(0x0600) table[256];
volatile uint16_t __at(0x0200) results[6];

static uint16_t crc_ccitt_bitwise(uint16_t crc, const uint8_t* p, uint16_t n) {
    while (n--) {
        uint8_t bit;
        crc ^= (uint16_t)*p++ << 8;
        for (bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        }
    }
    return crc;
}

static uint16_t crc_arc_bitwise(const uint8_t* p, uint16_t n) {
    uint16_t crc = 0;
    while (n--) {
        uint8_t bit;
        crc ^= *p++;
        for (bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
    }
    return crc;
}

static void build_ccitt_table(void) {
    uint16_t i;
    for (i = 0; i < 256; ++i) {
        const uint8_t byte = (uint8_t)i;
        table[i] = crc_ccitt_bitwise(0, &byte, 1);
    }
}

static uint16_t crc_ccitt_table(const uint8_t* p, uint16_t n) {
    uint16_t crc = 0xFFFF;
    while (n--) {
        crc = (crc << 8) ^ table[(uint8_t)(crc >> 8) ^ *p++];
    }
    return crc;
}

void main(void) {
    uint16_t i;
    for (i = 0; i < BLOCK_SIZE; ++i) {
        block[i] = (uint8_t)(i * 37 + 11);
    }
    build_ccitt_table();
    results[0] = crc_ccitt_bitwise(0xFFFF, (const uint8_t*)check, 9);
    results[1] = crc_arc_bitwise((const uint8_t*)check, 9);
    results[2] = crc_ccitt_table((const uint8_t*)check, 9);
    results[3] = crc_ccitt_bitwise(0xFFFF, block, BLOCK_SIZE);
    results[4] = crc_arc_bitwise(block, BLOCK_SIZE);
    results[5] = crc_ccitt_table(block, BLOCK_SIZE);
    PROGRAM_END();
}
