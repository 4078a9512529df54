// The window in training mode, end to end: started as `tarvo --simulate=JK1` starts it, its
// port entries reach the simulated chip on a pseudo-terminal through the Qt serial port, and
// its runs wait in the Qt event loop in real time, as a trainee's do.

#include "tests/ui/window_fixture.h"

#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "link/qt_event_pump.h"
#include "simlink/pty_sim_server.h"
#include "ui/gauge.h"
#include "ui/training_com_port.h"
#include "ui/training_mode.h"
#include "ui/training_option.h"

namespace tarvo::testing {
namespace {

std::uint8_t OldProgram(unsigned address) {
    return static_cast<std::uint8_t>(address ^ 0x5A);
}
std::uint8_t NewProgram(unsigned address) {
    return static_cast<std::uint8_t>(address * 7 + 3);
}

// The Qt pump, which also clicks Stop Run once, in the first wait where `clickWhen` holds, as
// an operator does in the middle of an operation. Without it, it is the program's pump.
class StopClickingPump : public QtEventPump {
public:
    std::function<bool()> clickWhen;
    std::function<void()> click;

    void pumpOnce() override {
        maybeClick();
        QtEventPump::pumpOnce();
    }
    void pumpPending() override {
        maybeClick();
        QtEventPump::pumpPending();
    }

private:
    void maybeClick() {
        if (clickWhen && clickWhen()) {
            clickWhen = nullptr;
            click();
        }
    }
};

class TrainingWindow : public WindowDriver {
protected:
    void SetUp() override { startTraining(OldProgram); }

    // One thing differs from the trainee's chip, in the chip alone: it passes bytes as fast as
    // the terminal carries them rather than at 9600 baud, so that each run costs little more
    // than the run start's 3.5 s power cycle. Its flash holds `program` (an old program shows
    // the erase; nullptr: erased). The port, the pump and the window are set up as the program
    // sets them up; the pump only adds the operator's Stop Run click where a test asks for it.
    void startTraining(std::uint8_t (*program)(unsigned)) {
        training = ParseTrainingOption({QStringLiteral("tarvo"), QStringLiteral("--simulate=JK1")});
        ASSERT_TRUE(training.requested) << training.error.toStdString();
        PtySimOptions chipOptions;
        chipOptions.fast = true;
        for (unsigned a = kJk1FlashStart; program != nullptr && a <= kJk1FlashEnd; ++a) {
            chipOptions.flashImage[static_cast<std::uint16_t>(a)] = program(a);
        }
        chip = StartTrainingChip(training, port, std::move(chipOptions));
        openWindow(port, pump);
        EnterTrainingMode(*form, training, *chip);
        pump.click = [this] { form->powerOffButton->click(); };
    }

    static constexpr unsigned kJk1FlashStart = 0xF600;
    static constexpr unsigned kJk1FlashEnd = 0xFBFF;

    TrainingOption training;
    TrainingComPort port;
    StopClickingPump pump;
    std::unique_ptr<PtySimServer> chip;
};

TEST_F(TrainingWindow, ErasesProgramsAndReadsBackTheSimulatedChipFromAnyPortEntry) {
    const QString title = form->windowTitle();
    EXPECT_TRUE(title.startsWith(kMainCaption)) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("training mode"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("MC68HC908JK1"))) << title.toStdString();
    // The title is cut by the window's width; the status line says it whole until a run.
    EXPECT_EQ(form->statusLabel->toolTip(),
              QStringLiteral("Training mode: simulated MC68HC908JK1"));
    EXPECT_EQ(status(), form->statusLabel->toolTip());
    // The status line changes with the first run; the settings' caption says it for good.
    EXPECT_EQ(form->settingsGroup->title(), QStringLiteral("Simulated JK1"));

    // Com4 is /dev/ttyS3 on a board; in training every entry reaches the simulated chip.
    choose(form->portBox, 3);
    choose(form->deviceBox, 0);  // 68HC908JK1
    ASSERT_TRUE(port.isOpen()) << port.openError();
    EXPECT_EQ(port.deviceName(), chip->path());
    ASSERT_TRUE(form->readButton->isEnabled());
    ASSERT_EQ(form->state().Device.FlashStart, kJk1FlashStart);
    ASSERT_EQ(form->state().Device.FlashEnd, kJk1FlashEnd);

    // Each click returns once its run has ended; the run waits in the event loop meanwhile.
    form->eraseButton->click();
    EXPECT_EQ(status(), QStringLiteral("Erase Device Complete...."));
    expectOnlyLime(form->eraseButton);
    expectWindowUnlocked();
    {
        const auto flash = chip->flash();
        for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
            ASSERT_EQ(flash[a], 0xFF) << "not erased at " << std::hex << a;
        }
    }

    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        form->state().Image[static_cast<std::uint16_t>(a)] = NewProgram(a);
    }
    form->programButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Program Complete..."));
    expectOnlyLime(form->programButton);
    expectWindowUnlocked();
    {
        const auto flash = chip->flash();
        for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
            ASSERT_EQ(flash[a], NewProgram(a)) << "not programmed at " << std::hex << a;
        }
    }

    // What the buffer holds after the read is what came from the chip.
    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        form->state().Image[static_cast<std::uint16_t>(a)] = 0x00;
    }
    form->readButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Read Complete...."));
    expectOnlyLime(form->readButton);
    expectWindowUnlocked();
    EXPECT_TRUE(form->readButton->isEnabled());
    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        ASSERT_EQ(form->state().Image[static_cast<std::uint16_t>(a)], NewProgram(a))
            << "read wrong at " << std::hex << a;
    }

    // No error box, and no notice that the port cannot switch the target's power: the port's
    // DTR switches the chip's, once in each run start.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
    EXPECT_EQ(chip->powerCycles(), 3u);
}

// The stop question left open for 5 s in the middle of an operation, then answered No: the
// line is quiet all that time, but the chip's power follows DTR alone, so the same run goes on
// and ends well.
struct StopCase {
    const char* name;
    std::uint8_t (*chipHolds)(unsigned);        // nullptr: erased
    std::uint8_t (*chipEndsHolding)(unsigned);  // nullptr: erased
    QPushButton* TarvoForm::*button;
    const char* waitingStatus;  // a block loop's status; the click comes after its first block
    const char* completeStatus;

    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class TrainingStopQuestion : public TrainingWindow, public ::testing::WithParamInterface<StopCase> {
protected:
    void SetUp() override { startTraining(GetParam().chipHolds); }
};

TEST_P(TrainingStopQuestion, NoAfterFiveSecondsLetsTheRunGoOn) {
    const StopCase& c = GetParam();
    choose(form->portBox, 0);
    choose(form->deviceBox, 0);  // 68HC908JK1
    ASSERT_TRUE(port.isOpen()) << port.openError();
    const bool reading = c.button == &TarvoForm::readButton;
    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        form->state().Image[static_cast<std::uint16_t>(a)] = reading ? 0x00 : NewProgram(a);
    }

    const QString waiting = QString::fromLatin1(c.waitingStatus);
    pump.clickWhen = [&] {
        return waiting.endsWith(QLatin1Char(' '))
                   ? status().startsWith(waiting) && form->gauge->progress() > 0
                   : status() == waiting;
    };
    dialogs.yesNoAnswers = {false};
    dialogs.whileAsked = [] {
        QEventLoop open;
        QTimer::singleShot(std::chrono::seconds(5), &open, &QEventLoop::quit);
        open.exec();
    };
    (form.get()->*c.button)->click();

    EXPECT_EQ(dialogs.shown,
              (std::vector<ShownBox>{
                  {ShownBox::Kind::Question, QStringLiteral("Do you want to Stop Command..?")}}));
    EXPECT_EQ(status(), QString::fromLatin1(c.completeStatus));
    expectOnlyLime(form.get()->*c.button);
    EXPECT_EQ(chip->powerCycles(), 1u) << "the run start's power cycle alone";
    const auto flash = chip->flash();
    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        const std::uint8_t expected = c.chipEndsHolding ? c.chipEndsHolding(a) : 0xFF;
        ASSERT_EQ(flash[a], expected) << "chip at " << std::hex << a;
        if (reading) {
            ASSERT_EQ(form->state().Image[static_cast<std::uint16_t>(a)], expected)
                << "read at " << std::hex << a;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachOperation, TrainingStopQuestion,
    ::testing::Values(StopCase{"Erase", OldProgram, nullptr, &TarvoForm::eraseButton,
                               "Erase Device Waiting....", "Erase Device Complete...."},
                      StopCase{"Blank", nullptr, nullptr, &TarvoForm::blankButton,
                               "Blank Check : ", "Device is....Blank"},
                      StopCase{"Program", nullptr, NewProgram, &TarvoForm::programButton,
                               "Programming : ", "Device Program Complete..."},
                      StopCase{"Verify", NewProgram, NewProgram, &TarvoForm::verifyButton,
                               "Verifying : ", "Device Verify Complete..."},
                      StopCase{"Read", NewProgram, NewProgram, &TarvoForm::readButton,
                               "Reading : ", "Device Read Complete...."}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
