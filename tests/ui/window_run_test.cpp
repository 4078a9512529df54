// Operations run from the window against the simulated chip: the frame around every run, the
// window during it, Busy, Stop Run, and where Program and Verify take their data from.

#include "tests/ui/window_fixture.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "sim/trace.h"
#include "ui/gauge.h"

namespace tarvo::testing {
namespace {

class WindowRun : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        choosePortAndDevice(1);  // 68HC908JK3
    }
    void expectUnlockedAfterRun() {
        expectWindowUnlocked();
        ASSERT_FALSE(target.trace().powerEvents().empty());
        EXPECT_FALSE(target.trace().powerEvents().back().on) << "the target ends unpowered";
    }
};

TEST_F(WindowRun, ProgramsAndVerifiesTheBufferWithCaptionsAndTexts) {
    std::vector<std::uint8_t> pattern;
    for (int i = 0; i < 32; ++i) {
        pattern.push_back(static_cast<std::uint8_t>(0xA0 ^ i));
        form->state().Image[static_cast<std::uint16_t>(0xEC00 + i)] = pattern.back();
    }

    form->programButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Program Complete..."));
    expectOnlyLime(form->programButton);
    expectUnlockedAfterRun();
    EXPECT_EQ(form->gauge->progress(), form->gauge->maxValue());
    const std::vector<sim::ProgramBlock> blocks = sim::ProgramBlocks(target.trace());
    ASSERT_EQ(blocks.size(), 131u);
    EXPECT_EQ(blocks.front(), (sim::ProgramBlock{0xEC00, 0xEC1F, pattern}));
    EXPECT_TRUE(dialogs.shown.empty());

    form->verifyButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Verify Complete..."));
    expectOnlyLime(form->verifyButton);
    expectUnlockedAfterRun();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WindowRun, LocksMenusAndListsDuringARunAndIgnoresASecondClick) {
    bool looked = false;
    after(6s, [&] {
        looked = true;
        EXPECT_TRUE(form->state().Busy);
        for (QMenu* menu : {form->fileMenu, form->bufferMenu, form->helpMenu}) {
            EXPECT_FALSE(menu->isEnabled());
            EXPECT_FALSE(menu->menuAction()->isEnabled());
        }
        EXPECT_FALSE(form->portBox->isEnabled());
        EXPECT_FALSE(form->deviceBox->isEnabled());
        EXPECT_FALSE(form->securityChoice->isEnabled());
        EXPECT_EQ(form->powerOffButton->text(), QStringLiteral("Stop Run"));
        EXPECT_EQ(captionColour(form->verifyButton), kRed);
        EXPECT_TRUE(form->verifyButton->isEnabled());

        const QString before = status();
        const int progress = form->gauge->progress();
        form->verifyButton->click();
        form->eraseButton->click();
        EXPECT_EQ(status(), before);
        EXPECT_EQ(form->gauge->progress(), progress);
    });

    form->verifyButton->click();
    EXPECT_TRUE(looked);
    EXPECT_EQ(status(), QStringLiteral("Device Verify Complete..."));
    EXPECT_EQ(powerOns(), 2) << "the port's own power-on and one run";
    EXPECT_EQ(sim::RangeRequests(target.trace()).size(), 131u);
    EXPECT_EQ(sim::EraseRequests(target.trace()), 0);
    expectUnlockedAfterRun();
}

TEST_F(WindowRun, StopRunAnsweredYesEndsTheRunAsAUserStop) {
    dialogs.yesNoAnswers = {true};
    after(8s, [&] { form->powerOffButton->click(); });

    form->readButton->click();
    EXPECT_EQ(status(), QStringLiteral("User Stop Command Abort...."));
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Question),
              std::vector<QString>{QStringLiteral("Do you want to Stop Command..?")});
    EXPECT_TRUE(dialogs.texts(ShownBox::Kind::Error).empty());
    EXPECT_EQ(captionColour(form->readButton), kRed);
    expectUnlockedAfterRun();
}

TEST_F(WindowRun, ClosingDuringARunAsksToStopAndKeepsTheWindow) {
    dialogs.yesNoAnswers = {true};
    after(8s, [&] {
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(form->isVisible());
    });

    form->readButton->click();
    EXPECT_EQ(status(), QStringLiteral("User Stop Command Abort...."));
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Question).size(), 1u);
    expectUnlockedAfterRun();
    EXPECT_TRUE(form->close()) << "once the run has ended the window closes";
}

TEST_F(WindowRun, OpenMakesProgramAndVerifyUseTheFileAndClearGoesBackToTheBuffer) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pattern.s19"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("S0030000FC\nS113EC00000102030405060708090A0B0C0D0E0F88\nS9030000FC\n");
    }
    dialogs.fileAnswers = {path};
    form->openFileAction->trigger();
    EXPECT_EQ(form->fileNameEdit->text(), QStringLiteral("pattern.s19"));
    EXPECT_TRUE(form->state().FileLoaded);

    form->programButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Program Complete..."));
    const std::vector<sim::ProgramBlock> blocks = sim::ProgramBlocks(target.trace());
    ASSERT_EQ(blocks.size(), 1u) << "one block per S1 record";
    EXPECT_EQ(blocks[0].first, 0xEC00);
    EXPECT_EQ(blocks[0].last, 0xEC0F);

    form->verifyButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Verify Complete..."));

    form->clearBufferAction->trigger();
    EXPECT_EQ(form->fileNameEdit->text(), QString());
    EXPECT_FALSE(form->state().FileLoaded);
    form->verifyButton->click();
    EXPECT_EQ(status(), QStringLiteral("Verify Error Address : $EC00"));
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error),
              std::vector<QString>{QStringLiteral("Verify Error Address : $EC00")});
    EXPECT_EQ(captionColour(form->verifyButton), kRed);
}

TEST_F(WindowRun, AFileWithNoDataForTheDeviceSaysAfterTheRunThatNothingWasProgrammed) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("wide.s19"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // An S2 record for $01EC00 and an S1 record for RAM: nothing a JK3's flash can take.
        file.write("S20801EC000102030400\nS1050080AABB15\n");
    }
    dialogs.fileAnswers = {path};
    form->openFileAction->trigger();
    dialogs.shown.clear();

    form->programButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Program Complete..."));
    EXPECT_TRUE(sim::ProgramBlocks(target.trace()).empty());
    const std::vector<QString> notices = dialogs.texts(ShownBox::Kind::Information);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), QStringLiteral("Nothing was programmed: the file holds no data for "
                                             "the 68HC908JK3's ranges "
                                             "($EC00..$FBFF,$FFD0..$FFFF)"));
    expectUnlockedAfterRun();
}

}  // namespace
}  // namespace tarvo::testing
