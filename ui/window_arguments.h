#pragma once
// The window program's command line: --port and --device make the choices the operator would
// make in the lists, --simulate starts training mode, --help and --version print and end. A
// file named on its own is opened at start, as a desktop's "open with" asks.

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/training_option.h"

namespace tarvo {

struct WindowArguments {
    bool help = false;
    bool version = false;
    TrainingOption training;
    std::optional<QString> port;     // a device path, a port's name or serial:SN, as given
    std::optional<int> deviceIndex;  // into DeviceTable
    std::optional<QString> file;     // opened at start as File > Open would, as given
    QString error;                   // the first thing wrong; the rest is still read
};

// `arguments` with the program name first. Before the application exists they may still hold
// Qt's own options, which are reported as unknown: only help and version are to be taken
// then. Parsing goes on past an error, so --help is found wherever it stands.
WindowArguments ParseWindowArguments(const QStringList& arguments);

// Whether `arguments` (the program name first) may still hold one of Qt's own options, all of
// which start with a single dash: only then can an error found before the application exists
// be Qt's to take rather than a mistake of the user's.
bool MayHoldQtOptions(const QStringList& arguments);

QString WindowUsageText();
QString WindowVersionText();

}  // namespace tarvo
