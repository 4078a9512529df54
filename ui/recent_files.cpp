#include "ui/recent_files.h"

#include <QFileInfo>

namespace tarvo {

namespace {
const QString kRecentKey = QStringLiteral("files/recent");
const QString kFolderKey = QStringLiteral("files/lastFolder");
}  // namespace

RecentFiles::RecentFiles(QSettings* settings) : settings_(settings) {
    if (settings_ != nullptr) {
        names_ = settings_->value(kRecentKey).toStringList().mid(0, kMaximum);
        lastFolder_ = settings_->value(kFolderKey).toString();
    }
}

void RecentFiles::add(const QString& name) {
    names_.removeAll(name);
    names_.prepend(name);
    while (names_.size() > kMaximum) {
        names_.removeLast();
    }
    save();
}

void RecentFiles::rememberFolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (folder.isEmpty()) {
        return;
    }
    lastFolder_ = folder;
    save();
}

void RecentFiles::save() {
    if (settings_ == nullptr) {
        return;
    }
    settings_->setValue(kRecentKey, names_);
    settings_->setValue(kFolderKey, lastFolder_);
    settings_->sync();
}

}  // namespace tarvo
