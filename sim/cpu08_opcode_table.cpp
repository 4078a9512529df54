// The CPU08 opcode map: for every opcode its handler and its cycle count from the CPU08
// Reference Manual and the MC68HC908JL3E data sheet. The six opcodes left out ($32, $3E, $82,
// $8D, $96, $AC; the later HCS08 gives some of them a meaning) are not CPU08 opcodes, and
// fetching one makes the chip reset. Each entry gives the handler, the cycles and the condition
// codes in the order V H I N Z C (a letter: set from the result; 0 or 1: forced; '-':
// untouched; U: undefined), which the core's tests hold the handlers to; the comment gives the
// source form.

#include "sim/cpu08_instructions.h"

namespace sim {

constinit const Cpu08::Ops::Page Cpu08::Ops::kMain = [] {
    using enum Mode;
    using enum Cond;
    Page t{};
    t[0x00] = {&brBit<0, true>, 5, "-----C"};                       // BRSET 0,opr8,rel
    t[0x01] = {&brBit<0, false>, 5, "-----C"};                      // BRCLR 0,opr8,rel
    t[0x02] = {&brBit<1, true>, 5, "-----C"};                       // BRSET 1,opr8,rel
    t[0x03] = {&brBit<1, false>, 5, "-----C"};                      // BRCLR 1,opr8,rel
    t[0x04] = {&brBit<2, true>, 5, "-----C"};                       // BRSET 2,opr8,rel
    t[0x05] = {&brBit<2, false>, 5, "-----C"};                      // BRCLR 2,opr8,rel
    t[0x06] = {&brBit<3, true>, 5, "-----C"};                       // BRSET 3,opr8,rel
    t[0x07] = {&brBit<3, false>, 5, "-----C"};                      // BRCLR 3,opr8,rel
    t[0x08] = {&brBit<4, true>, 5, "-----C"};                       // BRSET 4,opr8,rel
    t[0x09] = {&brBit<4, false>, 5, "-----C"};                      // BRCLR 4,opr8,rel
    t[0x0A] = {&brBit<5, true>, 5, "-----C"};                       // BRSET 5,opr8,rel
    t[0x0B] = {&brBit<5, false>, 5, "-----C"};                      // BRCLR 5,opr8,rel
    t[0x0C] = {&brBit<6, true>, 5, "-----C"};                       // BRSET 6,opr8,rel
    t[0x0D] = {&brBit<6, false>, 5, "-----C"};                      // BRCLR 6,opr8,rel
    t[0x0E] = {&brBit<7, true>, 5, "-----C"};                       // BRSET 7,opr8,rel
    t[0x0F] = {&brBit<7, false>, 5, "-----C"};                      // BRCLR 7,opr8,rel
    t[0x10] = {&changeBit<0, true>, 4, "------"};                   // BSET 0,opr8
    t[0x11] = {&changeBit<0, false>, 4, "------"};                  // BCLR 0,opr8
    t[0x12] = {&changeBit<1, true>, 4, "------"};                   // BSET 1,opr8
    t[0x13] = {&changeBit<1, false>, 4, "------"};                  // BCLR 1,opr8
    t[0x14] = {&changeBit<2, true>, 4, "------"};                   // BSET 2,opr8
    t[0x15] = {&changeBit<2, false>, 4, "------"};                  // BCLR 2,opr8
    t[0x16] = {&changeBit<3, true>, 4, "------"};                   // BSET 3,opr8
    t[0x17] = {&changeBit<3, false>, 4, "------"};                  // BCLR 3,opr8
    t[0x18] = {&changeBit<4, true>, 4, "------"};                   // BSET 4,opr8
    t[0x19] = {&changeBit<4, false>, 4, "------"};                  // BCLR 4,opr8
    t[0x1A] = {&changeBit<5, true>, 4, "------"};                   // BSET 5,opr8
    t[0x1B] = {&changeBit<5, false>, 4, "------"};                  // BCLR 5,opr8
    t[0x1C] = {&changeBit<6, true>, 4, "------"};                   // BSET 6,opr8
    t[0x1D] = {&changeBit<6, false>, 4, "------"};                  // BCLR 6,opr8
    t[0x1E] = {&changeBit<7, true>, 4, "------"};                   // BSET 7,opr8
    t[0x1F] = {&changeBit<7, false>, 4, "------"};                  // BCLR 7,opr8
    t[0x20] = {&branch<Always>, 3, "------"};                       // BRA rel
    t[0x21] = {&branch<Never>, 3, "------"};                        // BRN rel
    t[0x22] = {&branch<Hi>, 3, "------"};                           // BHI rel
    t[0x23] = {&branch<Ls>, 3, "------"};                           // BLS rel
    t[0x24] = {&branch<Cc>, 3, "------"};                           // BCC rel
    t[0x25] = {&branch<Cs>, 3, "------"};                           // BCS rel
    t[0x26] = {&branch<Ne>, 3, "------"};                           // BNE rel
    t[0x27] = {&branch<Eq>, 3, "------"};                           // BEQ rel
    t[0x28] = {&branch<Hcc>, 3, "------"};                          // BHCC rel
    t[0x29] = {&branch<Hcs>, 3, "------"};                          // BHCS rel
    t[0x2A] = {&branch<Pl>, 3, "------"};                           // BPL rel
    t[0x2B] = {&branch<Mi>, 3, "------"};                           // BMI rel
    t[0x2C] = {&branch<Mc>, 3, "------"};                           // BMC rel
    t[0x2D] = {&branch<Ms>, 3, "------"};                           // BMS rel
    t[0x2E] = {&branch<Il>, 3, "------"};                           // BIL rel
    t[0x2F] = {&branch<Ih>, 3, "------"};                           // BIH rel
    t[0x30] = {&neg<Dir>, 4, "V--NZC"};                             // NEG opr8
    t[0x31] = {&cbeq<Dir>, 5, "------"};                            // CBEQ opr8,rel
    t[0x33] = {&com<Dir>, 4, "0--NZ1"};                             // COM opr8
    t[0x34] = {&lsr<Dir>, 4, "V--0ZC"};                             // LSR opr8
    t[0x35] = {&sthx, 4, "0--NZ-"};                                 // STHX opr8
    t[0x36] = {&ror<Dir>, 4, "V--NZC"};                             // ROR opr8
    t[0x37] = {&asr<Dir>, 4, "V--NZC"};                             // ASR opr8
    t[0x38] = {&lsl<Dir>, 4, "V--NZC"};                             // LSL opr8
    t[0x39] = {&rol<Dir>, 4, "V--NZC"};                             // ROL opr8
    t[0x3A] = {&dec<Dir>, 4, "V--NZ-"};                             // DEC opr8
    t[0x3B] = {&dbnz<Dir>, 5, "------"};                            // DBNZ opr8,rel
    t[0x3C] = {&inc<Dir>, 4, "V--NZ-"};                             // INC opr8
    t[0x3D] = {&tst<Dir>, 3, "0--NZ-"};                             // TST opr8
    t[0x3F] = {&clr<Dir>, 3, "0--01-"};                             // CLR opr8
    t[0x40] = {&neg<A>, 1, "V--NZC"};                               // NEGA
    t[0x41] = {&cbeq<Imm>, 4, "------"};                            // CBEQA #opr8,rel
    t[0x42] = {&mul, 5, "-0---0"};                                  // MUL
    t[0x43] = {&com<A>, 1, "0--NZ1"};                               // COMA
    t[0x44] = {&lsr<A>, 1, "V--0ZC"};                               // LSRA
    t[0x45] = {&ldhx<Imm>, 3, "0--NZ-"};                            // LDHX #opr16
    t[0x46] = {&ror<A>, 1, "V--NZC"};                               // RORA
    t[0x47] = {&asr<A>, 1, "V--NZC"};                               // ASRA
    t[0x48] = {&lsl<A>, 1, "V--NZC"};                               // LSLA
    t[0x49] = {&rol<A>, 1, "V--NZC"};                               // ROLA
    t[0x4A] = {&dec<A>, 1, "V--NZ-"};                               // DECA
    t[0x4B] = {&dbnz<A>, 3, "------"};                              // DBNZA rel
    t[0x4C] = {&inc<A>, 1, "V--NZ-"};                               // INCA
    t[0x4D] = {&tst<A>, 1, "0--NZ-"};                               // TSTA
    t[0x4E] = {&mov<Dir, Dir>, 5, "0--NZ-"};                        // MOV opr8,opr8
    t[0x4F] = {&clr<A>, 1, "0--01-"};                               // CLRA
    t[0x50] = {&neg<X>, 1, "V--NZC"};                               // NEGX
    t[0x51] = {&cbeqx, 4, "------"};                                // CBEQX #opr8,rel
    t[0x52] = {&div, 7, "----ZC"};                                  // DIV
    t[0x53] = {&com<X>, 1, "0--NZ1"};                               // COMX
    t[0x54] = {&lsr<X>, 1, "V--0ZC"};                               // LSRX
    t[0x55] = {&ldhx<Dir>, 4, "0--NZ-"};                            // LDHX opr8
    t[0x56] = {&ror<X>, 1, "V--NZC"};                               // RORX
    t[0x57] = {&asr<X>, 1, "V--NZC"};                               // ASRX
    t[0x58] = {&lsl<X>, 1, "V--NZC"};                               // LSLX
    t[0x59] = {&rol<X>, 1, "V--NZC"};                               // ROLX
    t[0x5A] = {&dec<X>, 1, "V--NZ-"};                               // DECX
    t[0x5B] = {&dbnz<X>, 3, "------"};                              // DBNZX rel
    t[0x5C] = {&inc<X>, 1, "V--NZ-"};                               // INCX
    t[0x5D] = {&tst<X>, 1, "0--NZ-"};                               // TSTX
    t[0x5E] = {&mov<Dir, IxPlus>, 4, "0--NZ-"};                     // MOV opr8,X+
    t[0x5F] = {&clr<X>, 1, "0--01-"};                               // CLRX
    t[0x60] = {&neg<Ix1>, 4, "V--NZC"};                             // NEG opr8,X
    t[0x61] = {&cbeq<Ix1Plus>, 5, "------"};                        // CBEQ opr8,X+,rel
    t[0x62] = {&nsa, 3, "------"};                                  // NSA
    t[0x63] = {&com<Ix1>, 4, "0--NZ1"};                             // COM opr8,X
    t[0x64] = {&lsr<Ix1>, 4, "V--0ZC"};                             // LSR opr8,X
    t[0x65] = {&cphx<Imm>, 3, "V--NZC"};                            // CPHX #opr16
    t[0x66] = {&ror<Ix1>, 4, "V--NZC"};                             // ROR opr8,X
    t[0x67] = {&asr<Ix1>, 4, "V--NZC"};                             // ASR opr8,X
    t[0x68] = {&lsl<Ix1>, 4, "V--NZC"};                             // LSL opr8,X
    t[0x69] = {&rol<Ix1>, 4, "V--NZC"};                             // ROL opr8,X
    t[0x6A] = {&dec<Ix1>, 4, "V--NZ-"};                             // DEC opr8,X
    t[0x6B] = {&dbnz<Ix1>, 5, "------"};                            // DBNZ opr8,X,rel
    t[0x6C] = {&inc<Ix1>, 4, "V--NZ-"};                             // INC opr8,X
    t[0x6D] = {&tst<Ix1>, 3, "0--NZ-"};                             // TST opr8,X
    t[0x6E] = {&mov<Imm, Dir>, 4, "0--NZ-"};                        // MOV #opr8,opr8
    t[0x6F] = {&clr<Ix1>, 3, "0--01-"};                             // CLR opr8,X
    t[0x70] = {&neg<Ix>, 3, "V--NZC"};                              // NEG ,X
    t[0x71] = {&cbeq<IxPlus>, 4, "------"};                         // CBEQ X+,rel
    t[0x72] = {&daa, 2, "U--NZC"};                                  // DAA
    t[0x73] = {&com<Ix>, 3, "0--NZ1"};                              // COM ,X
    t[0x74] = {&lsr<Ix>, 3, "V--0ZC"};                              // LSR ,X
    t[0x75] = {&cphx<Dir>, 4, "V--NZC"};                            // CPHX opr8
    t[0x76] = {&ror<Ix>, 3, "V--NZC"};                              // ROR ,X
    t[0x77] = {&asr<Ix>, 3, "V--NZC"};                              // ASR ,X
    t[0x78] = {&lsl<Ix>, 3, "V--NZC"};                              // LSL ,X
    t[0x79] = {&rol<Ix>, 3, "V--NZC"};                              // ROL ,X
    t[0x7A] = {&dec<Ix>, 3, "V--NZ-"};                              // DEC ,X
    t[0x7B] = {&dbnz<Ix>, 4, "------"};                             // DBNZ X,rel
    t[0x7C] = {&inc<Ix>, 3, "V--NZ-"};                              // INC ,X
    t[0x7D] = {&tst<Ix>, 2, "0--NZ-"};                              // TST ,X
    t[0x7E] = {&mov<IxPlus, Dir>, 4, "0--NZ-"};                     // MOV X+,opr8
    t[0x7F] = {&clr<Ix>, 2, "0--01-"};                              // CLR ,X
    t[0x80] = {&rti, 7, "VHINZC"};                                  // RTI
    t[0x81] = {&rts, 4, "------"};                                  // RTS
    t[0x83] = {&swi, 9, "--1---", StepOutcome::SoftwareInterrupt};  // SWI
    t[0x84] = {&tap, 2, "VHINZC"};                                  // TAP
    t[0x85] = {&tpa, 1, "------"};                                  // TPA
    t[0x86] = {&pull<&Registers::a>, 2, "------"};                  // PULA
    t[0x87] = {&push<&Registers::a>, 2, "------"};                  // PSHA
    t[0x88] = {&pull<&Registers::x>, 2, "------"};                  // PULX
    t[0x89] = {&push<&Registers::x>, 2, "------"};                  // PSHX
    t[0x8A] = {&pull<&Registers::h>, 2, "------"};                  // PULH
    t[0x8B] = {&push<&Registers::h>, 2, "------"};                  // PSHH
    t[0x8C] = {&clrh, 1, "0--01-"};                                 // CLRH
    t[0x8E] = {&halt, 1, "--0---", StepOutcome::Stopped};           // STOP
    t[0x8F] = {&halt, 1, "--0---", StepOutcome::Waiting};           // WAIT
    t[0x90] = {&branch<Ge>, 3, "------"};                           // BGE rel
    t[0x91] = {&branch<Lt>, 3, "------"};                           // BLT rel
    t[0x92] = {&branch<Gt>, 3, "------"};                           // BGT rel
    t[0x93] = {&branch<Le>, 3, "------"};                           // BLE rel
    t[0x94] = {&txs, 2, "------"};                                  // TXS
    t[0x95] = {&tsx, 2, "------"};                                  // TSX
    t[0x97] = {&tax, 1, "------"};                                  // TAX
    t[0x98] = {&setFlag<ccr::C, false>, 1, "-----0"};               // CLC
    t[0x99] = {&setFlag<ccr::C, true>, 1, "-----1"};                // SEC
    t[0x9A] = {&setFlag<ccr::I, false>, 2, "--0---"};               // CLI
    t[0x9B] = {&setFlag<ccr::I, true>, 2, "--1---"};                // SEI
    t[0x9C] = {&rsp, 1, "------"};                                  // RSP
    t[0x9D] = {&nop, 1, "------"};                                  // NOP
    t[0x9F] = {&txa, 1, "------"};                                  // TXA
    t[0xA0] = {&sub<Imm>, 2, "V--NZC"};                             // SUB #opr8
    t[0xA1] = {&cmp<Imm>, 2, "V--NZC"};                             // CMP #opr8
    t[0xA2] = {&sbc<Imm>, 2, "V--NZC"};                             // SBC #opr8
    t[0xA3] = {&cpx<Imm>, 2, "V--NZC"};                             // CPX #opr8
    t[0xA4] = {&and_<Imm>, 2, "0--NZ-"};                            // AND #opr8
    t[0xA5] = {&bit<Imm>, 2, "0--NZ-"};                             // BIT #opr8
    t[0xA6] = {&lda<Imm>, 2, "0--NZ-"};                             // LDA #opr8
    t[0xA7] = {&ais, 2, "------"};                                  // AIS #opr8
    t[0xA8] = {&eor<Imm>, 2, "0--NZ-"};                             // EOR #opr8
    t[0xA9] = {&adc<Imm>, 2, "VH-NZC"};                             // ADC #opr8
    t[0xAA] = {&ora<Imm>, 2, "0--NZ-"};                             // ORA #opr8
    t[0xAB] = {&add<Imm>, 2, "VH-NZC"};                             // ADD #opr8
    t[0xAD] = {&bsr, 4, "------"};                                  // BSR rel
    t[0xAE] = {&ldx<Imm>, 2, "0--NZ-"};                             // LDX #opr8
    t[0xAF] = {&aix, 2, "------"};                                  // AIX #opr8
    t[0xB0] = {&sub<Dir>, 3, "V--NZC"};                             // SUB opr8
    t[0xB1] = {&cmp<Dir>, 3, "V--NZC"};                             // CMP opr8
    t[0xB2] = {&sbc<Dir>, 3, "V--NZC"};                             // SBC opr8
    t[0xB3] = {&cpx<Dir>, 3, "V--NZC"};                             // CPX opr8
    t[0xB4] = {&and_<Dir>, 3, "0--NZ-"};                            // AND opr8
    t[0xB5] = {&bit<Dir>, 3, "0--NZ-"};                             // BIT opr8
    t[0xB6] = {&lda<Dir>, 3, "0--NZ-"};                             // LDA opr8
    t[0xB7] = {&sta<Dir>, 3, "0--NZ-"};                             // STA opr8
    t[0xB8] = {&eor<Dir>, 3, "0--NZ-"};                             // EOR opr8
    t[0xB9] = {&adc<Dir>, 3, "VH-NZC"};                             // ADC opr8
    t[0xBA] = {&ora<Dir>, 3, "0--NZ-"};                             // ORA opr8
    t[0xBB] = {&add<Dir>, 3, "VH-NZC"};                             // ADD opr8
    t[0xBC] = {&jmp<Dir>, 2, "------"};                             // JMP opr8
    t[0xBD] = {&jsr<Dir>, 4, "------"};                             // JSR opr8
    t[0xBE] = {&ldx<Dir>, 3, "0--NZ-"};                             // LDX opr8
    t[0xBF] = {&stx<Dir>, 3, "0--NZ-"};                             // STX opr8
    t[0xC0] = {&sub<Ext>, 4, "V--NZC"};                             // SUB opr16
    t[0xC1] = {&cmp<Ext>, 4, "V--NZC"};                             // CMP opr16
    t[0xC2] = {&sbc<Ext>, 4, "V--NZC"};                             // SBC opr16
    t[0xC3] = {&cpx<Ext>, 4, "V--NZC"};                             // CPX opr16
    t[0xC4] = {&and_<Ext>, 4, "0--NZ-"};                            // AND opr16
    t[0xC5] = {&bit<Ext>, 4, "0--NZ-"};                             // BIT opr16
    t[0xC6] = {&lda<Ext>, 4, "0--NZ-"};                             // LDA opr16
    t[0xC7] = {&sta<Ext>, 4, "0--NZ-"};                             // STA opr16
    t[0xC8] = {&eor<Ext>, 4, "0--NZ-"};                             // EOR opr16
    t[0xC9] = {&adc<Ext>, 4, "VH-NZC"};                             // ADC opr16
    t[0xCA] = {&ora<Ext>, 4, "0--NZ-"};                             // ORA opr16
    t[0xCB] = {&add<Ext>, 4, "VH-NZC"};                             // ADD opr16
    t[0xCC] = {&jmp<Ext>, 3, "------"};                             // JMP opr16
    t[0xCD] = {&jsr<Ext>, 5, "------"};                             // JSR opr16
    t[0xCE] = {&ldx<Ext>, 4, "0--NZ-"};                             // LDX opr16
    t[0xCF] = {&stx<Ext>, 4, "0--NZ-"};                             // STX opr16
    t[0xD0] = {&sub<Ix2>, 4, "V--NZC"};                             // SUB opr16,X
    t[0xD1] = {&cmp<Ix2>, 4, "V--NZC"};                             // CMP opr16,X
    t[0xD2] = {&sbc<Ix2>, 4, "V--NZC"};                             // SBC opr16,X
    t[0xD3] = {&cpx<Ix2>, 4, "V--NZC"};                             // CPX opr16,X
    t[0xD4] = {&and_<Ix2>, 4, "0--NZ-"};                            // AND opr16,X
    t[0xD5] = {&bit<Ix2>, 4, "0--NZ-"};                             // BIT opr16,X
    t[0xD6] = {&lda<Ix2>, 4, "0--NZ-"};                             // LDA opr16,X
    t[0xD7] = {&sta<Ix2>, 4, "0--NZ-"};                             // STA opr16,X
    t[0xD8] = {&eor<Ix2>, 4, "0--NZ-"};                             // EOR opr16,X
    t[0xD9] = {&adc<Ix2>, 4, "VH-NZC"};                             // ADC opr16,X
    t[0xDA] = {&ora<Ix2>, 4, "0--NZ-"};                             // ORA opr16,X
    t[0xDB] = {&add<Ix2>, 4, "VH-NZC"};                             // ADD opr16,X
    t[0xDC] = {&jmp<Ix2>, 4, "------"};                             // JMP opr16,X
    t[0xDD] = {&jsr<Ix2>, 6, "------"};                             // JSR opr16,X
    t[0xDE] = {&ldx<Ix2>, 4, "0--NZ-"};                             // LDX opr16,X
    t[0xDF] = {&stx<Ix2>, 4, "0--NZ-"};                             // STX opr16,X
    t[0xE0] = {&sub<Ix1>, 3, "V--NZC"};                             // SUB opr8,X
    t[0xE1] = {&cmp<Ix1>, 3, "V--NZC"};                             // CMP opr8,X
    t[0xE2] = {&sbc<Ix1>, 3, "V--NZC"};                             // SBC opr8,X
    t[0xE3] = {&cpx<Ix1>, 3, "V--NZC"};                             // CPX opr8,X
    t[0xE4] = {&and_<Ix1>, 3, "0--NZ-"};                            // AND opr8,X
    t[0xE5] = {&bit<Ix1>, 3, "0--NZ-"};                             // BIT opr8,X
    t[0xE6] = {&lda<Ix1>, 3, "0--NZ-"};                             // LDA opr8,X
    t[0xE7] = {&sta<Ix1>, 3, "0--NZ-"};                             // STA opr8,X
    t[0xE8] = {&eor<Ix1>, 3, "0--NZ-"};                             // EOR opr8,X
    t[0xE9] = {&adc<Ix1>, 3, "VH-NZC"};                             // ADC opr8,X
    t[0xEA] = {&ora<Ix1>, 3, "0--NZ-"};                             // ORA opr8,X
    t[0xEB] = {&add<Ix1>, 3, "VH-NZC"};                             // ADD opr8,X
    t[0xEC] = {&jmp<Ix1>, 3, "------"};                             // JMP opr8,X
    t[0xED] = {&jsr<Ix1>, 5, "------"};                             // JSR opr8,X
    t[0xEE] = {&ldx<Ix1>, 3, "0--NZ-"};                             // LDX opr8,X
    t[0xEF] = {&stx<Ix1>, 3, "0--NZ-"};                             // STX opr8,X
    t[0xF0] = {&sub<Ix>, 2, "V--NZC"};                              // SUB ,X
    t[0xF1] = {&cmp<Ix>, 2, "V--NZC"};                              // CMP ,X
    t[0xF2] = {&sbc<Ix>, 2, "V--NZC"};                              // SBC ,X
    t[0xF3] = {&cpx<Ix>, 2, "V--NZC"};                              // CPX ,X
    t[0xF4] = {&and_<Ix>, 2, "0--NZ-"};                             // AND ,X
    t[0xF5] = {&bit<Ix>, 2, "0--NZ-"};                              // BIT ,X
    t[0xF6] = {&lda<Ix>, 2, "0--NZ-"};                              // LDA ,X
    t[0xF7] = {&sta<Ix>, 2, "0--NZ-"};                              // STA ,X
    t[0xF8] = {&eor<Ix>, 2, "0--NZ-"};                              // EOR ,X
    t[0xF9] = {&adc<Ix>, 2, "VH-NZC"};                              // ADC ,X
    t[0xFA] = {&ora<Ix>, 2, "0--NZ-"};                              // ORA ,X
    t[0xFB] = {&add<Ix>, 2, "VH-NZC"};                              // ADD ,X
    // JMP ,X: 2, as JMP opr8 and the data sheet's opcode map have it. Tables that give 3 carry
    // the HCS08's count, where JMP opr8 takes 3 as well.
    t[0xFC] = {&jmp<Ix>, 2, "------"};  // JMP ,X
    t[0xFD] = {&jsr<Ix>, 4, "------"};  // JSR ,X
    t[0xFE] = {&ldx<Ix>, 2, "0--NZ-"};  // LDX ,X
    t[0xFF] = {&stx<Ix>, 2, "0--NZ-"};  // STX ,X
    return t;
}();

// Behind the $9E prefix: the stack-pointer-relative forms. The counts include the prefix.
constinit const Cpu08::Ops::Page Cpu08::Ops::kPrefixed = [] {
    using enum Mode;
    Page t{};
    t[0x60] = {&neg<Sp1>, 5, "V--NZC"};   // NEG opr8,SP
    t[0x61] = {&cbeq<Sp1>, 6, "------"};  // CBEQ opr8,SP,rel
    t[0x63] = {&com<Sp1>, 5, "0--NZ1"};   // COM opr8,SP
    t[0x64] = {&lsr<Sp1>, 5, "V--0ZC"};   // LSR opr8,SP
    t[0x66] = {&ror<Sp1>, 5, "V--NZC"};   // ROR opr8,SP
    t[0x67] = {&asr<Sp1>, 5, "V--NZC"};   // ASR opr8,SP
    t[0x68] = {&lsl<Sp1>, 5, "V--NZC"};   // LSL opr8,SP
    t[0x69] = {&rol<Sp1>, 5, "V--NZC"};   // ROL opr8,SP
    t[0x6A] = {&dec<Sp1>, 5, "V--NZ-"};   // DEC opr8,SP
    t[0x6B] = {&dbnz<Sp1>, 6, "------"};  // DBNZ opr8,SP,rel
    t[0x6C] = {&inc<Sp1>, 5, "V--NZ-"};   // INC opr8,SP
    t[0x6D] = {&tst<Sp1>, 4, "0--NZ-"};   // TST opr8,SP
    t[0x6F] = {&clr<Sp1>, 4, "0--01-"};   // CLR opr8,SP
    t[0xD0] = {&sub<Sp2>, 5, "V--NZC"};   // SUB opr16,SP
    t[0xD1] = {&cmp<Sp2>, 5, "V--NZC"};   // CMP opr16,SP
    t[0xD2] = {&sbc<Sp2>, 5, "V--NZC"};   // SBC opr16,SP
    t[0xD3] = {&cpx<Sp2>, 5, "V--NZC"};   // CPX opr16,SP
    t[0xD4] = {&and_<Sp2>, 5, "0--NZ-"};  // AND opr16,SP
    t[0xD5] = {&bit<Sp2>, 5, "0--NZ-"};   // BIT opr16,SP
    t[0xD6] = {&lda<Sp2>, 5, "0--NZ-"};   // LDA opr16,SP
    t[0xD7] = {&sta<Sp2>, 5, "0--NZ-"};   // STA opr16,SP
    t[0xD8] = {&eor<Sp2>, 5, "0--NZ-"};   // EOR opr16,SP
    t[0xD9] = {&adc<Sp2>, 5, "VH-NZC"};   // ADC opr16,SP
    t[0xDA] = {&ora<Sp2>, 5, "0--NZ-"};   // ORA opr16,SP
    t[0xDB] = {&add<Sp2>, 5, "VH-NZC"};   // ADD opr16,SP
    t[0xDE] = {&ldx<Sp2>, 5, "0--NZ-"};   // LDX opr16,SP
    t[0xDF] = {&stx<Sp2>, 5, "0--NZ-"};   // STX opr16,SP
    t[0xE0] = {&sub<Sp1>, 4, "V--NZC"};   // SUB opr8,SP
    t[0xE1] = {&cmp<Sp1>, 4, "V--NZC"};   // CMP opr8,SP
    t[0xE2] = {&sbc<Sp1>, 4, "V--NZC"};   // SBC opr8,SP
    t[0xE3] = {&cpx<Sp1>, 4, "V--NZC"};   // CPX opr8,SP
    t[0xE4] = {&and_<Sp1>, 4, "0--NZ-"};  // AND opr8,SP
    t[0xE5] = {&bit<Sp1>, 4, "0--NZ-"};   // BIT opr8,SP
    t[0xE6] = {&lda<Sp1>, 4, "0--NZ-"};   // LDA opr8,SP
    t[0xE7] = {&sta<Sp1>, 4, "0--NZ-"};   // STA opr8,SP
    t[0xE8] = {&eor<Sp1>, 4, "0--NZ-"};   // EOR opr8,SP
    t[0xE9] = {&adc<Sp1>, 4, "VH-NZC"};   // ADC opr8,SP
    t[0xEA] = {&ora<Sp1>, 4, "0--NZ-"};   // ORA opr8,SP
    t[0xEB] = {&add<Sp1>, 4, "VH-NZC"};   // ADD opr8,SP
    t[0xEE] = {&ldx<Sp1>, 4, "0--NZ-"};   // LDX opr8,SP
    t[0xEF] = {&stx<Sp1>, 4, "0--NZ-"};   // STX opr8,SP
    return t;
}();

std::optional<OpcodeFacts> Cpu08::facts(std::uint8_t opcode) {
    const Ops::Opcode& entry = Ops::kMain[opcode];
    if (opcode == Ops::kPrefix || entry.run == nullptr) {
        return std::nullopt;
    }
    return OpcodeFacts{entry.cycles, entry.flags};
}

std::optional<OpcodeFacts> Cpu08::prefixedFacts(std::uint8_t opcode) {
    const Ops::Opcode& entry = Ops::kPrefixed[opcode];
    if (entry.run == nullptr) {
        return std::nullopt;
    }
    return OpcodeFacts{entry.cycles, entry.flags};
}

}  // namespace sim
