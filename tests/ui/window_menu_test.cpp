// The menu commands as the operator reaches them, by their Ctrl shortcuts: each reaches its
// command while no run is going on and none does during a run. Also the security group, the
// hex viewer, Save and the help viewer as the window drives them.

#include "tests/ui/window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "ui/help_form.h"
#include "ui/hex_form.h"
#include "ui/radio_group.h"
#include "ui/security_edit.h"

namespace tarvo::testing {
namespace {

class WindowMenus : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->setHelpFolders({QStringLiteral(TARVO_UI_HELP_FOLDER)});
    }
    void press(Qt::Key key) { QTest::keyClick(form.get(), key, Qt::ControlModifier); }
};

TEST_F(WindowMenus, ShortcutsReachTheirCommandsWhenIdle) {
    struct Case {
        Qt::Key key;
        ShownBox shown;
    };
    const Case cases[] = {
        {Qt::Key_O, {ShownBox::Kind::OpenDialog, {}}},
        {Qt::Key_S, {ShownBox::Kind::SaveDialog, {}}},
        {Qt::Key_D, {ShownBox::Kind::Window, QStringLiteral("HexForm")}},
        {Qt::Key_H, {ShownBox::Kind::Window, QStringLiteral("HelpForm")}},
        {Qt::Key_A, {ShownBox::Kind::Window, QStringLiteral("AboutForm")}},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        press(c.key);
        EXPECT_EQ(dialogs.shown, std::vector<ShownBox>{c.shown})
            << QKeySequence(c.key).toString().toStdString();
    }

    form->state().FileLoaded = true;
    form->fileNameEdit->setText(QStringLiteral("old.s19"));
    press(Qt::Key_C);
    EXPECT_FALSE(form->state().FileLoaded);
    EXPECT_EQ(form->fileNameEdit->text(), QString());

    choose(form->portBox, 0);
    ASSERT_TRUE(target.trace().powerEvents().back().on);
    press(Qt::Key_X);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(target.trace().powerEvents().back().on) << "Exit switches the target off";
}

TEST_F(WindowMenus, NoShortcutReachesACommandDuringARun) {
    choosePortAndDevice(1);
    bool looked = false;
    after(6s, [&] {
        looked = true;
        dialogs.shown.clear();
        for (Qt::Key key :
             {Qt::Key_O, Qt::Key_S, Qt::Key_D, Qt::Key_C, Qt::Key_H, Qt::Key_A, Qt::Key_X}) {
            press(key);
        }
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(form->isVisible());
    });
    form->blankButton->click();
    EXPECT_TRUE(looked);
    EXPECT_EQ(status(), QStringLiteral("Device is....Blank"));

    press(Qt::Key_A);
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Window),
              std::vector<QString>{QStringLiteral("AboutForm")});
}

TEST_F(WindowMenus, SecurityBoxesTakeTypingOnlyUnderUserDefine) {
    form->securityChoice->item(3)->click();
    SecurityEdit* first = form->securityEdits[0];
    for (SecurityEdit* box : form->securityEdits) {
        EXPECT_TRUE(box->isEnabled());
    }
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(first->fontColour(), QColor(Qt::red));
    first->setText(QStringLiteral("a5"));
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(form->state().SecurityCode[0], 0xA5);
    EXPECT_EQ(form->state().UserSecurityCode[0], 0xA5);
    EXPECT_EQ(first->text(), QStringLiteral("A5"));
    EXPECT_EQ(first->fontColour(), QColor(Qt::black));

    form->securityChoice->item(1)->click();
    for (SecurityEdit* box : form->securityEdits) {
        EXPECT_EQ(box->text(), QStringLiteral("00"));
        EXPECT_FALSE(box->isEnabled());
    }
    form->securityChoice->item(3)->click();
    EXPECT_EQ(first->text(), QStringLiteral("A5")) << "the typed code is kept";
}

TEST_F(WindowMenus, HexViewerShowsTheCurrentRangesEachTimeItOpens) {
    QStringList lines;
    QString caption;
    dialogs.lookAtWindow = [&](QDialog& window) {
        auto& viewer = dynamic_cast<HexForm&>(window);
        lines = viewer.dumpView->toPlainText().split(QLatin1Char('\n'));
        caption = viewer.windowTitle();
    };
    EXPECT_EQ(form->hexForm->windowTitle(), QStringLiteral("Display HEX Buffer"));
    form->state().Image[0xEC00] = 'A';
    form->state().Image[0xEC01] = 0x85;
    form->state().Image[0xEC02] = 0x07;
    form->displayBufferAction->trigger();
    EXPECT_EQ(caption, QStringLiteral("Display Hex Buffer"));
    ASSERT_EQ(lines.size(), 259);
    EXPECT_EQ(lines[0], QStringLiteral("EC00 : 41 85 07 ") + QStringLiteral("FF ").repeated(13) +
                            QStringLiteral("  A\u2026.") + QString(13, QChar(0xFF)));
    EXPECT_TRUE(lines[258].startsWith(QStringLiteral("FFF0 : ")));

    choose(form->deviceBox, 0);
    form->displayBufferAction->trigger();
    ASSERT_EQ(lines.size(), 96 + 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("F600 : ")));
}

TEST_F(WindowMenus, SaveWritesTheFileAndLeavesTheOverwriteQuestionToTheWriter) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.S19"));
    dialogs.fileAnswers = {path};
    form->saveFileAction->trigger();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readLine().startsWith("S113EC00FFFFFFFF"));
    saved.close();
    EXPECT_TRUE(dialogs.texts(ShownBox::Kind::Question).empty());

    form->state().Image[0xEC00] = 0x12;
    dialogs.fileAnswers = {path};
    dialogs.yesNoAnswers = {false};
    form->saveFileAction->trigger();
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Question),
              std::vector<QString>{QStringLiteral("Do you want to overwrite?")});
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readLine().startsWith("S113EC00FFFFFFFF")) << "No leaves the file alone";
}

// The open dialog hands back names that name no file; the reader's own rule and text apply.
TEST_F(WindowMenus, OpenOfAMissingFileOrABrokenLinkSaysOpenFileError) {
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.S19"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone.S19")), broken));
    form->state().Image[0xEC00] = 0x12;
    for (const QString& path : {folder.filePath(QStringLiteral("missing.S19")), broken}) {
        dialogs.shown.clear();
        dialogs.fileAnswers = {path};
        form->openFileAction->trigger();
        EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error),
                  std::vector<QString>{QStringLiteral("Open File Error!!!")});
        EXPECT_EQ(form->fileNameEdit->text(), QFileInfo(path).fileName());
        EXPECT_FALSE(form->state().FileLoaded);
        EXPECT_EQ(form->state().Image[0xEC00], 0x12) << "the buffer is left as it was";
    }
}

TEST_F(WindowMenus, HelpShowsOurHelpFileOrSaysWhereItLooked) {
    QString shownText;
    dialogs.lookAtWindow = [&](QDialog& window) {
        shownText = dynamic_cast<HelpForm&>(window).helpText->toPlainText();
    };
    form->helpContentsAction->trigger();
    EXPECT_TRUE(shownText.contains(QStringLiteral("Connecting a board")));
    EXPECT_TRUE(shownText.contains(QStringLiteral("Device Not Response")));

    QTemporaryDir empty;
    form->setHelpFolders({empty.path()});
    dialogs.shown.clear();
    form->helpContentsAction->trigger();
    const std::vector<QString> errors = dialogs.texts(ShownBox::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("TarvoHelp.HLP")));
    EXPECT_TRUE(errors[0].contains(empty.path()));
}

}  // namespace
}  // namespace tarvo::testing
