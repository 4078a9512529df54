// The window when the chosen port cannot be opened: one error box that names the device and
// why, the operation buttons left as the enabling rule leaves them for a port that is not
// open, and the window free for the operator to choose again.

#include "tests/ui/window_fixture.h"

#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"

namespace tarvo::testing {
namespace {

class PortOpenFailure : public WindowDriver {
protected:
    void SetUp() override {
        openWindow(port, pump);
        const std::string missing = "/dev/tarvo-no-such-port";
        form->setComDevices({missing, missing, missing, missing});
    }

    bool anyOperationButtonEnabled() const {
        for (Button button :
             {Button::Erase, Button::Blank, Button::Program, Button::Verify, Button::Read}) {
            if (form->buttonFor(button)->isEnabled()) {
                return true;
            }
        }
        return false;
    }

    QtComPort port;
    QtEventPump pump;
};

TEST_F(PortOpenFailure, NamesTheDeviceAndWhyAndLeavesTheButtonsOff) {
    choose(form->deviceBox, 1);
    choose(form->portBox, 0);

    const std::vector<QString> errors = dialogs.texts(ShownBox::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("/dev/tarvo-no-such-port")))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("does not exist")))
        << errors.front().toStdString();
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(anyOperationButtonEnabled()) << "a device alone, with no open port";
    EXPECT_FALSE(form->state().Busy);
    EXPECT_TRUE(form->portBox->isEnabled());
    EXPECT_TRUE(form->deviceBox->isEnabled());

    // Choosing again tries again, and says so again.
    choose(form->portBox, 1);
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error).size(), 2u);
    EXPECT_FALSE(anyOperationButtonEnabled());
}

// The port box never shows a port that is not the one in use: not the one that just failed to
// open, and not typed text that names no entry.
TEST_F(PortOpenFailure, ThePortBoxShowsThePortInUseOrNone) {
    int controller = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    const std::string working = ::ttyname(terminal);
    form->setComDevices({working, "/dev/tarvo-no-such-port", working, working});

    choose(form->portBox, 0);
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(form->portBox->currentIndex(), 0);

    // Typed text that names no port gives way to the port in use when the typing ends.
    form->portBox->setEditText(QStringLiteral("Com7"));
    emit form->portBox->lineEdit()->editingFinished();
    EXPECT_EQ(form->portBox->currentIndex(), 0);
    EXPECT_EQ(form->portBox->currentText(), form->portBox->itemText(0));

    // A port that fails to open leaves none open, and the box says so.
    choose(form->portBox, 1);
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error).size(), 1u);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(form->portBox->currentIndex(), -1);
    EXPECT_EQ(form->portBox->currentText(), QString());

    port.close();
    ::close(terminal);
    ::close(controller);
}

}  // namespace
}  // namespace tarvo::testing
