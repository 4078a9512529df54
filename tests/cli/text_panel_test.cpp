#include <gtest/gtest.h>

#include <sstream>

#include "cli/text_panel.h"
#include "image/s19_writer.h"
#include "operations/session.h"

namespace tarvo {
namespace {

struct PanelFixture {
    explicit PanelFixture(Verbosity verbosity, bool progressBar = false) {
        settings.verbosity = verbosity;
        settings.progressBar = progressBar;
        settings.stopPressed = [this] { return ctrlC; };
        settings.clockSeconds = [this] { return seconds; };
    }
    TextPanel& panel() {
        if (!panel_) {
            panel_.emplace(out, err, settings);
        }
        return *panel_;
    }
    void runGauge(int maximum, double secondsPerStep) {
        panel().setGauge(0, maximum, 0);
        for (int position = 1; position <= maximum; ++position) {
            seconds += secondsPerStep;
            panel().setGauge(0, maximum, position);
        }
    }

    std::ostringstream out;
    std::ostringstream err;
    TextPanelSettings settings;
    bool ctrlC = false;
    double seconds = 100;
    std::optional<TextPanel> panel_;
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(TextPanel, StatusLinesGoToOutputAndErrorsAndNoticesToErrorEvenWhenQuiet) {
    PanelFixture normal(Verbosity::Normal);
    normal.panel().setStatus("Erase Command Loading....");
    normal.panel().errorBox("Device Not Response");
    EXPECT_EQ(normal.out.str(), "Erase Command Loading....\n");
    EXPECT_EQ(normal.err.str(), "tarvo-cli: Device Not Response\n");

    PanelFixture quiet(Verbosity::Quiet);
    quiet.panel().setStatus("Erase Command Loading....");
    quiet.panel().notice("The port /dev/pts/3 cannot drive DTR/RTS");
    quiet.runGauge(4142, 0.001);
    quiet.panel().errorBox("Device Not Response");
    EXPECT_EQ(quiet.out.str(), "");
    EXPECT_EQ(quiet.err.str(),
              "tarvo-cli: The port /dev/pts/3 cannot drive DTR/RTS\n"
              "tarvo-cli: Device Not Response\n");
}

TEST(TextPanel, TheStopQuestionIsAnsweredByCtrlCAndOverwriteByForce) {
    PanelFixture fixture(Verbosity::Normal);
    EXPECT_FALSE(fixture.panel().askYesNo(kStopQuestionText));
    fixture.ctrlC = true;
    EXPECT_TRUE(fixture.panel().askYesNo(kStopQuestionText));
    EXPECT_FALSE(fixture.panel().askYesNo(kOverwriteQuestion));
    EXPECT_FALSE(fixture.panel().askYesNo("Any other question?"));
    EXPECT_EQ(fixture.out.str() + fixture.err.str(), "") << "questions are not printed";

    PanelFixture forced(Verbosity::Verbose);
    forced.settings.overwriteFiles = true;
    EXPECT_TRUE(forced.panel().askYesNo(kOverwriteQuestion));
    EXPECT_NE(forced.out.str().find("Do you want to overwrite? Yes"), std::string::npos);
}

TEST(TextPanel, TheSecurityCodeIsNeverPrintedEvenVerbose) {
    PanelFixture fixture(Verbosity::Verbose);
    fixture.panel().showSecurityBoxes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, true);
    const std::string all = fixture.out.str() + fixture.err.str();
    EXPECT_NE(all.find("not shown"), std::string::npos);
    for (const char* digits : {"12", "34", "9A", "F0", "18", "52"}) {  // hex and decimal
        EXPECT_EQ(all.find(digits), std::string::npos) << digits << " in " << all;
    }
}

TEST(TextPanel, PlainProgressLinesOnlyForLongPhasesAtEachQuarter) {
    PanelFixture fixture(Verbosity::Normal);
    fixture.runGauge(8, 0.01);   // the security code
    fixture.runGauge(74, 0.01);  // loading a routine
    EXPECT_EQ(fixture.err.str(), "");

    fixture.runGauge(4142, 0.001);  // 1000 steps a second
    const std::string lines = fixture.err.str();
    EXPECT_EQ(Count(lines, "\n"), 4u) << lines;
    EXPECT_NE(lines.find(" 25%  1036/4142  1000 B/s  0:03 left\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("100%  4142/4142  1000 B/s  0:00 left\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find('\r'), std::string::npos);
}

TEST(TextPanel, ATerminalBarIsRedrawnInPlaceAndClearedBeforeTheNextLine) {
    PanelFixture fixture(Verbosity::Normal, true);
    fixture.runGauge(4142, 0.001);
    const std::string bar = fixture.err.str();
    // Once per percent (and the rate's redraw every 0.1 s): far fewer than 4142 redraws.
    EXPECT_GE(Count(bar, "\r["), 100u);
    EXPECT_LE(Count(bar, "\r["), 150u);
    EXPECT_EQ(Count(bar, "\n"), 0u);
    EXPECT_NE(bar.find("[##############################] 100%  4142/4142"), std::string::npos);

    fixture.panel().setStatus("Device Read Complete....");
    EXPECT_TRUE(fixture.err.str().ends_with("\r\033[K")) << "the bar is wiped off its line";
    EXPECT_EQ(fixture.out.str(), "Device Read Complete....\n");
}

TEST(ProgressText, PercentRateAndTimeLeft) {
    EXPECT_EQ(ProgressLineText({0, 4142, 0, 0}), "    0%  0/4142");
    EXPECT_EQ(ProgressLineText({0, 4142, 2071, 0.1}), "   50%  2071/4142");
    EXPECT_EQ(ProgressLineText({0, 1000, 250, 2.5}), "   25%  250/1000  100 B/s  0:08 left");
    EXPECT_EQ(ProgressBarText({0, 100, 50, 0}, 10),
              "[#####-----]  50%  50/100  -- B/s  --:-- left");
    EXPECT_EQ(GaugePercent({0, 0, 0, 0}), 100);
    EXPECT_EQ(GaugePercent({0, 10, 20, 0}), 100);
    EXPECT_EQ(GaugePercent({0, 10, -3, 0}), 0);
}

}  // namespace
}  // namespace tarvo
