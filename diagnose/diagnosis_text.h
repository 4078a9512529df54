#pragma once
// A diagnosis as text: the steps with what each measured and its verdict (the terminal, the
// window's box), and the whole report to attach to a bug report. Neither names the user: the
// report holds the program's version, the OS, the port's USB ids, the steps and the trace of
// the exchange, whose security code bytes the trace has masked.

#include <string>

#include "diagnose/diagnosis.h"

namespace tarvo {

// One block per step: "[passed] Port", the measured lines indented, then the verdict.
std::string DiagnosisText(const Diagnosis& diagnosis);

// The closing line: "Connection check: every step passed" or the failing verdict's code.
std::string DiagnosisSummary(const Diagnosis& diagnosis);

struct ReportContext {
    std::string program;  // "tarvo-cli" or "tarvo"
    std::string device;   // "68HC908JK3"
    std::string trace;    // the exchange as the masking trace wrote it
    // The port's path as the port was given it; wherever the steps or the trace name it, the
    // report names ReportedPortName's instead.
    std::string portPath;
};

std::string DiagnosisReport(const Diagnosis& diagnosis, const ReportContext& context);

// The system's name and release, without the machine's name: "Linux 6.1.0-18-amd64 x86_64",
// and the distribution's name where /etc/os-release gives one.
std::string OperatingSystemText();

}  // namespace tarvo
