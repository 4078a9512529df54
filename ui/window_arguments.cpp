#include "ui/window_arguments.h"

#include <array>

#include "arguments/option_table.h"
#include "image/device_name.h"

#include "tarvo_version.h"

namespace tarvo {

namespace {

enum class WindowOption { Port, Device, Simulate, Help, Version };

constexpr std::array<OptionEntry<WindowOption>, 5> kOptions{{
    {WindowOption::Port, "", "--port", "PORT",
     "choose PORT in the port list at start: a device path such as\n"
     "/dev/ttyUSB0, a port's name (ttyUSB0), com1..com4, or\n"
     "serial:SN for the USB adapter with serial number SN\n"},
    {WindowOption::Device, "", "--device", "DEVICE",
     "choose JK1, JK3 or JL3 in the device list at start\n"},
    {WindowOption::Simulate, "", "--simulate", "CHIP",
     "training mode: the port entries reach a built-in simulated\n"
     "JK1, JK3 (the default) or JL3 instead of serial devices\n",
     false, true},
    {WindowOption::Help, "-h", "--help", "", "print this help and exit\n"},
    {WindowOption::Version, "", "--version", "", "print the version and exit\n"},
}};

constexpr HelpLayout kHelpLayout{21, true};

class Reader {
public:
    explicit Reader(const QStringList& arguments) : arguments_(arguments) {}

    WindowArguments run() {
        while (next_ < arguments_.size()) {
            argument(arguments_[next_++]);
        }
        if (result_.error.isEmpty() && result_.training.requested && result_.port) {
            fail(
                QStringLiteral("--port and --simulate exclude each other: in training mode "
                               "every port entry reaches the simulated chip"));
        }
        return result_;
    }

private:
    void argument(const QString& argument) {
        QString name = argument;
        std::optional<QString> inlineValue;
        if (const qsizetype eq = argument.indexOf(QLatin1Char('='));
            argument.startsWith(QLatin1String("--")) && eq > 0) {
            name = argument.left(eq);
            inlineValue = argument.mid(eq + 1);
        }
        if (!argument.startsWith(QLatin1Char('-'))) {
            file(argument);
            return;
        }
        const auto* option = FindOption(kOptions, name.toStdString());
        if (option == nullptr) {
            fail(QStringLiteral("unknown argument \"%1\"").arg(argument));
            return;
        }
        switch (option->id) {
            case WindowOption::Help:
                result_.help = true;
                break;
            case WindowOption::Version:
                result_.version = true;
                break;
            case WindowOption::Simulate:
                simulate(argument);
                break;
            case WindowOption::Port:
                if (const auto value = take(name, inlineValue)) {
                    result_.port = *value;
                }
                break;
            case WindowOption::Device:
                if (const auto value = take(name, inlineValue)) {
                    result_.deviceIndex = ParseDeviceName(value->toStdString());
                    if (!result_.deviceIndex) {
                        fail(QStringLiteral("--device: expected %1, not \"%2\"")
                                 .arg(QString::fromStdString(DeviceShortNamesText()), *value));
                    }
                }
                break;
        }
    }

    void file(const QString& path) {
        if (result_.file) {
            fail(QStringLiteral("one file at a time: \"%1\" and \"%2\" were both named")
                     .arg(*result_.file, path));
            return;
        }
        result_.file = path;
    }

    void simulate(const QString& argument) {
        const TrainingOption training = ParseTrainingOption({QStringLiteral("tarvo"), argument});
        if (!training.error.isEmpty()) {
            fail(training.error);
        } else {
            result_.training = training;
        }
    }

    std::optional<QString> take(const QString& name, const std::optional<QString>& inlineValue) {
        std::optional<QString> value = inlineValue;
        if (!value && next_ < arguments_.size()) {
            value = arguments_[next_++];
        }
        if (!value || value->isEmpty()) {
            fail(name + QStringLiteral(" needs a value"));
            return std::nullopt;
        }
        return value;
    }

    void fail(const QString& error) {
        if (result_.error.isEmpty()) {
            result_.error = error;
        }
    }

    const QStringList& arguments_;
    qsizetype next_ = 1;
    WindowArguments result_;
};

}  // namespace

WindowArguments ParseWindowArguments(const QStringList& arguments) {
    return Reader(arguments).run();
}

bool MayHoldQtOptions(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.size() > 1 && argument.startsWith(QLatin1Char('-')) &&
            !argument.startsWith(QLatin1String("--")) && argument != QLatin1String("-h")) {
            return true;
        }
    }
    return false;
}

QString WindowUsageText() {
    return QStringLiteral(
               "Usage: tarvo [--port PORT] [--device DEVICE] [--simulate[=CHIP]] [FILE]\n"
               "\n"
               "The operator's window of the flash programmer for the 68HC908JK1, 68HC908JK3 and\n"
               "68HC908JL3. The port and device chosen last are chosen again at start while the\n"
               "port is there. FILE (S19, Intel HEX, or raw binary as FILE.bin@0xEC00) is opened\n"
               "at start as File > Open does.\n"
               "\n"
               "Options:\n") +
           QString::fromStdString(OptionsHelpLines(kOptions, kHelpLayout)) +
           QStringLiteral(
               "\n"
               "Qt's own options (such as -platform offscreen) are taken as well.\n");
}

QString WindowVersionText() {
    return QStringLiteral("tarvo ") + QString::fromLatin1(kTarvoVersion) + QLatin1Char('\n');
}

}  // namespace tarvo
