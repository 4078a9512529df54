// tarvo: the operator's window. `tarvo --simulate[=JK1|JK3|JL3]` is the training mode: the
// four port entries then reach a simulated chip served on a pseudo-terminal, through the same
// port code as a real board.

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "simlink/pty_sim_server.h"
#include "ui/chip_picture.h"
#include "ui/close_on_signal.h"
#include "ui/operator_dialogs.h"
#include "ui/tarvo_form.h"
#include "ui/training_mode.h"
#include "ui/training_option.h"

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
        try {
            simulatedChip = tarvo::StartTrainingChip(training, port);
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "tarvo: cannot start the simulated chip: %s\n", error.what());
            return 1;
        }
    }

    tarvo::TTarvoForm form(port, pump, dialogs);
    if (training.requested) {
        tarvo::EnterTrainingMode(form, training);
    }
    const tarvo::CloseOnSignal closeOnSignal(form);
    form.show();
    return app.exec();
}
