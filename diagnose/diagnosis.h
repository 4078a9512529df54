#pragma once
// A connection check's result: the steps it ran, each with what it measured and its verdict.
// The check stops at the first failed step; a warning (a slow adapter) lets it go on.

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

enum class Verdict { Passed, Warning, Failed };

// Each verdict's exit code for `tarvo-cli diagnose`: a script can tell "plug the other port"
// from "fit the right crystal" without reading the texts.
enum class DiagnosisCode : int {
    Passed = 0,
    PortNotOpen = 4,          // as tarvo-cli's other commands
    NoEcho = 21,              // nothing came back at all
    LineEchoGarbled = 22,     // the line's own copy differs from the byte sent
    ChipSilent = 23,          // only the line's copy came back
    WrongBaud = 24,           // the monitor's copy fits another baud rate
    MonitorEchoGarbled = 25,  // the monitor's copy is wrong in no such pattern
    SlowAdapter = 26,         // a warning: the round trip shows a long latency timer
    NoBreak = 27,             // nothing after the eighth security byte
    BreakMangled = 28,        // the break read other than one $00
    StatusUnread = 29,        // the READ of the security status failed
    CodeRefused = 30,         // the chip refused the security code
    ReadFailed = 31,          // a READ of flash or of the security area failed
    LineSpeedFailed = 32,     // --session: the resident routine did not start or come back
    Stopped = 130,            // the operator stopped the check
};

struct DiagnosisStep {
    std::string title;
    // What the step measured, one line each (times in bit times and microseconds).
    std::vector<std::string> measured;
    Verdict verdict = Verdict::Passed;
    // The verdict in words, with the likely cause and the remedy where it failed.
    std::string text;
    DiagnosisCode code = DiagnosisCode::Passed;
};

struct Diagnosis {
    std::vector<DiagnosisStep> steps;

    bool failed() const;
    // The first failed step's code; with none, the first warning's; else 0.
    DiagnosisCode code() const;
};

struct DiagnosisCodeMeaning {
    DiagnosisCode code;
    std::string_view meaning;
};

// Every code with its meaning, in ascending order, for --help and the README.
const std::vector<DiagnosisCodeMeaning>& DiagnosisCodeTable();

}  // namespace tarvo
