#include "diagnose/line_speed_check.h"

#include <array>
#include <vector>

#include "image/hex_text.h"
#include "link/byte_link.h"
#include "link/echo_exchange.h"
#include "link/fast_line.h"
#include "link/resident_images.h"
#include "link/routine_loader.h"
#include "routines/fast_line_map.h"

namespace tarvo {
namespace {

namespace fast = fast_line_map;

constexpr std::array<unsigned, 3> kFastSpeeds{57600, 38400, 19200};
constexpr int kPings = 16;

// The fast speeds the step tries, fastest first: with --line-speed the highest is the one
// chosen (auto: every one); 9600 leaves none.
std::vector<unsigned> SpeedsToTry(LineSpeedChoice choice) {
    std::vector<unsigned> speeds;
    for (unsigned baud : kFastSpeeds) {
        if (choice.automatic || baud <= choice.baud) {
            speeds.push_back(baud);
        }
    }
    return speeds;
}

// The i-th of the pings, spread evenly over $10..$6F.
std::uint8_t PingValue(int i) {
    return static_cast<std::uint8_t>(fast::kPingFirst +
                                     (fast::kPingLast - fast::kPingFirst) * i / (kPings - 1));
}

// The loop-back test at the fast speed: the pings, each answered by its complement, then a
// block's first byte, $80, which a server answers only when it took it for a ping: one whose
// clock is so far off that it misses a byte's bit 7 would take every block for a ping and
// program nothing. Empty when every byte came back right, else what went wrong.
std::string LoopBack(TargetLink& link) {
    for (int i = 0; i < kPings; ++i) {
        const std::uint8_t ping = PingValue(i);
        const std::string which = "ping $" + HexByteToStr2(ping);
        const FastPingReply reply = SendFastPing(link, ping);
        if (reply.echo != Exchange::Ok) {
            return which +
                   (reply.echo == Exchange::NoByte ? " did not come back" : " came back changed");
        }
        if (!reply.answer) {
            return which + ": no answer";
        }
        if (!reply.right()) {
            return which + " answered $" + HexByteToStr2(*reply.answer) + ", not $" +
                   HexByteToStr2(static_cast<std::uint8_t>(~ping));
        }
    }
    if (Exchange result = SendWithEcho(link, fast::kBlockFirst, Echoes::Routine);
        result != Exchange::Ok) {
        return "a block's first byte did not come back as sent";
    }
    std::uint8_t answer = 0;
    if (ReadByte(link, answer, kFastAnswerWithinMs)) {
        return "a block's first byte was answered as a ping ($" + HexByteToStr2(answer) + ")";
    }
    return {};
}

std::string AtNinetySixHundred(unsigned baud) {
    return "the exchange at 9600 baud around the test at " + std::to_string(baud) +
           " (the server's load, or the way back to the resident routine) went wrong: see the "
           "trace";
}

class LineSpeedCheck {
public:
    LineSpeedCheck(Session& session, DiagnosisStep& step) : session_(session), step_(step) {}

    bool run() {
        if (LoadRoutine(session_, ResidentRoutineImage) != Exchange::Ok ||
            StartRoutine(session_, RamRoutine::Resident) != Exchange::Ok) {
            return failed("the resident routine did not start: see the trace");
        }
        // The check's status step has seen this power-on's check pass.
        std::get<TargetRunsResident>(session_.target).securityPassed = true;
        const std::vector<unsigned> speeds = SpeedsToTry(session_.lineSpeed);
        if (speeds.empty()) {
            step_.text =
                "the resident routine runs; 57600, 38400 and 19200 baud not tried: the line speed "
                "is 9600 (--line-speed 9600, or --no-verify)";
            return true;
        }
        for (unsigned baud : speeds) {
            const std::string speed = std::to_string(baud) + " baud: ";
            const FastLineSwitch change = SwitchToFastLine(session_, baud, std::nullopt);
            if (change.exchange != Exchange::Ok) {
                return failed(AtNinetySixHundred(baud));
            }
            if (!change.switched) {
                step_.measured.push_back(speed + change.why);
                continue;
            }
            const std::string fault = LoopBack(session_);
            if (session_.state.UserAborted) {
                return failed({});
            }
            if (ReturnFromFastLine(session_) != Exchange::Ok) {
                return failed(AtNinetySixHundred(baud));
            }
            if (!fault.empty()) {
                step_.measured.push_back(speed + fault);
                continue;
            }
            step_.measured.push_back(
                speed + "the handshake and " + std::to_string(kPings) +
                " pings came back right, a block's first byte went unanswered");
            step_.text = "the board holds " + std::to_string(baud) + " baud";
            return true;
        }
        // A pass, not a warning: every job still runs right at 9600 and `auto` keeps it by
        // itself, so a production script must not stop a board that programs correctly. The
        // figure and the measured lines say what the operator may want to look at.
        step_.text =
            "the board holds 9600 baud only: jobs with --session run at 9600 (--line-speed auto "
            "keeps it by itself); a chip clock a few percent off is the likely cause";
        return true;
    }

private:
    bool failed(const std::string& text) {
        step_.verdict = Verdict::Failed;
        if (session_.state.UserAborted) {
            step_.code = DiagnosisCode::Stopped;
            step_.text = "stopped by the operator";
        } else {
            step_.code = DiagnosisCode::LineSpeedFailed;
            step_.text = text;
        }
        return false;
    }

    Session& session_;
    DiagnosisStep& step_;
};

}  // namespace

bool CheckLineSpeed(Session& session, Diagnosis& diagnosis) {
    diagnosis.steps.push_back({"Line speed", {}, Verdict::Passed, {}, DiagnosisCode::Passed});
    return LineSpeedCheck(session, diagnosis.steps.back()).run();
}

}  // namespace tarvo
