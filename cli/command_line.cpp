#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "cli/image_output_format.h"
#include "cli/option_table.h"
#include "cli/security_code_text.h"
#include "image/device_name.h"
#include "resident/resident_line_speed.h"
#include "sim/faults.h"

namespace tarvo {

namespace {

struct CommandWord {
    std::string_view word;
    CommandKind kind;
    bool takesFile;
};

constexpr std::array<CommandWord, 7> kCommandWords{{
    {"erase", CommandKind::Erase, false},
    {"blank", CommandKind::Blank, false},
    {"program", CommandKind::Program, true},
    {"verify", CommandKind::Verify, true},
    {"read", CommandKind::Read, true},
    {"dump", CommandKind::Dump, false},
    {"diagnose", CommandKind::Diagnose, false},
}};

const CommandWord* FindCommandWord(std::string_view word) {
    for (const auto& entry : kCommandWords) {
        if (entry.word == word) {
            return &entry;
        }
    }
    return nullptr;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<PortChoice> ParsePort(std::string_view value) {
    const std::string lower = Lower(value);
    // sim:NAME tells a production line's simulated boards apart, each a chip of its own.
    if (lower == "sim" || (lower.starts_with("sim:") && lower.size() > 4)) {
        return PortChoice{PortKind::Simulated, 0, {}};
    }
    if (lower.size() == 4 && lower.starts_with("com") && lower[3] >= '1' && lower[3] <= '4') {
        return PortChoice{PortKind::ComNumber, lower[3] - '0', {}};
    }
    // com5 and up would be a Com entry there is not, rather than a device's name; on Windows
    // they are the ports' own names (COM12), resolved as such.
#ifndef _WIN32
    if (lower.size() > 3 && lower.starts_with("com") &&
        lower.find_first_not_of("0123456789", 3) == std::string::npos) {
        return std::nullopt;
    }
#endif
    if (value.find('/') != std::string_view::npos) {
        return PortChoice{PortKind::DevicePath, 0, std::string(value)};
    }
    if (value == "serial:") {
        return std::nullopt;
    }
    return PortChoice{PortKind::Named, 0, std::string(value)};
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    ParseOutcome run() {
        while (error_.empty() && next_ < args_.size()) {
            const std::string& arg = args_[next_++];
            if (!optionsEnded_ && arg == "--") {
                optionsEnded_ = true;
            } else if (!optionsEnded_ && arg.size() > 1 && arg.front() == '-') {
                option(arg);
            } else {
                command(arg);
            }
        }
        if (error_.empty() && !options_.help && !options_.version && !options_.listPorts) {
            checkConsistency();
        }
        if (!error_.empty()) {
            return {std::nullopt, error_};
        }
        return {options_, {}};
    }

private:
    void option(const std::string& arg) {
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }

        const OptionSpec* known = FindCliOption(name);
        // The production line's options never reach a one-port job: RunGangProgram takes them.
        if (known == nullptr || IsProductionLineOption(known->id)) {
            // Only the name: the value after "=" might be a security code typed after a
            // misspelt option.
            error_ = "unknown option " + name;
            return;
        }
        if (known->valueName.empty()) {
            flag(name, inlineValue, flagFor(known->id));
        } else if (auto v = value(name, inlineValue, *known)) {
            takeValue(known->id, *v);
        }
    }

    bool& flagFor(OptionId id) {
        switch (id) {
            case OptionId::Help:
                return options_.help;
            case OptionId::Version:
                return options_.version;
            case OptionId::ListPorts:
                return options_.listPorts;
            case OptionId::Quiet:
                return quiet_;
            case OptionId::Verbose:
                return verbose_;
            case OptionId::Json:
                return options_.json;
            case OptionId::Force:
                return options_.force;
            case OptionId::Realtime:
                return options_.realtime;
            case OptionId::Pipeline:
                return options_.pipeline;
            case OptionId::Session:
                return options_.session;
            case OptionId::NoVerify:
                return options_.noVerify;
            default:
                // Only the entries above are flags in the table.
                return notAFlag_;
        }
    }

    void takeValue(OptionId id, const std::string& v) {
        switch (id) {
            case OptionId::Port:
                if (auto port = ParsePort(v)) {
                    options_.port = *port;
                } else {
                    error_ =
                        "--port: expected com1..com4, a port name such as ttyUSB0, a device "
                        "path such as /dev/ttyUSB0, serial:SERIALNUMBER, or sim";
                }
                break;
            case OptionId::Device:
                if (auto index = ParseDeviceName(v)) {
                    options_.deviceIndex = index;
                } else {
                    error_ = "--device: expected " + DeviceShortNamesText();
                }
                break;
            case OptionId::Security:
                security(v);
                break;
            case OptionId::SecurityFile:
                options_.securityFile = v;
                options_.securityOption = SecurityOption::UserDefine;
                break;
            case OptionId::SimImage:
                options_.simImage = v;
                break;
            case OptionId::SimSecurity:
                options_.simSecurity = ParseSecurityCodeText(v);
                if (!options_.simSecurity) {
                    error_ = "--sim-security: expected 16 hex digits";
                }
                break;
            case OptionId::SimFault:
                simFault(v);
                break;
            case OptionId::Trace:
                options_.tracePath = v;
                break;
            case OptionId::Report:
                options_.reportPath = v;
                break;
            case OptionId::LineSpeed:
                options_.lineSpeed = ParseLineSpeedChoice(v);
                if (!options_.lineSpeed) {
                    error_ = "--line-speed: expected " + LineSpeedsText() + " (baud), or auto";
                }
                break;
            case OptionId::Outside:
                if (v == "refuse" || v == "skip") {
                    options_.skipBytesOutside = v == "skip";
                } else {
                    error_ = "--outside: expected refuse or skip";
                }
                break;
            default:
                break;
        }
    }

    void simFault(const std::string& v) {
        sim::Faults faults;
        std::string why;
        if (faults.addFromText(v, why)) {
            options_.simFaults.push_back(v);
        } else {
            error_ = "--sim-fault: " + why;
        }
    }

    void flag(const std::string& name, const std::optional<std::string>& inlineValue,
              bool& target) {
        if (inlineValue) {
            error_ = name + " takes no value";
            return;
        }
        target = true;
    }

    std::optional<std::string> value(const std::string& name,
                                     const std::optional<std::string>& inlineValue,
                                     const OptionSpec& known) {
        if (inlineValue) {
            if (inlineValue->empty()) {
                error_ = name + " needs a value";
                return std::nullopt;
            }
            return firstTime(name, known) ? inlineValue : std::nullopt;
        }
        if (next_ >= args_.size()) {
            error_ = name + " needs a value";
            return std::nullopt;
        }
        if (args_[next_].empty()) {
            error_ = name + " needs a value: the argument after it is empty (\"\")";
            return std::nullopt;
        }
        if (!firstTime(name, known)) {
            return std::nullopt;
        }
        return args_[next_++];
    }

    // Options that take one value may be given once: a second --device would otherwise win
    // in silence over the first. --sim-fault adds one fault each time. -p and --port are one
    // option.
    bool firstTime(const std::string& name, const OptionSpec& known) {
        if (valuedOptionsGiven_.firstTime(known.longName, known)) {
            return true;
        }
        error_ = name + " is given more than once";
        return false;
    }

    void security(const std::string& value) {
        ++securityOptionsGiven_;
        const std::string lower = Lower(value);
        options_.userSecurityCode.reset();
        if (lower == "blank") {
            options_.securityOption = SecurityOption::BlankCode;
        } else if (lower == "clear") {
            options_.securityOption = SecurityOption::ClearCode;
        } else if (lower == "buffer") {
            options_.securityOption = SecurityOption::LoadFromBuffer;
        } else if (auto code = ParseSecurityCodeText(value)) {
            options_.securityOption = SecurityOption::UserDefine;
            options_.userSecurityCode = code;
        } else {
            error_ = "--security: expected blank, clear, buffer or 16 hex digits";
        }
    }

    void command(const std::string& word) {
        if (word.empty()) {
            error_ = "an empty argument (\"\") where a command was expected";
            return;
        }
        const CommandWord* entry = FindCommandWord(word);
        if (entry == nullptr) {
            if (ParseSecurityCodeText(word)) {
                error_ =
                    "unknown command: an argument that looks like a security code (not "
                    "shown); give a code with --security or --security-file";
            } else {
                error_ = "unknown command " + word;
            }
            return;
        }
        JobCommand job{entry->kind, {}};
        if (entry->takesFile && next_ < args_.size() && args_[next_].empty()) {
            error_ = std::string(entry->word) + ": the file name is empty (\"\")";
            return;
        }
        if (entry->takesFile && next_ < args_.size()) {
            const std::string& candidate = args_[next_];
            // "-" is standard input or output, "-@0xEC00" standard input as raw binary.
            const bool isOption = !optionsEnded_ && candidate.size() > 1 &&
                                  candidate.front() == '-' && !candidate.starts_with("-@");
            if (!isOption && candidate != "--" && FindCommandWord(candidate) == nullptr &&
                !candidate.empty()) {
                job.file = candidate;
                ++next_;
            }
        }
        options_.commands.push_back(job);
    }

    void checkConsistency() {
        if (quiet_ && verbose_) {
            error_ =
                "--quiet and --verbose exclude each other: neither wins over the other, so give "
                "one (--quiet prints errors and warnings only, --verbose every detail)";
            return;
        }
        options_.verbosity =
            quiet_ ? Verbosity::Quiet : (verbose_ ? Verbosity::Verbose : Verbosity::Normal);
        for (JobCommand& command : options_.commands) {
            command.verifyAfter = command.kind == CommandKind::Program && !options_.noVerify;
        }
        if (!options_.securityFile.empty() && securityOptionsGiven_ > 0) {
            error_ = "--security and --security-file exclude each other";
            return;
        }
        if (options_.port.kind != PortKind::Simulated &&
            (!options_.simImage.empty() || options_.simSecurity || options_.realtime ||
             !options_.simFaults.empty())) {
            error_ = "--sim-image, --sim-security, --sim-fault and --realtime need --port sim";
            return;
        }
        if (!checkLineSpeed()) {
            return;
        }
        if (options_.commands.empty()) {
            error_ = "no command given (erase, blank, program, verify, read, dump or diagnose)";
            return;
        }
        const bool diagnose =
            std::any_of(options_.commands.begin(), options_.commands.end(),
                        [](const JobCommand& c) { return c.kind == CommandKind::Diagnose; });
        if (diagnose && options_.commands.size() > 1) {
            error_ = "diagnose is a job of its own: give it without other commands";
            return;
        }
        if (!options_.reportPath.empty() && !diagnose) {
            error_ = "--report needs diagnose";
            return;
        }
        if (!checkStandardStreams()) {
            return;
        }
        // Without --port the job takes the only port there is when it runs.
        const bool needsTarget =
            std::any_of(options_.commands.begin(), options_.commands.end(),
                        [](const JobCommand& c) { return NeedsTarget(c.kind); });
        if (needsTarget && !options_.deviceIndex) {
            error_ = "--device is needed: " + DeviceShortNamesText();
        }
    }

    // The line speed is the resident routine's: without --session every command is a run of its
    // own, through the ROM monitor at 9600 baud. What the routine cannot speak is refused here,
    // before any target is powered.
    bool checkLineSpeed() {
        if (!options_.session) {
            if (options_.lineSpeed) {
                error_ =
                    "--line-speed needs --session: without it every command is a run of its own "
                    "through the chip's ROM monitor, which speaks 9600 baud only";
            }
            return error_.empty();
        }
        // --no-verify takes every speed: the fast line's server programs a block only when the
        // bytes it received sum as the host's check byte says, and the host sends a refused one
        // again, so the verify after program is not what keeps the line's changes out.
        if (!options_.lineSpeed) {
            options_.lineSpeed = LineSpeedChoice::Auto();
        }
        const ResidentLineSpeed kept = ResidentLineSpeedFor(*options_.lineSpeed);
        if (!kept.baud) {
            error_ = "--line-speed " + LineSpeedChoiceText(*options_.lineSpeed) + ": " + kept.why +
                     "; give --line-speed 9600 or auto, or leave it out";
        }
        return error_.empty();
    }

    // Standard input and output each have one user: read - shares standard output with neither dump
    // nor --json, and program - and verify - share standard input only with each other (they read
    // it once).
    bool checkStandardStreams() {
        bool readsStdin = false;
        bool writesStdout = false;
        bool dumps = false;
        for (const JobCommand& c : options_.commands) {
            // A read file's format is checked with the file (job_files.h), after its kind.
            if (c.kind == CommandKind::Read && c.file == kStandardStreamName) {
                writesStdout = true;
            }
            if ((c.kind == CommandKind::Program || c.kind == CommandKind::Verify) &&
                IsStandardInputName(c.file)) {
                readsStdin = true;
            }
            dumps = dumps || c.kind == CommandKind::Dump;
        }
        if (readsStdin && options_.securityFile == kStandardStreamName) {
            error_ =
                "--security-file - and a file named - both read standard input: name one "
                "of them as a file";
        } else if (writesStdout && (dumps || options_.json)) {
            error_ = std::string("read - writes the image to standard output, where ") +
                     (dumps ? "dump" : "--json") + " writes too: give read a file name";
        } else if (dumps && options_.json) {
            error_ =
                "dump writes text to standard output, where --json writes its lines: give "
                "dump without --json";
        }
        return error_.empty();
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
    bool quiet_ = false;
    bool verbose_ = false;
    bool notAFlag_ = false;
    int securityOptionsGiven_ = 0;
    GivenOptions valuedOptionsGiven_;
    CliOptions options_;
    std::string error_;
};

}  // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    return Parser(args).run();
}

bool NeedsTarget(CommandKind kind) {
    return kind != CommandKind::Dump;
}

const char* CommandName(CommandKind kind) {
    for (const auto& entry : kCommandWords) {
        if (entry.kind == kind) {
            return entry.word.data();
        }
    }
    return "?";
}

}  // namespace tarvo
