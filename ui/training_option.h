#pragma once
// The window program's training option: --simulate[=JK1|JK3|JL3] starts it in training mode,
// where the four port entries reach a built-in simulated chip instead of serial devices.

#include <QString>
#include <QStringList>

namespace tarvo {

struct TrainingOption {
    bool requested = false;
    QString chip;   // "JK1", "JK3" or "JL3" when requested
    QString error;  // set when the option is malformed
};

// `arguments` as QCoreApplication gives them (the program name first); Qt's own options are
// gone by then. Arguments other than --simulate are left alone.
TrainingOption ParseTrainingOption(const QStringList& arguments);

}  // namespace tarvo
