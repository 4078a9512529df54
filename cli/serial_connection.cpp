#include <QSocketNotifier>
#include <chrono>
#include <string>
#include <utility>

#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "link/qt_port_enumerator.h"
#include "operations/port_choice.h"

namespace tarvo {

namespace {

class SerialConnection : public TargetConnection {
public:
    explicit SerialConnection(std::string devicePath) : devicePath_(std::move(devicePath)) {
        // A wait blocks in the Qt event loop; Ctrl-C's byte in the pipe wakes it there.
        if (StopSignal::wakeFd() >= 0) {
            wake_ = std::make_unique<QSocketNotifier>(StopSignal::wakeFd(), QSocketNotifier::Read);
            QObject::connect(wake_.get(), &QSocketNotifier::activated,
                             [] { StopSignal::drainWakeFd(); });
        }
    }

    ComPort& port() override { return port_; }
    EventPump& pump() override { return pump_; }
    double clockMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    bool selectPort(Session& session) override { return SelectComportChange(session, devicePath_); }

private:
    std::string devicePath_;
    QtComPort port_;
    QtEventPump pump_;
    std::unique_ptr<QSocketNotifier> wake_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TargetConnection> MakeSerialConnection(const std::string& devicePath) {
    return std::make_unique<SerialConnection>(devicePath);
}

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator() {
    return std::make_unique<QtPortEnumerator>();
}

}  // namespace tarvo
