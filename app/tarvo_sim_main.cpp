// tarvo-sim: serves one simulated chip on a pseudo-terminal until SIGINT or SIGTERM. The
// terminal's path is the first line of standard output.
#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments/option_words.h"
#include "image/security_code_text.h"
#include "sim/memory_map.h"
#include "simlink/pty_sim_server.h"
#include "simlink/simulated_device.h"
#include "tarvo_version.h"

namespace {

constexpr int kRunError = 1;
constexpr int kUsageError = 2;
constexpr int kFileError = 3;  // the image cannot be read, as tarvo-cli's file errors

enum class SimOption { Device, Image, Security, Fast, Latency, Trace, Fault, Help, Version };

constexpr std::array<tarvo::OptionEntry<SimOption>, 9> kOptions{{
    {SimOption::Device, "", "--device", "DEVICE", "the chip\n"},
    {SimOption::Image, "", "--image", "FILE",
     "flash contents from the S1 records of an S19 file\n"},
    {SimOption::Security, "", "--security", "HEX16",
     "the eight bytes at $FFF6..$FFFD, as 16 hex digits\n"},
    {SimOption::Fast, "", "--fast", "",
     "no pacing at the host's speed (9600 baud unless it sets\n"
     "another): bytes go through as fast as the terminal carries them\n"},
    {SimOption::Latency, "", "--latency", "MS",
     "a USB adapter's latency in ms, added before the bytes of each reply\n"},
    {SimOption::Trace, "", "--trace", "FILE",
     "write every byte with its time (microseconds) and direction as it goes\n"},
    // Listed last: the fault grammar follows it.
    {SimOption::Fault, "", "--fault", "FAULT", "a scripted fault (may be repeated):\n", true},
    {SimOption::Help, "-h", "--help", "", ""},
    {SimOption::Version, "", "--version", "", ""},
}};

std::string UsageText() {
    return std::string(
               "Usage: tarvo-sim --device JK1|JK3|JL3 [--image FILE.s19] [--security HEX16] "
               "[--fast]\n"
               "                 [--fault FAULT]... [--latency MS] [--trace FILE]\n"
               "Serves one simulated MC68HC908 chip in monitor mode on a pseudo-terminal and "
               "prints the\n"
               "terminal's path. The chip is power-cycled whenever the line has been silent for "
               "2 s.\n") +
           tarvo::OptionsHelpLines(kOptions, {15, false}) +
           std::string(sim::Faults::faultGrammar());
}

struct Arguments {
    tarvo::PtySimOptions options;
    std::string imagePath;
    std::string tracePath;
};

int usageError(const std::string& message) {
    std::cerr << "tarvo-sim: " << message << "\n" << UsageText();
    return kUsageError;
}

// Returns 0 when the arguments are good, or the exit code after saying what is wrong.
int parseArguments(int argc, char** argv, Arguments& arguments) {
    bool haveDevice = false;
    tarvo::OptionWords<SimOption> words(kOptions, std::vector<std::string>(argv + 1, argv + argc));
    while (!words.atEnd()) {
        const tarvo::OptionWord<SimOption> word = words.next();
        if (word.option == nullptr) {
            return usageError(word.error);
        }
        const std::string& value = word.value;
        switch (word.option->id) {
            case SimOption::Help:
                std::cout << UsageText();
                std::exit(0);
            case SimOption::Version:
                std::cout << "tarvo-sim " << tarvo::kTarvoVersion << "\n";
                std::exit(0);
            case SimOption::Fast:
                arguments.options.fast = true;
                break;
            case SimOption::Device: {
                const auto kind = tarvo::ParseSimulatedDevice(value);
                if (!kind) {
                    return usageError("unknown device \"" + value + "\"");
                }
                arguments.options.device = *kind;
                haveDevice = true;
                break;
            }
            case SimOption::Image:
                arguments.imagePath = value;
                break;
            case SimOption::Security:
                arguments.options.securityBytes = tarvo::ParseSecurityCodeText(value);
                if (!arguments.options.securityBytes) {
                    return usageError("--security needs 16 hex digits");
                }
                break;
            case SimOption::Fault: {
                std::string error;
                if (!arguments.options.faults.addFromText(value, error)) {
                    std::cerr << "tarvo-sim: " << error;
                    return kUsageError;
                }
                break;
            }
            case SimOption::Latency: {
                unsigned ms = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
                if (ec != std::errc{} || end != value.data() + value.size() || ms > 10000) {
                    return usageError("--latency needs milliseconds (0..10000)");
                }
                arguments.options.latency = std::chrono::milliseconds(ms);
                break;
            }
            case SimOption::Trace:
                arguments.tracePath = value;
                break;
        }
    }
    if (!haveDevice) {
        return usageError("--device is required");
    }
    return 0;
}

bool loadImage(Arguments& arguments) {
    if (arguments.imagePath.empty()) {
        return true;
    }
    std::string error;
    auto image = tarvo::ReadS19FlashImage(arguments.imagePath, error);
    if (!image) {
        std::cerr << "tarvo-sim: " << error << "\n";
        return false;
    }
    const auto map = sim::MemoryMap::of(arguments.options.device);
    std::size_t outside = 0;
    for (auto it = image->begin(); it != image->end();) {
        if (map.isFlash(it->first)) {
            ++it;
        } else {
            ++outside;
            it = image->erase(it);
        }
    }
    if (outside > 0) {
        std::cerr << "tarvo-sim: " << outside << " bytes of " << arguments.imagePath
                  << " lie outside the " << sim::DeviceName(arguments.options.device)
                  << "'s flash and are left out\n";
    }
    arguments.options.flashImage = std::move(*image);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // With standard output closed, the terminal the server opens would take its descriptor and
    // the path would be written into the chip's own line.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) {
        std::cerr << "tarvo-sim: standard output is closed: the terminal's path cannot be "
                     "printed\n";
        return kRunError;
    }
    Arguments arguments;
    if (const int code = parseArguments(argc, argv, arguments); code != 0) {
        return code;
    }
    if (!loadImage(arguments)) {
        return kFileError;
    }

    // The signals are taken from a descriptor, so the server's thread (which inherits this
    // mask) never sees them and the main thread sleeps in read() until one comes.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) {
        std::perror("tarvo-sim: pthread_sigmask");
        return kRunError;
    }
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("tarvo-sim: signalfd");
        return kRunError;
    }

    // The trace is written as the chip runs, so it costs no memory however long it serves.
    std::ofstream traceFile;
    if (!arguments.tracePath.empty()) {
        traceFile.open(arguments.tracePath);
        if (!traceFile) {
            std::cerr << "tarvo-sim: cannot write the trace to " << arguments.tracePath << "\n";
            return kRunError;
        }
        arguments.options.traceOut = &traceFile;
    }
    tarvo::PtySimServer server(arguments.options);
    try {
        std::cout << server.start() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "tarvo-sim: " << error.what() << "\n";
        return kRunError;
    }
    // Nobody can reach a chip whose terminal's path went nowhere.
    if (!std::cout) {
        const int why = errno;
        server.stop();
        std::cerr << "tarvo-sim: cannot print the terminal's path on standard output: "
                  << std::strerror(why) << "\n";
        return kRunError;
    }

    signalfd_siginfo info{};
    while (read(signalFd, &info, sizeof info) < 0 && errno == EINTR) {
    }
    server.stop();
    close(signalFd);

    if (!arguments.tracePath.empty()) {
        if (!traceFile) {
            std::cerr << "tarvo-sim: cannot write the trace to " << arguments.tracePath << "\n";
            return kRunError;
        }
    }
    return 0;
}
