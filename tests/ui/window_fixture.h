#pragma once
// The real main window with its boxes answered from a script. WindowDriver works the window as
// the operator does over whatever port and pump it is given; WindowTest gives it a simulated
// chip in virtual time, where waits cost no real time: the chip's clock jumps to the next
// event.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>

#include "simlink/simulated_target.h"
#include "tests/ui/scripted_dialogs.h"
#include "ui/radio_group.h"
#include "ui/tarvo_form.h"

namespace tarvo::testing {

using namespace std::chrono_literals;

inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kLime(0, 255, 0);

class WindowDriver : public ::testing::Test {
protected:
    void openWindow(ComPort& port, EventPump& pump) {
        form = std::make_unique<TarvoForm>(port, pump, dialogs);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The window goes before the port and pump a derived fixture holds.
    void TearDown() override { form.reset(); }

    // Picks an entry of a list as the operator does, from its drop-down.
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void choosePortAndDevice(int device = 1) {
        choose(form->portBox, 0);
        choose(form->deviceBox, device);
    }
    QString status() const { return form->statusLabel->text(); }
    static QColor captionColour(const QPushButton* button) {
        return button->palette().color(QPalette::Active, QPalette::ButtonText);
    }

    // After a run: the button of the run that succeeded is lime, the others black.
    void expectOnlyLime(QPushButton* lime) {
        for (Button button : {Button::Erase, Button::Blank, Button::Program, Button::Verify,
                              Button::Read, Button::PowerOff}) {
            QPushButton* caption = form->buttonFor(button);
            EXPECT_EQ(captionColour(caption), caption == lime ? kLime : kBlack)
                << caption->objectName().toStdString();
        }
    }
    // After a run: menus, lists and Power OFF are the operator's again.
    void expectWindowUnlocked() {
        EXPECT_FALSE(form->state().Busy);
        EXPECT_EQ(form->powerOffButton->text(), QStringLiteral("Power OFF"));
        EXPECT_EQ(form->focusWidget(), form->powerOffButton);
        for (QMenu* menu : {form->fileMenu, form->bufferMenu, form->helpMenu}) {
            EXPECT_TRUE(menu->isEnabled());
        }
        EXPECT_TRUE(form->portBox->isEnabled());
        EXPECT_TRUE(form->deviceBox->isEnabled());
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<TarvoForm> form;
};

class WindowTest : public WindowDriver {
protected:
    explicit WindowTest(sim::DeviceKind kind = sim::DeviceKind::JK3) : target(kind) {}

    void SetUp() override { openWindow(target.port(), target.pump()); }

    // Runs `action` once the chip's clock reaches `delay` from now, inside whatever wait the
    // window is in then.
    void after(sim::Time delay, std::function<void()> action) {
        target.at(target.now() + delay, std::move(action));
    }
    int powerOns() {
        int count = 0;
        for (const sim::PowerEvent& event : target.trace().powerEvents()) {
            count += event.on ? 1 : 0;
        }
        return count;
    }

    SimulatedTarget target;
};

}  // namespace tarvo::testing
