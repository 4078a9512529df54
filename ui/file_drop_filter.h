#pragma once
// Files dropped on the window: the first local file of a drop is handed to `open`, as if
// chosen with File > Open. Drops are refused while a run is going on (`busy` says so), as the
// File menu is then disabled.

#include <QObject>
#include <QString>
#include <functional>

namespace tarvo {

class FileDropFilter : public QObject {
public:
    FileDropFilter(QObject* parent, std::function<bool()> busy,
                   std::function<void(const QString&)> open)
        : QObject(parent), busy_(std::move(busy)), open_(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> busy_;
    std::function<void(const QString&)> open_;
};

}  // namespace tarvo
