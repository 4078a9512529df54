#include <utility>

#include "cli/target_connection.h"

namespace tarvo {

namespace {

class OfflinePort : public ComPort {
public:
    void setDevicePath(const std::string&) override {}
    bool open() override { return false; }
    std::string openError() const override { return "no port for this job"; }
    std::string deviceName() const override { return "no port"; }
    bool isOpen() const override { return false; }
    void setDtr(bool) override {}
    void setRts(bool) override {}
    void setStopBits(StopBits) override {}
    bool setBaudRate(unsigned) override { return false; }
    std::string baudRateError() const override { return openError(); }
    bool byteWaiting() override { return false; }
    std::uint8_t readByte() override { return 0; }
    int outputFree() override { return 0; }
    void writeByte(std::uint8_t) override {}
    void flushInput() override {}
    void flushOutput() override {}
};

// Nothing can arrive, so the only event there is is the timer: a wait jumps straight to it.
class OfflinePump : public EventPump {
public:
    void pumpOnce() override {
        if (auto expiry = std::exchange(onExpiry_, nullptr)) {
            expiry();
        }
    }
    void startTimer(int, std::function<void()> onExpiry) override {
        onExpiry_ = std::move(onExpiry);
    }
    void stopTimer() override { onExpiry_ = nullptr; }

private:
    std::function<void()> onExpiry_;
};

class OfflineConnection : public TargetConnection {
public:
    ComPort& port() override { return port_; }
    EventPump& pump() override { return pump_; }
    double clockMs() override { return 0; }
    bool selectPort(Session&) override { return true; }

private:
    OfflinePort port_;
    OfflinePump pump_;
};

}  // namespace

std::unique_ptr<TargetConnection> MakeOfflineConnection() {
    return std::make_unique<OfflineConnection>();
}

}  // namespace tarvo
