// The window's ways to a file besides File > Open's dialog: a file dropped on it and the
// recent files of the File menu, all opening through openNamedFile.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

#include "formats/image_file.h"
#include "formats/image_file_name.h"
#include "image/hex_text.h"
#include "image/s19_reader.h"
#include "ui/file_drop_filter.h"
#include "ui/operator_dialogs.h"
#include "ui/recent_files.h"
#include "ui/tarvo_form.h"

namespace tarvo {

void TarvoForm::openNamedFile(const QString& path) {
    std::string name = QFile::encodeName(path).toStdString();
    ImageFileName file = ParseImageFileName(name);
    if (IsBinaryName(file.path) && !file.loadAddress) {
        // A raw binary file carries no addresses: the operator says where it goes.
        const QString suggested =
            QStringLiteral("0x") + QString::fromStdString(HexWordToStr4(state_.Device.FlashStart));
        const std::optional<QString> typed =
            dialogs_.askLoadAddress(this, QFileInfo(path).fileName(), suggested);
        if (!typed) {
            return;
        }
        file = ParseImageFileName(file.path + "@" + typed->toStdString());
        if (!file.loadAddress) {
            dialogs_.errorBox(this, QStringLiteral("Load Address Error!!!"));
            return;
        }
        name = ImageFileNameText(file);
    }
    recent_->add(QString::fromStdString(name));
    recent_->rememberFolderOf(QFile::decodeName(file.path.c_str()));
    rebuildRecentMenu();
    state_.FilePath = name;
    state_.FileNameText = FileNameWithoutFolders(name);
    fileNameEdit->setText(QString::fromStdString(state_.FileNameText));
    OpenImageFile(state_, panel_, name);
}

void TarvoForm::rebuildRecentMenu() {
    recentFilesMenu->clear();
    const QStringList names = recent_->names();
    recentFilesMenu->setEnabled(!names.isEmpty());
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        QAction* action = recentFilesMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(name).fileName()));
        action->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        action->setToolTip(name);
        action->setData(name);
        connect(action, &QAction::triggered, this, [this, name] { openNamedFile(name); });
    }
}

void TarvoForm::acceptFileDrops() {
    setAcceptDrops(true);
    installEventFilter(new FileDropFilter(
        this, [this] { return state_.Busy; },
        [this](const QString& path) { openNamedFile(path); }));
    rebuildRecentMenu();
}

}  // namespace tarvo
