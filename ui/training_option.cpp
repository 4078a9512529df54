#include "ui/training_option.h"

namespace tarvo {

TrainingOption ParseTrainingOption(const QStringList& arguments) {
    TrainingOption option;
    const QString flag = QStringLiteral("--simulate");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == flag) {
            option.requested = true;
            option.chip = QStringLiteral("JK3");
        } else if (argument.startsWith(flag + QLatin1Char('='))) {
            const QString chip = argument.mid(flag.size() + 1).toUpper();
            if (chip != QLatin1String("JK1") && chip != QLatin1String("JK3") &&
                chip != QLatin1String("JL3")) {
                option.error = QStringLiteral("%1: unknown chip \"%2\"; use JK1, JK3 or JL3")
                                   .arg(flag, argument.mid(flag.size() + 1));
                return option;
            }
            option.requested = true;
            option.chip = chip;
        }
    }
    return option;
}

}  // namespace tarvo
