#pragma once
// The files the operator opened last, for the File menu, and the folder the file dialogs
// start in, kept between runs in the user's settings as the port choice is. Without settings
// they last as long as the window.

#include <QSettings>
#include <QString>
#include <QStringList>

namespace tarvo {

class RecentFiles {
public:
    static constexpr int kMaximum = 8;

    // `settings` outlives the list; nullptr keeps everything in memory only.
    explicit RecentFiles(QSettings* settings = nullptr);

    // `name` first (a binary file with its load address, "blink.bin@0xEC00"); an earlier entry
    // of the same name moves up, and the list keeps the kMaximum latest.
    void add(const QString& name);
    // Most recent first.
    QStringList names() const { return names_; }

    // The folder of the last file opened or saved; empty before the first.
    QString lastFolder() const { return lastFolder_; }
    void rememberFolderOf(const QString& path);

private:
    void save();

    QSettings* settings_;
    QStringList names_;
    QString lastFolder_;
};

}  // namespace tarvo
