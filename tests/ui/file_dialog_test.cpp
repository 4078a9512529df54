// The open and save dialogs as the program sets them up. The open dialog hands back any name
// the operator gives, also one that names no file, so that the reader reports it in the
// program's own words ("Open File Error!!!") rather than Qt's "File not found" box.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "ui/operator_dialogs.h"

namespace tarvo {
namespace {

TEST(OpenDialog, HandsBackAMissingNameOrABrokenLink) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone.S19")),
                            folder.filePath(QStringLiteral("broken.S19"))));
    struct Case {
        QString typed;
        QString returned;
    };
    const Case cases[] = {
        {QStringLiteral("missing.S19"), QStringLiteral("missing.S19")},
        {QStringLiteral("missing"), QStringLiteral("missing.S19")},  // the default extension
        {QStringLiteral("broken.S19"), QStringLiteral("broken.S19")},
    };
    for (const Case& c : cases) {
        QFileDialog dialog;
        SetUpFileDialog(dialog, QFileDialog::AcceptOpen);
        // With an existing-file mode, accept() would stop in Qt's own modal "File not found".
        ASSERT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
        ASSERT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        dialog.setDirectory(folder.path());
        dialog.selectFile(c.typed);
        static_cast<QDialog&>(dialog).accept();  // the operator's Open (protected here)
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed.toStdString();
        EXPECT_EQ(dialog.selectedFiles(), QStringList{folder.filePath(c.returned)})
            << c.typed.toStdString();
    }
}

TEST(FileDialogs, KeepTheFilterListAndTheDefaultExtension) {
    for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog;
        SetUpFileDialog(dialog, mode);
        EXPECT_EQ(dialog.acceptMode(), mode);
        EXPECT_EQ(dialog.nameFilters(), ImageFileNameFilters());
        EXPECT_EQ(dialog.selectedNameFilter(), ImageFileNameFilters().first());
        EXPECT_EQ(dialog.defaultSuffix(), kS19DefaultSuffix);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    }
}

}  // namespace
}  // namespace tarvo
