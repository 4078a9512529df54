#pragma once
// The real main window over a simulated chip in virtual time, with its boxes answered from a
// script. Waits cost no real time: the chip's clock jumps to the next event.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(sim::DeviceKind kind = sim::DeviceKind::JK3) : target(kind) {}

    void SetUp() override {
        form = std::make_unique<TTarvoForm>(target.port(), target.pump(), dialogs);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    // Picks an entry of a list as the operator does, from its drop-down.
    static void choose(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void choosePortAndDevice(int device = 1) {
        choose(form->SelectComport, 0);
        choose(form->SelectDevice, device);
    }
    // Runs `action` once the chip's clock reaches `delay` from now, inside whatever wait the
    // window is in then.
    void after(sim::Time delay, std::function<void()> action) {
        target.at(target.now() + delay, std::move(action));
    }
    QString status() const { return form->DisplayStatus->text(); }
    static QColor captionColour(const QPushButton* button) {
        return button->palette().color(QPalette::Active, QPalette::ButtonText);
    }
    int powerOns() {
        int count = 0;
        for (const sim::PowerEvent& event : target.trace().powerEvents()) {
            count += event.on ? 1 : 0;
        }
        return count;
    }

    SimulatedTarget target;
    ScriptedDialogs dialogs;
    std::unique_ptr<TTarvoForm> form;
};

inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kLime(0, 255, 0);

}  // namespace tarvo::testing
