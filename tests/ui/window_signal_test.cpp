// Signals to the window: a run is stopped as Stop Run answered Yes and the window closes after
// the run end; an idle window closes with the lines off, as File > Exit does.

#include "tests/ui/window_fixture.h"

#include <signal.h>

#include <QCoreApplication>

#include "sim/trace.h"
#include "ui/close_on_signal.h"

namespace tarvo::testing {
namespace {

class WindowSignal : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        closeOnSignal = std::make_unique<CloseOnSignal>(*form);
        choosePortAndDevice(1);  // 68HC908JK3
    }
    void TearDown() override {
        closeOnSignal.reset();
        WindowTest::TearDown();
    }
    // The signal as another process sends it; the window sees it once its thread pumps the
    // events, as every wait of a run does.
    static void signalAndPump(int signal) {
        ::raise(signal);
        QCoreApplication::processEvents();
    }
    bool targetUnpowered() {
        const auto& events = target.trace().powerEvents();
        return !events.empty() && !events.back().on;
    }

    std::unique_ptr<CloseOnSignal> closeOnSignal;
};

TEST_P(WindowSignal, DuringARunStopsItWithoutAskingAndClosesAfterTheRunEnd) {
    bool signalled = false;
    after(8s, [&] {
        signalAndPump(GetParam());
        signalled = true;
        EXPECT_TRUE(form->isVisible()) << "the run ends first";
    });

    form->readButton->click();
    ASSERT_TRUE(signalled);
    EXPECT_EQ(status(), QStringLiteral("User Stop Command Abort...."));
    EXPECT_TRUE(dialogs.shown.empty()) << "the stop is answered Yes without a box";
    EXPECT_LT(sim::RangeRequests(target.trace()).size(), 131u) << "the read stopped";
    EXPECT_TRUE(targetUnpowered());
    EXPECT_FALSE(form->state().Busy);
    EXPECT_FALSE(form->isVisible()) << "closed after the run end";
}

TEST_P(WindowSignal, DuringThePowerCycleIsNotLostToTheRunStart) {
    // The run start clears a stop raised during its power cycle; the signal's stop is raised
    // again, so the run ends at its first exchange instead of reading the whole chip.
    after(1s, [&] { signalAndPump(GetParam()); });

    form->readButton->click();
    EXPECT_EQ(status(), QStringLiteral("User Stop Command Abort...."));
    EXPECT_TRUE(sim::RangeRequests(target.trace()).empty());
    EXPECT_TRUE(targetUnpowered());
    EXPECT_FALSE(form->isVisible());
}

TEST_P(WindowSignal, WhenIdleClosesWithTheLinesOffAsExitDoes) {
    ASSERT_TRUE(form->isVisible());
    ASSERT_FALSE(targetUnpowered()) << "choosing the port powers the target";
    signalAndPump(GetParam());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(targetUnpowered());
    EXPECT_TRUE(dialogs.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(TermIntHup, WindowSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
}  // namespace tarvo::testing
