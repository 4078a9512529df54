// Help > "Check connection...": the same check as tarvo-cli diagnose on the chosen port and
// device, its verdicts in a box the operator can copy or save as the report.
#include "tests/ui/window_fixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ui/connection_check_form.h"

namespace tarvo::testing {
namespace {

class WindowCheckConnection : public WindowTest {
protected:
    // Runs the check and returns what its box showed, after `inBox` has worked it.
    QString check(const std::function<void(ConnectionCheckForm&)>& inBox = {}) {
        QString shownText;
        dialogs.lookAtWindow = [&](QDialog& dialog) {
            auto& box = dynamic_cast<ConnectionCheckForm&>(dialog);
            shownText = box.Verdicts->toPlainText();
            if (inBox) {
                inBox(box);
            }
        };
        form->checkConnectionAction->trigger();
        return shownText;
    }
};

TEST_F(WindowCheckConnection, ShowsEveryStepPassedAndLeavesTheTargetUnpowered) {
    choosePortAndDevice();
    EXPECT_EQ(form->checkConnectionAction->text(), QStringLiteral("Check &connection\u2026"));
    const QString text = check();
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Window),
              std::vector<QString>{QStringLiteral("ConnectionCheckForm")});
    EXPECT_TRUE(text.contains(QStringLiteral("[passed] Reads\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12.0 bit times (1250 us)")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Connection check: every step passed")));
    EXPECT_FALSE(target.trace().powerEvents().back().on) << "unpowered, as after every run";
    EXPECT_EQ(target.chip().missedBytes(), 0u);
    expectWindowUnlocked();
}

TEST_F(WindowCheckConnection, AChipThatNeverPowersIsNamedAndTheReportCopiedAndSaved) {
    choosePortAndDevice();
    target.faults().neverPowerChip();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.txt"));
    dialogs.fileAnswers.push_back(path);
    QString report;
    const QString text = check([&](ConnectionCheckForm& box) {
        box.CopyReport->click();
        box.SaveReport->click();
        report = box.report();
    });
    EXPECT_TRUE(text.contains(QStringLiteral("=> the chip does not answer: no power from DTR")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(exit code 23)")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), report);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString savedText = QString::fromUtf8(saved.readAll());
    EXPECT_EQ(savedText, report);
    EXPECT_TRUE(savedText.startsWith(QStringLiteral("Tarvo connection report\nprogram: tarvo ")));
    EXPECT_TRUE(savedText.contains(QStringLiteral("Trace of the exchange:\n")));
    EXPECT_TRUE(savedText.contains(QStringLiteral("-> **\n"))) << "the code is masked";
    expectWindowUnlocked();
}

TEST_F(WindowCheckConnection, WithNoPortChosenSaysSoAndPowersNothing) {
    const QString text = check();
    EXPECT_TRUE(text.contains(QStringLiteral("[FAILED] Port\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(exit code 4)")));
}

}  // namespace
}  // namespace tarvo::testing
