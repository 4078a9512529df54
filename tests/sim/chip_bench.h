#pragma once
// A host on the bench for the simulated chip: the line, the chip and a receiver that keeps
// every byte with the virtual time it arrived, plus the monitor conversation as the host
// program holds it (every byte with both its echoes).

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "sim/chip.h"
#include "sim/faults.h"
#include "sim/line.h"
#include "sim/scheduler.h"
#include "sim/trace.h"

namespace simtest {

using namespace std::chrono_literals;

struct Arrival {
    sim::Time time;
    std::uint8_t byte;
};

class ChipBench {
public:
    explicit ChipBench(sim::DeviceKind kind = sim::DeviceKind::JK3);

    sim::Scheduler scheduler;
    sim::Trace trace;
    sim::Faults faults;
    sim::Line line{scheduler, trace, faults};
    sim::Chip chip;
    std::vector<Arrival> arrivals;  // everything the host's receiver got

    // A host that keeps the monitor's timing: each byte waits for the line to have been idle
    // kIdleAfterByte since the last byte received (kIdleAfterCommand after the echo of a
    // command's last byte). Off, the host sends the moment it is asked to.
    static constexpr sim::Time kIdleAfterByte = 3 * sim::kBitTime / 2;
    static constexpr sim::Time kIdleAfterCommand = 11 * sim::kBitTime + kIdleAfterByte;
    bool keepsTiming = true;
    // What the host keeps after each byte it receives; a test may set another (the routines,
    // which receive through GETBYTE, need far less than the monitor).
    sim::Time idleAfterByte = kIdleAfterByte;

    // DTR on and the start-up time passed: the monitor listens for the security code.
    void powerUp();
    void powerDown() { line.setDtr(false); }
    // Waits for the idle line the timing asks for, then sends.
    void send(std::uint8_t value);
    // As the host does after the echo of a command's last byte.
    void commandEnded() { quietUntil_ = scheduler.now() + kIdleAfterCommand; }
    // The next byte not yet taken, waiting at most `timeout` of virtual time.
    std::optional<std::uint8_t> read(sim::Time timeout = 1500ms);
    // Forgets what has arrived and not been read.
    void skipReceived() { taken_ = arrivals.size(); }
    // Lets virtual time run for `duration`.
    void runFor(sim::Time duration);

    // The host's side of the monitor conversation. Each returns false at the first byte that
    // does not come back as sent (or does not come at all).
    bool sendEchoed(std::uint8_t value);
    // The eight bytes with their echoes; the break that follows is returned.
    std::optional<std::uint8_t> securityCode(const std::array<std::uint8_t, 8>& code);
    bool monitorWrite(std::uint16_t address, std::uint8_t value);
    bool monitorIndexedWrite(std::uint8_t value);
    std::optional<std::uint8_t> monitorRead(std::uint16_t address);
    std::optional<std::uint16_t> monitorReadSp();
    // Powers up, passes the blank code, loads `image` at $0081 and starts it at $00`entry`
    // through the stacked frame, as the host program does.
    bool startRoutine(const std::vector<std::uint8_t>& image, std::uint8_t entry = 0xAC);
    // To a running routine: each byte comes back once (the line's echo).
    bool sendToRoutine(std::uint8_t value);

private:
    bool sendCommand(std::initializer_list<std::uint8_t> bytes);

    std::size_t taken_ = 0;
    sim::Time quietUntil_{0};
};

inline constexpr std::array<std::uint8_t, 8> kBlankCode{0xFF, 0xFF, 0xFF, 0xFF,
                                                        0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace simtest
