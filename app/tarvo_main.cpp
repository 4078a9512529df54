// tarvo: the operator's window. `tarvo --simulate[=JK1|JK3|JL3]` is the training mode: the
// four port entries then reach a simulated chip served on a pseudo-terminal, through the same
// port code as a real board.

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "simlink/pty_sim_server.h"
#include "ui/chip_picture.h"
#include "ui/operator_dialogs.h"
#include "ui/tarvo_form.h"
#include "ui/training_option.h"

namespace {

sim::DeviceKind ChipKind(const QString& chip) {
    if (chip == QLatin1String("JK1")) {
        return sim::DeviceKind::JK1;
    }
    if (chip == QLatin1String("JL3")) {
        return sim::DeviceKind::JL3;
    }
    return sim::DeviceKind::JK3;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The operation buttons show their outcome in their caption colour, which the Fusion
    // style draws from the palette whatever the desktop's theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(tarvo::ChipIcon());

    const tarvo::TrainingOption training = tarvo::ParseTrainingOption(app.arguments());
    if (!training.error.isEmpty()) {
        std::fprintf(stderr, "tarvo: %s\n", qPrintable(training.error));
        return 2;
    }

    tarvo::QtComPort port;
    tarvo::QtEventPump pump;
    tarvo::QtOperatorDialogs dialogs;
    std::unique_ptr<tarvo::PtySimServer> simulatedChip;
    if (training.requested) {
        tarvo::PtySimOptions options;
        options.device = ChipKind(training.chip);
        simulatedChip = std::make_unique<tarvo::PtySimServer>(std::move(options));
        try {
            port.setDevicePath(simulatedChip->start());
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "tarvo: cannot start the simulated chip: %s\n", error.what());
            return 1;
        }
    }

    tarvo::TTarvoForm form(port, pump, dialogs);
    if (training.requested) {
        form.setTrainingCaption(QStringLiteral("MC68HC908") + training.chip);
        // The simulated chip's terminal has no modem lines, but it power-cycles the chip
        // itself when the run start holds the line quiet: telling the trainee to power-cycle
        // the board by hand would be wrong here.
        form.session().modemLinesWarned = true;
    }
    form.show();
    return app.exec();
}
