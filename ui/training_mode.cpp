#include "ui/training_mode.h"

#include <utility>

#include "link/qt_com_port.h"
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

std::unique_ptr<PtySimServer> StartTrainingChip(const TrainingOption& training, QtComPort& port,
                                                PtySimOptions chipOptions) {
    chipOptions.device = TrainingChipKind(training.chip);
    auto chip = std::make_unique<PtySimServer>(std::move(chipOptions));
    port.setDevicePath(chip->start());
    return chip;
}

void EnterTrainingMode(TTarvoForm& form, const TrainingOption& training) {
    form.setTrainingCaption(QStringLiteral("MC68HC908") + training.chip);
    // The simulated chip's terminal has no modem lines, but it power-cycles the chip itself
    // when the run start holds the line quiet: telling the trainee to power-cycle the board by
    // hand would be wrong here.
    form.session().modemLinesWarned = true;
}

}  // namespace tarvo
