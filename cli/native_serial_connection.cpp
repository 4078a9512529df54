// tarvo-cli's serial connection in a build without Qt: the platform's own port and pump
// (platform/native_port.h). The Qt build's is serial_connection.cpp.
#include <chrono>
#include <string>
#include <utility>

#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "operations/port_choice.h"
#include "platform/native_port.h"

namespace tarvo {

namespace {

#ifdef _WIN32
HANDLE StopWake() {
    void* event = StopSignal::wakeEvent();
    return event != nullptr ? static_cast<HANDLE>(event) : INVALID_HANDLE_VALUE;
}
#else
int StopWake() {
    return StopSignal::wakeFd();
}
#endif

class NativeSerialConnection : public TargetConnection {
public:
    explicit NativeSerialConnection(std::string devicePath)
        : devicePath_(std::move(devicePath)), pump_(port_, StopWake()) {}

    ComPort& port() override { return port_; }
    EventPump& pump() override { return pump_; }
    double clockMs() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    bool selectPort(Session& session) override { return SelectComportChange(session, devicePath_); }

private:
    std::string devicePath_;
    NativeComPort port_;
    NativeEventPump pump_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<TargetConnection> MakeSerialConnection(const std::string& devicePath) {
    return std::make_unique<NativeSerialConnection>(devicePath);
}

std::unique_ptr<PortEnumerator> MakeSystemPortEnumerator() {
    return std::make_unique<NativePortEnumerator>();
}

}  // namespace tarvo
