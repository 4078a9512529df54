#include "production_line/gang_options.h"

#include <algorithm>

#include "cli/option_table.h"

namespace tarvo {

namespace {

// --port and the production line's options with a value: taken out here.
bool IsValuedGangOption(const OptionSpec* option) {
    return option != nullptr && option->takesValue() &&
           (option->id == OptionId::Port || IsProductionLineOption(option->id));
}

std::vector<std::string> SplitOnCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

class GangParser {
public:
    explicit GangParser(const std::vector<std::string>& args) : args_(args) {}

    GangParse run() {
        std::size_t next = 0;
        bool optionsEnded = false;
        while (error_.empty() && next < args_.size()) {
            const std::string& arg = args_[next++];
            if (optionsEnded || arg == "--" || arg.size() < 2 || arg.front() != '-') {
                optionsEnded = optionsEnded || arg == "--";
                rest_.push_back(arg);
                continue;
            }
            const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
            const std::string name = arg.substr(0, eq);
            const OptionSpec* option = FindCliOption(name);
            if (option != nullptr && option->id == OptionId::Repeat) {
                if (eq != std::string::npos) {
                    error_ = "--repeat takes no value";
                }
                flagGiven(name, arguments_.repeat);
                continue;
            }
            if (!IsValuedGangOption(option)) {
                rest_.push_back(arg);
                // A one-port option's value goes with it, whatever it looks like.
                if (eq == std::string::npos && option != nullptr && option->takesValue() &&
                    next < args_.size()) {
                    rest_.push_back(args_[next++]);
                }
                continue;
            }
            std::string value;
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (next < args_.size()) {
                value = args_[next++];
            } else {
                error_ = name + " needs a value";
                break;
            }
            if (value.empty()) {
                error_ = name + " needs a value";
                break;
            }
            gangOption(name, value);
        }
        if (!error_.empty()) {
            return {std::nullopt, error_};
        }
        if (!arguments_.ports.empty()) {
            rest_.insert(rest_.begin(), {"--port", arguments_.ports.front()});
        }
        arguments_.targetArgs = rest_;
        return {arguments_, {}};
    }

private:
    void gangOption(const std::string& name, const std::string& value) {
        // By the row, not the spelling: -p is --port too.
        const OptionSpec* option = FindCliOption(name);
        if (option != nullptr && option->id == OptionId::Port) {
            addPort(value);
        } else if (name == "--ports") {
            arguments_.portList = true;
            for (const std::string& port : SplitOnCommas(value)) {
                if (port.empty()) {
                    error_ = "--ports: an empty port name in \"" + value + "\"";
                    return;
                }
                addPort(port);
            }
        } else if (name == "--log") {
            once(name, arguments_.logPath, value);
        } else if (name == "--serial") {
            once(name, arguments_.serialText, value);
        } else if (name == "--serial-state") {
            once(name, arguments_.serialStatePath, value);
        }
    }

    void addPort(const std::string& port) {
        if (std::find(arguments_.ports.begin(), arguments_.ports.end(), port) !=
            arguments_.ports.end()) {
            error_ = "--port " + port + " is given more than once";
            return;
        }
        arguments_.ports.push_back(port);
    }

    void once(const std::string& name, std::string& target, const std::string& value) {
        if (!target.empty()) {
            error_ = name + " is given more than once";
            return;
        }
        target = value;
    }

    void flagGiven(const std::string& name, bool& target) {
        if (error_.empty() && target) {
            error_ = name + " is given more than once";
        }
        target = true;
    }

    const std::vector<std::string>& args_;
    GangArguments arguments_;
    std::vector<std::string> rest_;
    std::string error_;
};

}  // namespace

GangParse ParseGangArguments(const std::vector<std::string>& args) {
    return GangParser(args).run();
}

bool IsGangJob(const std::vector<std::string>& args) {
    const GangParse parsed = ParseGangArguments(args);
    if (!parsed.arguments) {
        // A mistake in a production-line option is reported by the gang's own parse.
        return true;
    }
    const GangArguments& gang = *parsed.arguments;
    return gang.ports.size() > 1 || gang.portList || !gang.logPath.empty() ||
           !gang.serialText.empty() || !gang.serialStatePath.empty() || gang.repeat;
}

}  // namespace tarvo
