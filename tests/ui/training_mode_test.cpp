// The window in training mode, end to end: started as `tarvo --simulate=JK1` starts it, its
// port entries reach the simulated chip on a pseudo-terminal through the Qt serial port, and
// its runs wait in the Qt event loop in real time, as a trainee's do.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "simlink/pty_sim_server.h"
#include "tests/ui/window_fixture.h"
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

class TrainingWindow : public WindowDriver {
protected:
    void SetUp() override {
        training = ParseTrainingOption({QStringLiteral("tarvo"), QStringLiteral("--simulate=JK1")});
        ASSERT_TRUE(training.requested) << training.error.toStdString();

        // Two things differ from the trainee's chip, both in the chip alone: it passes bytes as
        // fast as the terminal carries them rather than at 9600 baud, so that each run costs
        // little more than the run start's 3.5 s power cycle, and its flash holds an old
        // program, so that the erase shows. The port, the pump and the window are set up as
        // the program sets them up.
        PtySimOptions chipOptions;
        chipOptions.fast = true;
        for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
            chipOptions.flashImage[static_cast<std::uint16_t>(a)] = OldProgram(a);
        }
        chip = StartTrainingChip(training, std::move(chipOptions));
        openWindow(port, pump);
        EnterTrainingMode(*form, training, *chip);
    }

    static constexpr unsigned kJk1FlashStart = 0xF600;
    static constexpr unsigned kJk1FlashEnd = 0xFBFF;

    TrainingOption training;
    QtComPort port;
    QtEventPump pump;
    std::unique_ptr<PtySimServer> chip;
};

TEST_F(TrainingWindow, ErasesProgramsAndReadsBackTheSimulatedChipFromAnyPortEntry) {
    const QString title = form->windowTitle();
    EXPECT_TRUE(title.startsWith(kMainCaption)) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("training mode"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("MC68HC908JK1"))) << title.toStdString();

    // Com4 is /dev/ttyS3 on a board; in training every entry reaches the simulated chip.
    choose(form->SelectComport, 3);
    choose(form->SelectDevice, 0);  // 68HC908JK1
    ASSERT_TRUE(port.isOpen()) << port.openError();
    EXPECT_EQ(port.deviceName(), chip->path());
    ASSERT_TRUE(form->ReadDevice->isEnabled());
    ASSERT_EQ(form->state().device.FlashStart, kJk1FlashStart);
    ASSERT_EQ(form->state().device.FlashEnd, kJk1FlashEnd);

    // Each click returns once its run has ended; the run waits in the event loop meanwhile.
    form->EraseDevice->click();
    EXPECT_EQ(status(), QStringLiteral("Erase Device Complete...."));
    expectOnlyLime(form->EraseDevice);
    expectWindowUnlocked();
    {
        const auto flash = chip->flash();
        for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
            ASSERT_EQ(flash[a], 0xFF) << "not erased at " << std::hex << a;
        }
    }

    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        form->state().image[static_cast<std::uint16_t>(a)] = NewProgram(a);
    }
    form->ProgramDevice->click();
    EXPECT_EQ(status(), QStringLiteral("Device Program Complete..."));
    expectOnlyLime(form->ProgramDevice);
    expectWindowUnlocked();
    {
        const auto flash = chip->flash();
        for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
            ASSERT_EQ(flash[a], NewProgram(a)) << "not programmed at " << std::hex << a;
        }
    }

    // What the buffer holds after the read is what came from the chip.
    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        form->state().image[static_cast<std::uint16_t>(a)] = 0x00;
    }
    form->ReadDevice->click();
    EXPECT_EQ(status(), QStringLiteral("Device Read Complete...."));
    expectOnlyLime(form->ReadDevice);
    expectWindowUnlocked();
    EXPECT_TRUE(form->ReadDevice->isEnabled());
    for (unsigned a = kJk1FlashStart; a <= kJk1FlashEnd; ++a) {
        ASSERT_EQ(form->state().image[static_cast<std::uint16_t>(a)], NewProgram(a))
            << "read wrong at " << std::hex << a;
    }

    // No error box, and no notice that the port cannot switch the target's power: the chip on
    // the terminal power-cycles itself.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
}

}  // namespace
}  // namespace tarvo::testing
