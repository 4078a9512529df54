// The window's ways to a file: a file dropped on it, the recent files of the File menu
// (remembered in the test's own settings file, never the user's), the folder the file dialogs
// start in, and a binary file's load address asked for on opening.
#include "tests/ui/window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <memory>

#include "tests/support/temp_folder.h"
#include "ui/recent_files.h"

namespace tarvo::testing {
namespace {

TEST(RecentFilesTest, KeepsTheLatestEightOnceEachAndRemembersThem) {
    TempFolder folder;
    QSettings settings{QString::fromStdString(folder.pathOf("tarvo.conf")), QSettings::IniFormat};
    RecentFiles recent(&settings);
    for (int i = 1; i <= 10; ++i) {
        recent.add(QStringLiteral("/f/%1.s19").arg(i));
    }
    recent.add(QStringLiteral("/f/5.s19"));
    recent.rememberFolderOf(QStringLiteral("/f/x/5.s19"));
    const QStringList expected{"/f/5.s19", "/f/10.s19", "/f/9.s19", "/f/8.s19",
                               "/f/7.s19", "/f/6.s19",  "/f/4.s19", "/f/3.s19"};
    EXPECT_EQ(recent.names(), expected);
    const RecentFiles again(&settings);
    EXPECT_EQ(again.names(), expected);
    EXPECT_EQ(again.lastFolder(), QStringLiteral("/f/x"));
}

class WindowFiles : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->setChoiceMemory(&settings);
    }
    std::string ihx(const std::string& name, const std::string& folderName = "") {
        const std::string sub = folderName.empty() ? name : folderName + "/" + name;
        if (!folderName.empty()) {
            std::filesystem::create_directories(folder.path() / folderName);
        }
        return folder.writeText(sub, ":01EC00005BB8\n:00000001FF\n");
    }
    void drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint inside(form->width() / 2, form->height() / 2);
        QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        dropAccepted = enter.isAccepted();
        QDropEvent dropped(QPointF(inside), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &dropped);
    }
    QStringList recentMenu() const {
        QStringList texts;
        for (QAction* action : form->recentFilesMenu->actions()) {
            texts << action->data().toString();
        }
        return texts;
    }

    TempFolder folder;
    QSettings settings{QString::fromStdString(folder.pathOf("tarvo.conf")), QSettings::IniFormat};
    bool dropAccepted = false;
};

TEST_F(WindowFiles, ADroppedFileOpensAsFileOpenDoes) {
    const std::string path = ihx("dropped.ihx");
    drop(QString::fromStdString(path));
    EXPECT_TRUE(dropAccepted);
    EXPECT_TRUE(form->state().FileLoaded);
    EXPECT_EQ(form->state().FilePath, path);
    EXPECT_EQ(form->fileNameEdit->text(), QStringLiteral("dropped.ihx"));
    EXPECT_EQ(form->state().Image[0xEC00], 0x5B);
    EXPECT_EQ(recentMenu(), QStringList{QString::fromStdString(path)});

    // During a run the File menu is disabled, and a drop is refused as well.
    form->state().Busy = true;
    drop(QString::fromStdString(ihx("later.ihx")));
    form->state().Busy = false;
    EXPECT_FALSE(dropAccepted);
    EXPECT_EQ(form->state().FilePath, path);
}

TEST_F(WindowFiles, RecentFilesReopenAndOutliveTheWindow) {
    const std::string first = ihx("first.ihx", "a");
    const std::string second = ihx("second.ihx", "b");
    dialogs.fileAnswers = {QString::fromStdString(first), QString::fromStdString(second)};
    form->onOpenFile();
    form->onOpenFile();
    ASSERT_EQ(recentMenu(),
              (QStringList{QString::fromStdString(second), QString::fromStdString(first)}));
    // The second dialog started where the first file was chosen.
    ASSERT_EQ(dialogs.startFolders.size(), 2u);
    EXPECT_EQ(dialogs.startFolders[1], QFileInfo(QString::fromStdString(first)).absolutePath());

    form->recentFilesMenu->actions()[1]->trigger();
    EXPECT_EQ(form->state().FilePath, first);
    EXPECT_EQ(recentMenu().first(), QString::fromStdString(first));

    // A new window with the same settings lists them, and its dialogs start in the last folder.
    form.reset();
    openWindow(target.port(), target.pump());
    form->setChoiceMemory(&settings);
    EXPECT_EQ(recentMenu(),
              (QStringList{QString::fromStdString(first), QString::fromStdString(second)}));
    form->onSaveFile();
    EXPECT_EQ(dialogs.startFolders.back(), QFileInfo(QString::fromStdString(first)).absolutePath());
}

TEST_F(WindowFiles, ABinaryFileAsksForItsLoadAddress) {
    const std::string bin = folder.writeText("code.bin", std::string("\x45\x01", 2));
    dialogs.fileAnswers = {QString::fromStdString(bin), QString::fromStdString(bin),
                           QString::fromStdString(bin)};
    dialogs.addressAnswers = {std::nullopt, QStringLiteral("banana"), QStringLiteral("0xEC10")};
    form->onOpenFile();  // cancelled: nothing changes
    EXPECT_FALSE(form->state().FileLoaded);
    form->onOpenFile();  // not an address
    EXPECT_FALSE(form->state().FileLoaded);
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error),
              std::vector<QString>{QStringLiteral("Load Address Error!!!")});
    form->onOpenFile();
    EXPECT_TRUE(form->state().FileLoaded);
    EXPECT_EQ(form->state().FilePath, bin + "@0xEC10");
    EXPECT_EQ(form->fileNameEdit->text(), QStringLiteral("code.bin@0xEC10"));
    EXPECT_EQ(form->state().Image[0xEC10], 0x45);
    EXPECT_EQ(form->state().Image[0xEC11], 0x01);
    // From the recent files it opens at the same address without asking again.
    form->onClearBuffer();
    form->recentFilesMenu->actions()[0]->trigger();
    EXPECT_EQ(form->state().Image[0xEC10], 0x45);
    EXPECT_TRUE(dialogs.addressAnswers.empty());
}

TEST_F(WindowFiles, ProgramAndVerifyWorkFromAnIntelHexFile) {
    dialogs.fileAnswers = {QString::fromStdString(ihx("blink.ihx"))};
    form->onOpenFile();
    choosePortAndDevice(1);
    form->onProgramDevice();
    EXPECT_EQ(status(), QStringLiteral("Device Program Complete..."));
    form->onVerifyDevice();
    EXPECT_EQ(status(), QStringLiteral("Device Verify Complete..."));
}

}  // namespace
}  // namespace tarvo::testing
