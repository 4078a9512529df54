#include "ui/port_list_box.h"

#include <QSignalBlocker>
#include <algorithm>

namespace tarvo {

namespace {

bool Lists(const std::vector<PortListEntry>& entries, const std::string& path) {
    return std::any_of(entries.begin(), entries.end(),
                       [&path](const PortListEntry& entry) { return entry.path == path; });
}

}  // namespace

PortListBox::PortListBox(QWidget* parent) : QComboBox(parent) {
    refresh();
}

void PortListBox::setEnumerator(const PortEnumerator* ports) {
    ports_ = ports;
    refresh();
}

void PortListBox::setComDevices(const std::array<std::string, 4>& devices) {
    comDevices_ = devices;
    refresh();
}

void PortListBox::refresh() {
    const int chosen = currentIndex();
    const std::string chosenPath = pathAt(chosen);
    const QString chosenLabel = chosen >= 0 ? itemText(chosen) : QString();

    std::vector<PortListEntry> entries =
        PortListEntries(comDevices_, ports_ != nullptr ? ports_->listPorts()
                                                       : std::vector<SerialPortDescription>{});
    for (const PortListEntry& entry : added_) {
        if (!Lists(entries, entry.path)) {
            entries.push_back(entry);
        }
    }
    if (!chosenPath.empty() && !Lists(entries, chosenPath)) {
        entries.push_back({chosenLabel.toStdString(), chosenPath});
    }

    // Rebuilding the items is not a choice of the operator's: no handler runs.
    const QSignalBlocker quiet(this);
    clear();
    for (const PortListEntry& entry : entries) {
        addItem(QString::fromStdString(entry.label), QString::fromStdString(entry.path));
    }
    const int index = chosenPath.empty() ? -1 : indexOfPath(chosenPath);
    setCurrentIndex(index);
    if (index < 0) {
        setEditText(QString());
    }
}

std::string PortListBox::pathAt(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return itemData(index).toString().toStdString();
}

int PortListBox::indexOfPath(const std::string& path) const {
    return findData(QString::fromStdString(path));
}

int PortListBox::addDevice(const std::string& path) {
    if (indexOfPath(path) < 0) {
        added_.push_back({path, path});
        refresh();
    }
    return indexOfPath(path);
}

void PortListBox::showPopup() {
    refresh();
    QComboBox::showPopup();
}

}  // namespace tarvo
