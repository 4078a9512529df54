// The window's port going away, as an adapter pulled: the far end of its pseudo-terminal is
// closed. An idle window closes the port, says so once and sleeps until the operator acts;
// a signal then ends the program as Stop Run answered Yes, whatever boxes the run would open
// after it, and so does a signal while the start-up's error box is open.
//
// These run in real time on the Qt event loop: a run's power cycle takes its 3.5 s.

#include "tests/ui/window_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>

#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "ui/close_on_signal.h"

namespace tarvo::testing {
namespace {

class PortGoneWindow : public WindowDriver {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        openWindow(port, pump);
        // As the program joins them (app/tarvo_main.cpp).
        QObject::connect(&port, &QtComPort::deviceWentAway, form.get(),
                         &TarvoForm::onDeviceWentAway);
        closeOnSignal = std::make_unique<CloseOnSignal>(*form);
    }
    void TearDown() override {
        closeOnSignal.reset();
        WindowDriver::TearDown();
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    void choosePseudoTerminal() {
        form->chooseAtStart(std::string(::ptsname(master_)), 1);  // 68HC908JK3
        ASSERT_TRUE(port.isOpen());
        dialogs.shown.clear();  // the terminal's "cannot drive DTR/RTS"
    }
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }
    // The program's event loop for `span`: how often it woke in that time.
    static int wakeUpsOver(std::chrono::milliseconds span) {
        int wakeUps = 0;
        const QMetaObject::Connection counting =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                             [&wakeUps] { ++wakeUps; });
        QEventLoop loop;
        QTimer::singleShot(span, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(counting);
        return wakeUps;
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

    int master_ = -1;
    QtComPort port;
    QtEventPump pump;
    std::unique_ptr<CloseOnSignal> closeOnSignal;
};

TEST_F(PortGoneWindow, AnIdleWindowSaysSoOnceAndSleepsUntilTheOperatorActs) {
    choosePseudoTerminal();
    hangUp();
    // A window spinning on the hang-up wakes thousands of times in this stretch; one that
    // sleeps wakes for the close, the box and the stretch's own timer.
    EXPECT_LT(wakeUpsOver(std::chrono::milliseconds(300)), 20);
    EXPECT_LT(wakeUpsOver(std::chrono::milliseconds(300)), 5) << "and stays asleep";

    EXPECT_FALSE(port.isOpen());
    const std::vector<QString> notices = dialogs.texts(ShownBox::Kind::Information);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].contains(QString::fromStdString(port.deviceName() + " went away")))
        << notices[0].toStdString();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(anyOperationButtonEnabled()) << "no run starts on a closed port";
    EXPECT_TRUE(form->portBox->isEnabled()) << "the operator chooses the port again";
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PortGoneWindow, OneSignalEndsARunOnTheDeadPortWhateverBoxesItWouldOpenAfter) {
    choosePseudoTerminal();
    hangUp();
    std::size_t boxesAtSignal = 0;
    dialogs.whileBoxOpen = [&] {
        if (boxesAtSignal == 0) {
            boxesAtSignal = dialogs.shown.size();
            ::raise(SIGTERM);
            QCoreApplication::processEvents();
        }
    };
    form->readButton->click();

    ASSERT_GT(boxesAtSignal, 0u) << "the run on the dead port showed no box";
    EXPECT_EQ(dialogs.shown.size(), boxesAtSignal) << "a box opened after the signal";
    EXPECT_FALSE(form->state().Busy);
    EXPECT_FALSE(form->isVisible()) << "closed after the run end";
}

TEST_F(PortGoneWindow, ASignalWhileTheStartUpsBoxIsOpenEndsTheProgram) {
    dialogs.whileBoxOpen = [] {
        ::raise(SIGTERM);
        QCoreApplication::processEvents();
    };
    form->chooseAtStart(std::string("/dev/tarvo-no-such-port"), 1);
    EXPECT_EQ(dialogs.texts(ShownBox::Kind::Error).size(), 1u);
    EXPECT_FALSE(form->isVisible());

    // The program's event loop starts after the start-up, as main's does; it must end at once
    // rather than run on with no window. The guard only ends a test that would hang.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&guardFired] {
        guardFired = true;
        QCoreApplication::quit();
    });
    guard.start(std::chrono::seconds(10));
    QApplication::exec();
    EXPECT_FALSE(guardFired) << "the program went on running without its window";
}

}  // namespace
}  // namespace tarvo::testing
