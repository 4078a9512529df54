#include "ui/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo {

QStringList HelpFolders(const QString& executableFolder, const QString& installedDataFolder) {
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        if (folder.isEmpty()) {
            return;
        }
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean)) {
            folders.append(clean);
        }
    };
    add(executableFolder);
    if (!executableFolder.isEmpty()) {
        add(executableFolder + QStringLiteral("/../share/tarvo"));
    }
    add(installedDataFolder);
    return folders;
}

std::optional<QString> FindHelpFile(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(kHelpFileName));
        if (file.isFile() && file.isReadable()) {
            return file.absoluteFilePath();
        }
    }
    return std::nullopt;
}

QString HelpFileMissingText(const QStringList& folders) {
    QString text = QStringLiteral("Help file \"%1\" not found. Looked in:").arg(kHelpFileName);
    for (const QString& folder : folders) {
        text += QStringLiteral("\n") + QDir::toNativeSeparators(folder);
    }
    return text;
}

}  // namespace tarvo
