#pragma once
// What a job talks to: a serial port and the event pump its waits run on. A real port (or a
// pseudo-terminal) goes through Qt; the built-in simulated chip brings its own port and clock;
// a job with no command for the chip (dump alone) gets an offline stand-in that opens nothing.

#include <memory>
#include <string>

#include "cli/command_line.h"
#include "link/com_port.h"
#include "link/event_pump.h"
#include "link/port_enumerator.h"
#include "operations/operator_panel.h"
#include "operations/session.h"
#include "simlink/s19_flash_image.h"

namespace tarvo {

class TargetConnection {
public:
    virtual ~TargetConnection() = default;

    virtual ComPort& port() = 0;
    virtual EventPump& pump() = 0;
    // The time for the trace, in milliseconds from the start of the job.
    virtual double clockMs() = 0;
    // Chooses the port as the window's port list does; false (with an error box shown) when
    // it cannot be opened.
    virtual bool selectPort(Session& session) = 0;
    // A closing line for --verbose about the target's state, if there is one to tell.
    virtual std::string finalReport() { return {}; }
};

// A serial device (see SerialPortPath), through QtComPort and QtEventPump (which need a
// QCoreApplication), or in a build without Qt through the platform's own port and pump.
std::unique_ptr<TargetConnection> MakeSerialConnection(const std::string& devicePath);
// The system's serial ports, from the same side as MakeSerialConnection's port.
std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator();

// The built-in simulated chip of the chosen device (--port sim), its flash set up from
// `simImage` (what --sim-image held, read with the job's files) and --sim-security; in virtual
// time by default, paced at 9600 baud with --realtime.
std::unique_ptr<TargetConnection> MakeSimulatedConnection(const CliOptions& options,
                                                          const std::optional<FlashImage>& simImage,
                                                          OperatorPanel& panel);

// No port at all: for jobs that never reach the chip. Waits end at once.
std::unique_ptr<TargetConnection> MakeOfflineConnection();

}  // namespace tarvo
