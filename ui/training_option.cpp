#include "ui/training_option.h"

#include "image/device_name.h"
#include "image/device_table.h"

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
            const QString chip = argument.mid(flag.size() + 1);
            const std::optional<int> index = ParseDeviceName(chip.toStdString());
            if (!index) {
                option.error = QStringLiteral("%1: unknown chip \"%2\"; use %3")
                                   .arg(flag, chip, QString::fromStdString(DeviceShortNamesText()));
                return option;
            }
            option.requested = true;
            option.chip =
                QString::fromLatin1(DeviceTable[static_cast<std::size_t>(*index)].ShortName);
        }
    }
    return option;
}

}  // namespace tarvo
