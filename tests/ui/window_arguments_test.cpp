// The window program's command line: the choices --port and --device make at start, training
// mode, the errors, and --help and --version printed by the real program with no display.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ui/window_arguments.h"

namespace tarvo::testing {
namespace {

WindowArguments Parsed(const QString& line) {
    return ParseWindowArguments(
        (QStringLiteral("tarvo ") + line).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

TEST(WindowArguments, PortDeviceAndTrainingMode) {
    const WindowArguments both = Parsed(QStringLiteral("--port /dev/ttyUSB0 --device JK3"));
    EXPECT_EQ(both.error, QString());
    EXPECT_EQ(both.port, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(both.deviceIndex, 1);
    EXPECT_FALSE(both.training.requested);

    const WindowArguments inlined = Parsed(QStringLiteral("--port=serial:A50285BI --device=jl3"));
    EXPECT_EQ(inlined.port, QStringLiteral("serial:A50285BI"));
    EXPECT_EQ(inlined.deviceIndex, 2);

    const WindowArguments training = Parsed(QStringLiteral("--simulate=JK1 --device JK1"));
    EXPECT_EQ(training.error, QString());
    EXPECT_TRUE(training.training.requested);
    EXPECT_EQ(training.training.chip, QStringLiteral("JK1"));
    EXPECT_EQ(training.deviceIndex, 0);
    EXPECT_FALSE(training.port);
}

TEST(WindowArguments, AFileNamedAloneIsOpenedAtStart) {
    const WindowArguments named = Parsed(QStringLiteral("--device JK3 blink.bin@0xEC00"));
    EXPECT_EQ(named.error, QString());
    EXPECT_EQ(named.file, QStringLiteral("blink.bin@0xEC00"));
    EXPECT_FALSE(Parsed(QStringLiteral("--device JK3")).file);
}

TEST(WindowArguments, MistakesAreNamedAndHelpIsFoundPastThem) {
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("--device JK2"), QStringLiteral("--device: expected JK1, JK3 or JL3")},
        {QStringLiteral("--port"), QStringLiteral("--port needs a value")},
        {QStringLiteral("--simulate=JK9"), QStringLiteral("unknown chip")},
        {QStringLiteral("--simulate --port /dev/ttyUSB0"), QStringLiteral("exclude each other")},
        {QStringLiteral("--prot /dev/ttyUSB0"), QStringLiteral("unknown argument \"--prot\"")},
    };
    for (const auto& [line, error] : cases) {
        const WindowArguments parsed = Parsed(line);
        EXPECT_TRUE(parsed.error.contains(error))
            << line.toStdString() << ": " << parsed.error.toStdString();
    }
    EXPECT_TRUE(
        Parsed(QStringLiteral("a.s19 b.s19")).error.contains(QStringLiteral("one file at a time")));
    // Before the application exists Qt's own options are still there.
    const WindowArguments early = Parsed(QStringLiteral("-platform xcb --help"));
    EXPECT_FALSE(early.error.isEmpty());
    EXPECT_TRUE(early.help);
}

// Runs the built window program with no display to reach; its standard output and exit code.
std::pair<std::string, int> RunWithoutDisplay(const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
                                std::string(TARVO_BINARY_DIR) + "/app/tarvo' " + arguments +
                                " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"popen failed", -1};
    }
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(WindowArguments, HelpAndVersionPrintWithoutADisplay) {
    const auto [help, helpCode] = RunWithoutDisplay("--help");
    EXPECT_EQ(helpCode, 0) << help;
    EXPECT_EQ(help.rfind("Usage: tarvo [--port PORT] [--device DEVICE]", 0), 0u) << help;
    EXPECT_NE(help.find("serial:SN"), std::string::npos) << help;

    const auto [version, versionCode] = RunWithoutDisplay("--version");
    EXPECT_EQ(versionCode, 0) << version;
    EXPECT_EQ(version.rfind("tarvo 1.", 0), 0u) << version;
}

// A mistake on the command line is a usage error whether a display is there or not, and Qt's
// abort for the missing display is never what the user sees first.
TEST(WindowArguments, AMistakeIsAUsageErrorWithoutADisplay) {
    for (const std::string line : {"--bad-option", "--device JK2", "a.s19 b.s19"}) {
        const auto [out, code] = RunWithoutDisplay(line);
        EXPECT_EQ(code, 2) << line << ": " << out;
        EXPECT_EQ(out.rfind("tarvo: ", 0), 0u) << line << ": " << out;
        EXPECT_NE(out.find("Try 'tarvo --help'."), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace tarvo::testing
