#include "ui/training_mode.h"

#include <utility>

#include "simlink/simulated_device.h"
#include "ui/tarvo_form.h"
#include "ui/training_com_port.h"

namespace tarvo {

std::unique_ptr<PtySimServer> StartTrainingChip(const TrainingOption& training,
                                                TrainingComPort& port, PtySimOptions chipOptions) {
    chipOptions.device = *ParseSimulatedDevice(training.chip.toStdString());
    // The chip is in this process, so it can follow the port's DTR: a run start's power
    // cycle is the one it gets, and an operator may leave a question open as long as on a
    // board (line silence would otherwise count as a power cut).
    chipOptions.powerFollowsDtr = true;
    auto chip = std::make_unique<PtySimServer>(std::move(chipOptions));
    chip->start();
    port.powerThrough(chip.get());
    return chip;
}

void EnterTrainingMode(TarvoForm& form, const TrainingOption& training, const PtySimServer& chip) {
    form.setTrainingCaption(QStringLiteral("MC68HC908") + training.chip);
    // The title is wider than the window and is cut before it says so: the status line, which
    // the window shows whole, says it too until the first run.
    form.panel().setStatus("Training mode: simulated MC68HC908" + training.chip.toStdString());
    form.setPortEnumerator(nullptr);
    const std::string& terminal = chip.path();
    form.setComDevices({terminal, terminal, terminal, terminal});
}

}  // namespace tarvo
