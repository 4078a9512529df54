#pragma once
// The window's port list: "Com1".."Com4", then every serial port the system reports, read
// again each time the list drops down, so that an adapter plugged in while the window is open
// appears. Each entry stands for a device path.

#include <QComboBox>
#include <array>
#include <string>
#include <vector>

#include "link/port_enumerator.h"
#include "link/port_list_entries.h"

namespace tarvo {

class PortListBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortListBox(QWidget* parent = nullptr);

    // Where the system's ports come from; with none the list holds Com1..Com4 only.
    void setEnumerator(const PortEnumerator* ports);
    // The devices Com1..Com4 reach: /dev/ttyS0..3 unless set.
    void setComDevices(const std::array<std::string, 4>& devices);

    // Reads the system's ports again. The chosen entry stays chosen, also when its device has
    // gone: that is reported when the port is next used.
    void refresh();
    // The device of entry `index`; empty for no entry.
    std::string pathAt(int index) const;
    // The entry for `path`, or -1.
    int indexOfPath(const std::string& path) const;
    // The entry for a device the system does not list (a path given on the command line),
    // added for good if it is not there yet.
    int addDevice(const std::string& path);

    void showPopup() override;

private:
    const PortEnumerator* ports_ = nullptr;
    std::array<std::string, 4> comDevices_ = kComDevices;
    std::vector<PortListEntry> added_;
};

}  // namespace tarvo
