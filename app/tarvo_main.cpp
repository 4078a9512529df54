// tarvo: the operator's window. `tarvo --port PATH --device JK3` makes both choices at start;
// without them the port and device chosen last are chosen again while the port is there.
// `tarvo --simulate[=JK1|JK3|JL3]` is the training mode: the four port entries then reach a
// simulated chip served on a pseudo-terminal, through the same port code as a real board.
// `tarvo FILE` opens FILE at start, as the desktop entry's "open with" does.

#include <QApplication>
#include <QSettings>
#include <QStyleFactory>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/no_core_dumps.h"
#include "link/port_name_resolution.h"
#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "link/qt_port_enumerator.h"
#include "simlink/pty_sim_server.h"
#include "ui/chip_picture.h"
#include "ui/close_on_signal.h"
#include "ui/operator_dialogs.h"
#include "ui/tarvo_form.h"
#include "ui/training_com_port.h"
#include "ui/training_mode.h"
#include "ui/window_arguments.h"

namespace {

// --help and --version print without a display: they are taken before the application
// exists, while Qt's own options are still among the arguments.
std::optional<int> PrintOnlyRequest(int argc, char** argv) {
    QStringList raw;
    for (int i = 0; i < argc; ++i) {
        raw.append(QString::fromLocal8Bit(argv[i]));
    }
    const tarvo::WindowArguments early = tarvo::ParseWindowArguments(raw);
    if (early.help) {
        std::fputs(qPrintable(tarvo::WindowUsageText()), stdout);
        return 0;
    }
    if (early.version) {
        std::fputs(qPrintable(tarvo::WindowVersionText()), stdout);
        return 0;
    }
    // A mistake of the user's is told as such, display or none; only where Qt's own options
    // may stand among the arguments does the application have to take them first.
    if (!early.error.isEmpty() && !tarvo::MayHoldQtOptions(raw)) {
        std::fprintf(stderr, "tarvo: %s\nTry 'tarvo --help'.\n", qPrintable(early.error));
        return 2;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // The security boxes, the buffer's vectors and a chip's code read back all hold a code.
    tarvo::KeepOutOfCoreDumps();
    if (const std::optional<int> done = PrintOnlyRequest(argc, argv)) {
        return *done;
    }
    QApplication app(argc, argv);
    // The operation buttons show their outcome in their caption colour, which the Fusion
    // style draws from the palette whatever the desktop's theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(tarvo::ChipIcon());

    const tarvo::WindowArguments arguments = tarvo::ParseWindowArguments(app.arguments());
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "tarvo: %s\nTry 'tarvo --help'.\n", qPrintable(arguments.error));
        return 2;
    }

    tarvo::TrainingComPort port;  // the Qt serial port; in training it powers the chip
    tarvo::QtEventPump pump;
    tarvo::QtOperatorDialogs dialogs;
    tarvo::QtPortEnumerator systemPorts;
    std::optional<std::string> devicePath;
    if (arguments.port) {
        const tarvo::PortResolution resolved =
            tarvo::ResolvePortName(arguments.port->toStdString(), systemPorts.listPorts());
        if (!resolved.error.empty()) {
            std::fprintf(stderr, "tarvo: --port %s: %s\n", qPrintable(*arguments.port),
                         resolved.error.c_str());
            return 2;
        }
        devicePath = resolved.path;
    }

    std::unique_ptr<tarvo::PtySimServer> simulatedChip;
    if (arguments.training.requested) {
        try {
            simulatedChip = tarvo::StartTrainingChip(arguments.training, port);
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "tarvo: cannot start the simulated chip: %s\n", error.what());
            return 1;
        }
    }

    tarvo::TarvoForm form(port, pump, dialogs);
    // The training chip's terminal changes from run to run: nothing of it is remembered.
    QSettings settings(QStringLiteral("tarvo"), QStringLiteral("tarvo"));
    if (simulatedChip) {
        tarvo::EnterTrainingMode(form, arguments.training, *simulatedChip);
    } else {
        form.setPortEnumerator(&systemPorts);
        form.setChoiceMemory(&settings);
    }
    QObject::connect(&port, &tarvo::QtComPort::deviceWentAway, &form,
                     &tarvo::TarvoForm::onDeviceWentAway);
    const tarvo::CloseOnSignal closeOnSignal(form);
    form.show();
    form.chooseAtStart(devicePath, arguments.deviceIndex);
    if (arguments.file) {
        form.openNamedFile(*arguments.file);
    }
    return app.exec();
}
