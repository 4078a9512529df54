// The window when the chosen port cannot be opened: one error box that names the device and
// why, the operation buttons left as the enabling rule leaves them for a port that is not
// open, and the window free for the operator to choose again.

#include <QComboBox>
#include <QPushButton>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "tests/ui/window_fixture.h"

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

}  // namespace
}  // namespace tarvo::testing
