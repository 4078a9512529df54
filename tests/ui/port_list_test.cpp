// The window's port list through a stand-in for the system's serial ports: Com1..Com4 and
// every other port with what tells it apart, read again at each drop-down, the choice
// remembered for the next start and made again then while its port is there, and a chip on a
// pseudo-terminal chosen at start and read through the real port code.

#include "tests/ui/window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "simlink/pty_sim_server.h"
#include "tests/support/fake_port_enumerator.h"
#include "tests/support/temp_folder.h"
#include "ui/choice_memory.h"
#include "ui/port_list_box.h"

namespace tarvo::testing {
namespace {

constexpr int kJk3 = 1;  // in the device list

class PortListWindow : public WindowDriver {
protected:
    void SetUp() override {
        PtySimOptions options;
        options.fast = true;
        for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
            options.flashImage[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a * 3);
        }
        chip = std::make_unique<PtySimServer>(options);
        terminal = chip->start();
        openWindow(port, pump);
        // Com1..Com4 reach nothing here, whatever serial ports this machine has.
        form->setComDevices({"/dev/tarvo-test-S0", "/dev/tarvo-test-S1", "/dev/tarvo-test-S2",
                             "/dev/tarvo-test-S3"});
        form->setPortEnumerator(&systemPorts);
    }

    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < form->portBox->count(); ++i) {
            texts.append(form->portBox->itemText(i));
        }
        return texts;
    }
    // The operator opens the list and closes it again.
    void dropDown() {
        form->portBox->showPopup();
        form->portBox->hidePopup();
    }
    bool operationButtonsEnabled() const { return form->readButton->isEnabled(); }

    FakePortEnumerator systemPorts;
    std::unique_ptr<PtySimServer> chip;
    std::string terminal;
    QtComPort port;
    QtEventPump pump;
};

const QString kUsb0 = QStringLiteral("ttyUSB0 - FT232R USB UART (A50285BI)");
const QString kUsb1 = QStringLiteral("ttyUSB1 - FT232R USB UART (FT9XK2QQ)");
const QStringList kComEntries{QStringLiteral("Com1"), QStringLiteral("Com2"),
                              QStringLiteral("Com3"), QStringLiteral("Com4")};

TEST_F(PortListWindow, ListsTheSystemsPortsAfterComOneToFourAndOpensTheOneChosen) {
    systemPorts.ports = {PlainPort("ttyS0"), FtdiAdapter("ttyUSB0", "A50285BI", terminal),
                         PlainPort("ttyACM0")};
    dropDown();
    const QStringList listed =
        kComEntries + QStringList{QStringLiteral("ttyS0"), kUsb0, QStringLiteral("ttyACM0")};
    EXPECT_EQ(entries(), listed);
    EXPECT_EQ(form->portBox->currentIndex(), -1) << "nothing chosen by reading the list";

    choose(form->portBox, 5);
    ASSERT_TRUE(port.isOpen()) << port.openError();
    EXPECT_EQ(port.deviceName(), terminal);
    EXPECT_TRUE(dialogs.texts(ShownBox::Kind::Error).empty());
}

TEST_F(PortListWindow, AnAdapterPluggedInOrPulledShowsAtTheNextDropDown) {
    systemPorts.ports = {FtdiAdapter("ttyUSB0", "A50285BI", terminal)};
    dropDown();
    choose(form->portBox, 4);
    ASSERT_TRUE(port.isOpen());

    // ttyUSB0 pulled, ttyUSB1 plugged in: nothing changes until the list drops down.
    systemPorts.ports = {FtdiAdapter("ttyUSB1", "FT9XK2QQ", "/dev/tarvo-test-USB1")};
    EXPECT_EQ(entries(), (kComEntries + QStringList{kUsb0}));
    dropDown();
    // The chosen port stays chosen until another is: its use reports it gone.
    EXPECT_EQ(entries(), (kComEntries + QStringList{kUsb1, kUsb0}));
    EXPECT_EQ(form->portBox->currentText(), kUsb0);

    choose(form->portBox, 4);  // ttyUSB1, which cannot be opened here
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error).size(), 1u);
    EXPECT_TRUE(dialogs.texts(ShownBox::Kind::Error)
                    .front()
                    .contains(QStringLiteral("/dev/tarvo-test-USB1")));
    // No port is open now, and the box shows none: not the port that failed, which the
    // operator would take for the one in use.
    EXPECT_EQ(form->portBox->currentText(), QString());
    dropDown();
    EXPECT_EQ(entries(), (kComEntries + QStringList{kUsb1}));
    EXPECT_EQ(form->portBox->currentText(), QString());
}

// The settings live in the test's own file, never the user's.
class RememberedChoice : public PortListWindow {
protected:
    TempFolder folder;
    QSettings settings{QString::fromStdString(folder.pathOf("tarvo.conf")), QSettings::IniFormat};
};

TEST_F(RememberedChoice, ThePortAndDeviceChosenAreKeptForTheNextStart) {
    form->setChoiceMemory(&settings);
    systemPorts.ports = {FtdiAdapter("ttyUSB0", "A50285BI", terminal)};
    choose(form->portBox, 0);  // cannot be opened: not kept
    EXPECT_EQ(ChoiceMemory(settings).port(), "");
    dropDown();
    choose(form->portBox, 4);
    choose(form->deviceBox, 2);
    EXPECT_EQ(ChoiceMemory(settings).port(), terminal);
    EXPECT_EQ(ChoiceMemory(settings).device(), "68HC908JL3");
}

TEST_F(RememberedChoice, PipelinedTransferIsOffUntilCheckedAndThenKept) {
    form->setChoiceMemory(&settings);
    ASSERT_TRUE(form->pipelineAction->isCheckable());
    EXPECT_FALSE(form->pipelineAction->isChecked());
    EXPECT_FALSE(form->session().routineBursts);
    form->pipelineAction->trigger();
    EXPECT_TRUE(form->session().routineBursts);
    EXPECT_TRUE(ChoiceMemory(settings).pipeline());

    TearDown();
    openWindow(port, pump);
    form->setChoiceMemory(&settings);
    EXPECT_TRUE(form->pipelineAction->isChecked());
    EXPECT_TRUE(form->session().routineBursts);
    form->pipelineAction->trigger();
    EXPECT_FALSE(ChoiceMemory(settings).pipeline());
    EXPECT_FALSE(form->session().routineBursts);
}

// Options > Line Speed: 9600 until chosen, one item checked, the choice handed to the session
// and kept for the next start; a setting this version cannot read is 9600 again.
TEST_F(RememberedChoice, TheLineSpeedIs9600UntilChosenAndThenKept) {
    form->setChoiceMemory(&settings);
    auto checked = [this] {
        QStringList names;
        for (QAction* action : form->lineSpeedMenu->actions()) {
            if (action->isChecked()) {
                names << action->objectName();
            }
        }
        return names;
    };
    auto item = [this](const char* name) {
        return form->lineSpeedMenu->findChild<QAction*>(QString::fromLatin1(name));
    };
    ASSERT_EQ(form->lineSpeedMenu->actions().size(), 5);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("LineSpeed9600")});
    EXPECT_EQ(form->session().lineSpeed, LineSpeedChoice::Fixed(9600));

    ASSERT_NE(item("LineSpeed57600"), nullptr);
    item("LineSpeed57600")->trigger();
    EXPECT_EQ(checked(), QStringList{QStringLiteral("LineSpeed57600")});
    EXPECT_EQ(form->session().lineSpeed, LineSpeedChoice::Fixed(57600));
    EXPECT_EQ(ChoiceMemory(settings).lineSpeed(), LineSpeedChoice::Fixed(57600));

    TearDown();
    openWindow(port, pump);
    form->setChoiceMemory(&settings);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("LineSpeed57600")});
    EXPECT_EQ(form->session().lineSpeed, LineSpeedChoice::Fixed(57600));
    item("LineSpeedAuto")->trigger();
    EXPECT_EQ(ChoiceMemory(settings).lineSpeed(), LineSpeedChoice::Auto());
    EXPECT_EQ(form->session().lineSpeed, LineSpeedChoice::Auto());

    settings.setValue(QStringLiteral("choice/lineSpeed"), QStringLiteral("115200"));
    EXPECT_EQ(ChoiceMemory(settings).lineSpeed(), LineSpeedChoice::Fixed(9600));
}

TEST_F(RememberedChoice, IsMadeAgainAtStartWhileThePortIsThere) {
    ChoiceMemory(settings).rememberPort(terminal);
    ChoiceMemory(settings).rememberDevice("68HC908JK3");
    for (const bool plugged : {true, false}) {
        SCOPED_TRACE(plugged ? "adapter there" : "adapter gone");
        TearDown();
        openWindow(port, pump);
        form->setPortEnumerator(&systemPorts);
        form->setChoiceMemory(&settings);
        systemPorts.ports.clear();
        if (plugged) {
            systemPorts.ports.push_back(FtdiAdapter("ttyUSB0", "A50285BI", terminal));
        }

        form->chooseAtStart(std::nullopt, std::nullopt);
        EXPECT_EQ(form->deviceBox->currentIndex(), kJk3);
        EXPECT_EQ(form->portBox->currentText(), plugged ? kUsb0 : QString());
        EXPECT_EQ(port.isOpen(), plugged);
        EXPECT_EQ(operationButtonsEnabled(), plugged);
        EXPECT_TRUE(dialogs.texts(ShownBox::Kind::Error).empty());
        port.close();
    }
}

TEST_F(PortListWindow, ThePortAndDeviceGivenAtStartReadTheChipThroughTheRealPort) {
    // As `tarvo --port /dev/pts/N --device JK3` starts: the system does not list the terminal.
    form->chooseAtStart(terminal, kJk3);
    EXPECT_EQ(form->portBox->currentText(), QString::fromStdString(terminal));
    EXPECT_EQ(form->deviceBox->currentText(), QStringLiteral("68HC908JK3"));
    ASSERT_TRUE(port.isOpen()) << port.openError();
    ASSERT_TRUE(operationButtonsEnabled());
    dropDown();
    EXPECT_EQ(form->portBox->currentText(), QString::fromStdString(terminal))
        << "a port given at start stays in the list";

    form->readButton->click();
    EXPECT_EQ(status(), QStringLiteral("Device Read Complete...."));
    expectOnlyLime(form->readButton);
    const auto flash = chip->flash();
    for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
        ASSERT_EQ(form->state().Image[static_cast<std::uint16_t>(a)], flash[a]) << std::hex << a;
    }
    EXPECT_EQ(form->state().Image[0xEC01], static_cast<std::uint8_t>(0xEC01 * 3));
}

}  // namespace
}  // namespace tarvo::testing
