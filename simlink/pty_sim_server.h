#pragma once
// One simulated chip served on a pseudo-terminal from a background thread, so that real
// serial-port code (the window's training mode, the command line, tarvo-sim) can talk to it.
//
// A pseudo-terminal has no wire and no modem lines, so the server plays both: it sends every
// byte it receives straight back as the line's echo, before any answer of the chip's, and it
// stands in for DTR, the board's supply. A host in another process cannot tell it of DTR, so
// by default the chip is power-cycled whenever the line has been silent for a while (the
// host's run start holds it quiet for 3.5 s). A host in this process (the window's training
// mode) tells it through setDtr() instead, and the chip's supply follows that alone.
//
// Bytes that reach the terminal together are queued on the simulated line back to back, with
// the stop bits and the speed the host has set on its end (its termios' CSTOPB and output
// speed), as its UART would send them: each frame ten bit times at that speed. The chip's
// monitor keeps 9600 baud, so a host at another speed hears it, and is heard, as garbage.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/faults.h"
#include "sim/trace.h"
#include "sim/types.h"
#include "simlink/s19_flash_image.h"

namespace tarvo {

struct PtySimOptions {
    sim::DeviceKind device = sim::DeviceKind::JK3;
    // Flash bytes the chip starts with; the rest of its flash is erased.
    FlashImage flashImage;
    // The security bytes at $FFF6..$FFFD, applied after the image.
    std::optional<std::array<std::uint8_t, 8>> securityBytes;
    // Without pacing, bytes go through as fast as the terminal carries them; waits longer than
    // a few milliseconds (a slow erase, a silent chip) still take their real time.
    bool fast = false;
    // A USB-serial adapter's latency timer, added before the bytes of each reply.
    std::chrono::milliseconds latency{0};
    sim::Faults faults;
    // Line silence after which the chip is power-cycled.
    std::chrono::milliseconds silenceForPowerCycle{2000};
    // The chip's supply follows setDtr() and silence power-cycles nothing: a host may then
    // keep the line quiet as long as it likes (an operator's question left open).
    bool powerFollowsDtr = false;
    // What becomes of the record of the line, which would otherwise grow with every byte as
    // long as the chip is served: with keepWholeTrace it is all kept for trace() (the tests);
    // otherwise only its recent entries are, and with traceOut every entry is written there as
    // it settles, the last ones when the server stops.
    bool keepWholeTrace = false;
    std::ostream* traceOut = nullptr;
};

class PtySimServer {
public:
    explicit PtySimServer(PtySimOptions options);
    ~PtySimServer();
    PtySimServer(const PtySimServer&) = delete;
    PtySimServer& operator=(const PtySimServer&) = delete;

    // Opens the pseudo-terminal, powers the chip and starts serving. Returns the path of the
    // terminal end (for example /dev/pts/4) to open as a serial port. Throws std::runtime_error
    // when no pseudo-terminal can be had.
    std::string start();
    // Ends serving and closes the pseudo-terminal; whoever has it open sees it hang up. Safe
    // to call more than once.
    void stop();
    bool running() const { return thread_.joinable(); }
    const std::string& path() const { return path_; }

    // The host's DTR, with powerFollowsDtr (otherwise ignored): off powers the chip down, on
    // powers it up again with a power-on reset. The chip starts powered, as after DTR on. Safe
    // to call while the server runs; the serving thread takes up the change at once.
    void setDtr(bool on);

    // Copies, safe to take while the server runs.
    // Copies, safe to take while the server runs. The trace holds what PtySimOptions keeps.
    sim::Trace trace() const;
    std::array<std::uint8_t, 0x10000> flash() const;  // $FF outside the device's flash
    unsigned powerCycles() const;
    // Blocks until the chip has been power-cycled `count` times since start, or `timeout` has
    // passed. True if it has.
    bool waitForPowerCycles(unsigned count, std::chrono::milliseconds timeout) const;

private:
    struct World;
    using Clock = std::chrono::nanoseconds;  // wall time since start()
    void serve();
    Clock wallNow() const;
    // Power-on with the chip's start-up skipped: a host may begin at once. Under mutex_.
    void powerOn();
    // Makes the serving thread look at the chip again (or, once stopping_ is set, end).
    void wake();

    PtySimOptions options_;
    std::unique_ptr<World> world_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1;  // held open so the master never sees a hang-up between hosts
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable powerCycled_;
    unsigned powerCycles_ = 0;
};

}  // namespace tarvo
