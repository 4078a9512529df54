#pragma once
// A few bytes of 68HC08 code assembled by hand in a test, for RAM from $0081 on: opcodes, labels
// for the relative branches, and delays of an exact number of bus cycles.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

// A few bytes of 68HC08 code for $0081 onward, with labels for the relative branches.
class Code {
public:
    std::uint8_t here() const { return static_cast<std::uint8_t>(kOrigin + bytes_.size()); }
    void emit(std::initializer_list<std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes); }
    void label(const std::string& name) { labels_[name] = here(); }
    // `opcode`, its operands, then the displacement to `target`.
    void branch(std::initializer_list<std::uint8_t> opcodeAndOperands, const std::string& target) {
        emit(opcodeAndOperands);
        bytes_.push_back(0);
        fixups_.push_back({bytes_.size() - 1, target});
    }
    void nops(int count) {
        for (int i = 0; i < count; ++i) {
            emit({0x9D});
        }
    }
    // A delay of exactly `cycles` (at least 9): MOV #n,$F2 (4), DBNZ $F2,* (5 a pass), NOPs.
    void delay(int cycles) {
        const int passes = (cycles - 4) / 5;
        const std::string loop = "delay" + std::to_string(bytes_.size());
        emit({0x6E, static_cast<std::uint8_t>(passes), 0xF2});
        label(loop);
        branch({0x3B, 0xF2}, loop);
        nops(cycles - 4 - 5 * passes);
    }
    std::vector<std::uint8_t> image() {
        for (const auto& [at, target] : fixups_) {
            const int from = kOrigin + static_cast<int>(at) + 1;
            bytes_[at] = static_cast<std::uint8_t>(labels_.at(target) - from);
        }
        return bytes_;
    }

    static constexpr std::uint8_t kOrigin = 0x81;

    // Sends A as one 8N1 frame on PTB0 (PTB0's latch low: DDRB0 pulls the line low), `cell`
    // cycles a bit, through $F0, $F1 and the bit counter $F3. `loop` names the bit loop's label.
    void sendFrame(int cell, const std::string& loop) {
        emit({0x48, 0xB7, 0xF0});              // LSLA; STA $F0
        emit({0xA6, 0xFF, 0x49, 0xB7, 0xF1});  // LDA #$FF; ROLA; STA $F1
        emit({0x6E, 0x0A, 0xF3});              // MOV #10,$F3
        // $F1:$F0 = 1111111 b7 | b6..b0 0: shifted out LSB first it is the whole frame.
        label(loop);
        emit({0x34, 0xF1, 0x36, 0xF0});  // LSR $F1 (4); ROR $F0 (4)
        branch({0x25}, loop + "_one");   // BCS one        (3)
        emit({0x10, 0x05});              // BSET 0,DDRB    (4) low
        branch({0x20}, loop + "_next");  // BRA next       (3)
        label(loop + "_one");
        emit({0x11, 0x05});              // BCLR 0,DDRB    (4) released
        branch({0x21}, loop + "_next");  // BRN next       (3)
        label(loop + "_next");
        // Both ways the write is 14 cycles into the cell; 18 + delay + DBNZ 5 make the cell.
        delay(cell - 23);
        branch({0x3B, 0xF3}, loop);  // DBNZ $F3,bit   (5)
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::uint8_t> labels_;
    std::vector<std::pair<std::size_t, std::string>> fixups_;
};

}  // namespace simtest
