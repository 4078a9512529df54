#include "ui/training_mode.h"

#include <utility>

#include "ui/tarvo_form.h"

namespace tarvo {

sim::DeviceKind TrainingChipKind(const QString& chip) {
    if (chip == QLatin1String("JK1")) {
        return sim::DeviceKind::JK1;
    }
    if (chip == QLatin1String("JL3")) {
        return sim::DeviceKind::JL3;
    }
    return sim::DeviceKind::JK3;
}

std::unique_ptr<PtySimServer> StartTrainingChip(const TrainingOption& training,
                                                PtySimOptions chipOptions) {
    chipOptions.device = TrainingChipKind(training.chip);
    auto chip = std::make_unique<PtySimServer>(std::move(chipOptions));
    chip->start();
    return chip;
}

void EnterTrainingMode(TTarvoForm& form, const TrainingOption& training, const PtySimServer& chip) {
    form.setTrainingCaption(QStringLiteral("MC68HC908") + training.chip);
    form.setPortEnumerator(nullptr);
    const std::string terminal = chip.path();
    form.setComDevices({terminal, terminal, terminal, terminal});
    // The simulated chip's terminal has no modem lines, but it power-cycles the chip itself
    // when the run start holds the line quiet: telling the trainee to power-cycle the board by
    // hand would be wrong here.
    form.session().modemLinesWarned = true;
}

}  // namespace tarvo
