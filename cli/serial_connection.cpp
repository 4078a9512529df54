#include <QSocketNotifier>
#include <chrono>

#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "link/port_choice.h"
#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"

namespace tarvo {

namespace {

class SerialConnection : public TargetConnection {
public:
    explicit SerialConnection(const PortChoice& choice) : choice_(choice) {
        if (choice.kind == PortKind::DevicePath) {
            port_.setDevicePath(choice.path);
        }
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
    bool selectPort(Session& session) override {
        const int index = choice_.kind == PortKind::ComNumber ? choice_.number - 1 : 0;
        return SelectComportChange(session, index);
    }

private:
    PortChoice choice_;
    QtComPort port_;
    QtEventPump pump_;
    std::unique_ptr<QSocketNotifier> wake_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TargetConnection> MakeSerialConnection(const PortChoice& choice) {
    return std::make_unique<SerialConnection>(choice);
}

}  // namespace tarvo
