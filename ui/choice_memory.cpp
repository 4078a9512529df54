#include "ui/choice_memory.h"

namespace tarvo {

namespace {
const QString kPortKey = QStringLiteral("choice/port");
const QString kDeviceKey = QStringLiteral("choice/device");
const QString kPipelineKey = QStringLiteral("choice/pipeline");
const QString kLineSpeedKey = QStringLiteral("choice/lineSpeed");
}  // namespace

void ChoiceMemory::rememberPort(const std::string& devicePath) {
    settings_.setValue(kPortKey, QString::fromStdString(devicePath));
    settings_.sync();
}

void ChoiceMemory::rememberDevice(const std::string& deviceName) {
    settings_.setValue(kDeviceKey, QString::fromStdString(deviceName));
    settings_.sync();
}

void ChoiceMemory::rememberPipeline(bool on) {
    settings_.setValue(kPipelineKey, on);
    settings_.sync();
}

bool ChoiceMemory::pipeline() const {
    return settings_.value(kPipelineKey, false).toBool();
}

void ChoiceMemory::rememberLineSpeed(LineSpeedChoice choice) {
    settings_.setValue(kLineSpeedKey, QString::fromStdString(LineSpeedChoiceText(choice)));
    settings_.sync();
}

LineSpeedChoice ChoiceMemory::lineSpeed() const {
    const std::string text = settings_.value(kLineSpeedKey).toString().toStdString();
    return ParseLineSpeedChoice(text).value_or(LineSpeedChoice::Fixed(kMonitorBaud));
}

std::string ChoiceMemory::port() const {
    return settings_.value(kPortKey).toString().toStdString();
}

std::string ChoiceMemory::device() const {
    return settings_.value(kDeviceKey).toString().toStdString();
}

}  // namespace tarvo
