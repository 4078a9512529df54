#pragma once
// Where the help file "TarvoHelp.HLP" is looked for: beside the executable, then in the
// installed data folder (share/tarvo) found from the executable, then in the one the program
// was built for.

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

inline const QString kHelpFileName = QStringLiteral("TarvoHelp.HLP");

// The folders to look in, in order, without repeats.
QStringList HelpFolders(const QString& executableFolder, const QString& installedDataFolder);
// The first of `folders` that holds the help file, as a full path.
std::optional<QString> FindHelpFile(const QStringList& folders);
// The error box text when none does.
QString HelpFileMissingText(const QStringList& folders);

}  // namespace tarvo
