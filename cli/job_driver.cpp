#include "cli/job_driver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "cli/automatic_port.h"
#include "cli/board_record.h"
#include "cli/diagnose_job.h"
#include "cli/serial_port_choice.h"
#include "cli/session_setup.h"
#include "cli/side_by_side.h"
#include "cli/stop_signal.h"
#include "cli/target_job.h"
#include "image/hex_text.h"
#include "link/stop_on_signal_pump.h"
#include "operations/leave_unpowered.h"
#include "trace/trace_port.h"

namespace tarvo {

namespace {

bool JobNeedsTarget(const CliOptions& options) {
    return std::any_of(options.commands.begin(), options.commands.end(),
                       [](const JobCommand& command) { return NeedsTarget(command.kind); });
}

// The trace goes through a buffer: what could not be written shows when it is flushed. Once
// the stream has failed, a second flush of what it still holds gives the system's reason.
std::optional<std::string> TraceFailure(std::ofstream* trace, const std::string& path) {
    if (trace == nullptr || !trace->is_open()) {
        return std::nullopt;
    }
    errno = 0;
    trace->flush();
    if (*trace) {
        return std::nullopt;
    }
    trace->clear();
    errno = 0;
    trace->flush();
    const int why = errno;
    trace->setstate(std::ios::badbit);
    return "--trace: cannot write " + path + ": " +
           (why != 0 ? std::strerror(why) : "the write failed");
}

std::string LineSpeedText(const CliOptions& options) {
    if (options.port.kind != PortKind::Simulated) {
        return "9600 baud 8N1";
    }
    return options.realtime ? "9600 baud 8N1, simulated in real time"
                            : "simulated, unpaced (as fast as it runs)";
}

// The presentation hears that a board's connection goes, also when its job throws.
struct BoardPlacement {
    JobPresentation& presentation;
    const Board& board;
    ~BoardPlacement() { presentation.boardLeft(board); }
};

struct RoundFrame {
    const JobToRun& job;
    const CheckedJobFiles& files;
    std::ofstream* trace;  // null without --trace
    JobPresentation& presentation;
};

// One job on one board, from its panel to its target left unpowered.
BoardResult RunBoard(const RoundFrame& frame, const Board& board) {
    const CliOptions& options = frame.job.options;
    JobPresentation& presentation = frame.presentation;
    BoardResult result;
    result.startedUtc = UtcTimeNow();
    const auto started = std::chrono::steady_clock::now();
    const BoardOutput output = presentation.boardOutput(board);
    OperatorPanel& panel = output.panel;
    TextPanel& text = output.text;

    auto state = std::make_unique<ProgramState>();
    ChooseJobDevice(options, *state);
    const auto finish = [&](ExitCode code) {
        result.code = code;
        result.resultText = output.resultText();
        result.imageCrc = DeviceRangesCrc32(state->Image, state->Device);
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        presentation.boardEnded(board, result);
        return result;
    };
    const std::optional<SerialNumberSpec>& serial = frame.job.serial;
    if (serial && board.serialNumber) {
        text.info("Serial number " + std::to_string(*board.serialNumber) + " at $" +
                  HexWordToStr4(serial->address) + "..$" + HexWordToStr4(serial->lastAddress()));
    }
    if (!board.portError.empty()) {
        panel.errorBox(board.portError);
        return finish(ExitCode::Port);
    }

    const std::unique_ptr<TargetConnection> connection =
        board.offline     ? MakeOfflineConnection()
        : board.simulated ? MakeSimulatedConnection(options, frame.files.simImage, panel)
                          : MakeSerialConnection(board.devicePath);
    const JobPlace place{board.offline ? "" : (board.simulated ? "sim" : board.devicePath),
                         board.portWhy, state->Device.DeviceName, LineSpeedText(options)};
    presentation.boardPlaced(board, place, *connection);
    const BoardPlacement placement{presentation, board};

    TargetConnection* const clock = connection.get();
    std::unique_ptr<TracePort> tracePort;
    ComPort* port = &connection->port();
    if (frame.trace != nullptr) {
        tracePort =
            std::make_unique<TracePort>(*port, *frame.trace, [clock] { return clock->clockMs(); });
        port = tracePort.get();
    }
    // The report keeps a trace of its own, masked as --trace is, to quote whole.
    std::ostringstream reportTrace;
    std::unique_ptr<TracePort> reportPort;
    if (!options.reportPath.empty()) {
        reportPort =
            std::make_unique<TracePort>(*port, reportTrace, [clock] { return clock->clockMs(); });
        port = reportPort.get();
    }
    StopOnSignalPump pump(connection->pump(), &StopSignal::raised);
    Session session{*state, *port, pump, panel};
    for (TracePort* trace : {reportPort.get(), tracePort.get()}) {
        if (trace != nullptr) {
            session.observers.push_back(trace);
        }
    }
    pump.attach(session);

    if (IsDiagnoseJob(options)) {
        // A port that does not open is the check's first verdict.
        SetUpSession(options, frame.files, session, *connection);
        const int code = RunDiagnoseJob(options, session, text, output.textOut, board.portFacts,
                                        [&reportTrace] { return reportTrace.str(); });
        LeaveTargetUnpowered(session);
        return finish(static_cast<ExitCode>(code));
    }
    const OutputCheck outputFailure = [&]() -> std::optional<std::string> {
        if (text.outputFailure()) {
            return text.outputFailure();
        }
        return TraceFailure(frame.trace, options.tracePath);
    };
    // The job's texts (the hint after a silent chip) name the port the board ran on, also
    // when it was found without --port.
    CliOptions ranOn = options;
    ranOn.port = board.port;
    if (board.port.kind == PortKind::None && !place.port.empty()) {
        ranOn.port = {PortKind::DevicePath, 0, place.port};
    }
    // Program and Verify from the image take the board's number there; from a file they have
    // it in the board's own records.
    const BeforeCommand writeSerialNumber = [&serial, &board, &session](const JobCommand& command) {
        const bool takesNumber =
            command.kind == CommandKind::Program || command.kind == CommandKind::Verify;
        if (takesNumber && serial && board.serialNumber) {
            WriteSerialNumber(session.state.Image, *serial, *board.serialNumber);
        }
    };
    const std::optional<ExitCode> ran =
        RunJobOnTarget({ranOn, frame.files, board.records, outputFailure, writeSerialNumber},
                       session, *connection, text, output.dumpOut);
    if (!ran) {
        return finish(presentation.portNotSelected());
    }
    presentation.commandsEnded(board, *connection);
    ExitCode code = *ran;
    if (code == ExitCode::Success) {
        if (const std::optional<std::string> failure = outputFailure()) {
            text.error(*failure);
            code = ExitCode::File;
        }
    }
    return finish(code);
}

// Where the board's job runs: resolved before any board of the round is powered.
void ResolveBoardPort(const CliOptions& options, const PortEnumerator& ports, Board& board) {
    if (!JobNeedsTarget(options)) {
        board.offline = true;
        return;
    }
    if (board.port.kind == PortKind::Simulated) {
        // Each simulated board is a chip of its own, with its own flash.
        board.simulated = true;
        return;
    }
    PortResolution device;
    if (board.port.kind == PortKind::None) {
        const AutomaticPort chosen = ChooseAutomaticPort(ports.listPorts());
        device = {chosen.path, chosen.error};
        board.portWhy = chosen.why;
    } else {
        device = SerialPortPath(board.port, ports);
    }
    board.devicePath = device.path;
    board.portError = device.error;
    if (board.portError.empty() && IsDiagnoseJob(options)) {
        board.portFacts = ReadPortFacts(device.path, ports);
    }
}

// The boards of one round, each with its port, number and records; nothing when the round
// cannot start (the presentation has said why).
std::optional<std::vector<Board>> MakeRound(const RoundFrame& frame, const PortEnumerator& ports) {
    const JobToRun& job = frame.job;
    const std::size_t count = job.ports.size();
    const std::optional<std::vector<std::optional<std::uint64_t>>> numbers =
        frame.presentation.numberRound(count);
    if (!numbers) {
        return std::nullopt;
    }
    std::vector<Board> boards(count);
    for (std::size_t i = 0; i < count; ++i) {
        Board& board = boards[i];
        board.index = i;
        board.portName = job.portNames[i];
        board.port = job.ports[i];
        board.serialNumber = (*numbers)[i];
        ResolveBoardPort(job.options, ports, board);
        for (std::size_t j = 0; j < i && board.portError.empty(); ++j) {
            board.portError = SamePortError(board.portName, board.devicePath, boards[j].portName,
                                            boards[j].devicePath);
        }
        for (const auto& [file, records] : frame.files.records) {
            std::string why;
            auto copy = TargetRecords(*records, job.serial ? &*job.serial : nullptr,
                                      board.serialNumber.value_or(0), why);
            if (!copy) {
                frame.presentation.roundError(std::string(file).append(": ").append(why));
                return std::nullopt;
            }
            board.records.emplace(file, std::move(copy));
        }
    }
    if (!frame.presentation.boardsStarting(boards)) {
        return std::nullopt;
    }
    return boards;
}

}  // namespace

ExitCode RunJobRounds(const JobToRun& job, JobPresentation& presentation,
                      const PortEnumerator& ports) {
    TextPanel& panel = presentation.jobPanel();
    // Files before chips, once for every board.
    auto state = std::make_unique<ProgramState>();
    ExitCode failure = ExitCode::File;
    const std::optional<CheckedJobFiles> files =
        ChooseDeviceAndCheckFiles(job.options, *state, panel, failure);
    if (!files) {
        return failure;
    }
    if (const std::optional<ExitCode> code = presentation.prepare(*files)) {
        return *code;
    }
    std::ofstream traceFile;
    if (!job.options.tracePath.empty()) {
        traceFile.open(job.options.tracePath, std::ios::out | std::ios::trunc);
        if (!traceFile) {
            panel.error("--trace: cannot write " + job.options.tracePath);
            return ExitCode::File;
        }
    }
    const RoundFrame frame{job, *files, traceFile.is_open() ? &traceFile : nullptr, presentation};
    while (true) {
        const std::optional<std::vector<Board>> boards = MakeRound(frame, ports);
        if (!boards) {
            return presentation.jobCode(false);
        }
        std::vector<BoardResult> results(boards->size());
        std::vector<std::function<void()>> work;
        for (std::size_t i = 0; i < boards->size(); ++i) {
            work.emplace_back(
                [&frame, &results, &boards, i] { results[i] = RunBoard(frame, (*boards)[i]); });
        }
        // A board alone runs where the job does: a thread of its own would gain nothing.
        if (work.size() == 1) {
            work.front()();
        } else {
            RunTargetsSideBySide(std::move(work));
        }
        if (!presentation.roundEnded(*boards, results)) {
            return presentation.jobCode(true);
        }
    }
}

}  // namespace tarvo
