#include <memory>

#include "cli/job_file_rules.h"
#include "cli/paced_pump.h"
#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "link/port_list_entries.h"
#include "operations/port_choice.h"
#include "simlink/s19_flash_image.h"
#include "simlink/simulated_device.h"
#include "simlink/simulated_target.h"

namespace tarvo {

namespace {

class SimulatedConnection : public TargetConnection {
public:
    SimulatedConnection(const CliOptions& options) : target_(SimulatedKind(*options.deviceIndex)) {
        if (options.realtime) {
            paced_ = std::make_unique<PacedPump>(target_.scheduler(), target_.pump(),
                                                 target_.port(), StopSignal::wakeFd());
        }
    }

    void setUp(const CliOptions& options, const std::optional<FlashImage>& image,
               OperatorPanel& panel) {
        // The bytes a trace may show are only kept while they are written: the chip's own
        // record of the line stays small, however long the job.
        target_.trace().keepOnlyRecent();
        if (image) {
            std::size_t outside = 0;
            for (const auto& [address, value] : *image) {
                if (target_.chip().memoryMap().isFlash(address)) {
                    target_.chip().setFlash(address, value);
                } else {
                    ++outside;
                }
            }
            if (outside > 0) {
                panel.notice("--sim-image: " + std::to_string(outside) + " bytes of " +
                             ShownFileName(options.simImage) + " lie outside the simulated " +
                             std::string(sim::DeviceName(target_.chip().kind())) +
                             "'s flash and are left out");
            }
        }
        if (options.simSecurity) {
            target_.chip().setSecurityBytes(*options.simSecurity);
        }
        for (const std::string& fault : options.simFaults) {
            std::string error;
            target_.faults().addFromText(fault, error);  // checked when parsed
        }
    }

    ComPort& port() override { return target_.port(); }
    EventPump& pump() override {
        return paced_ ? static_cast<EventPump&>(*paced_) : target_.pump();
    }
    double clockMs() override {
        return std::chrono::duration<double, std::milli>(target_.now()).count();
    }
    bool selectPort(Session& session) override {
        return SelectComportChange(session, kComDevices[0]);
    }
    std::string finalReport() override {
        return std::string("Simulated target: ") +
               (target_.chip().isPowered() ? "powered" : "unpowered");
    }

private:
    SimulatedTarget target_;
    std::unique_ptr<PacedPump> paced_;
};

}  // namespace

std::unique_ptr<TargetConnection> MakeSimulatedConnection(const CliOptions& options,
                                                          const std::optional<FlashImage>& simImage,
                                                          OperatorPanel& panel) {
    auto connection = std::make_unique<SimulatedConnection>(options);
    connection->setUp(options, simImage, panel);
    return connection;
}

}  // namespace tarvo
