#pragma once
// SIGTERM, SIGINT and SIGHUP to the window (a logout, Ctrl-C in the terminal that started it,
// a closed terminal) end the program as the operator would: a run is stopped as Stop Run
// answered Yes and the window closes after its run end, with the target unpowered; an idle
// window closes with the lines off, as File > Exit does.
//
// The handler only writes a byte into a pipe (async-signal-safe); a socket notifier on the
// pipe brings the signal to the window's thread, where the waits of a run pump the events.

#include <QObject>

class QSocketNotifier;

namespace tarvo {

class TarvoForm;

class CloseOnSignal : public QObject {
public:
    // Takes the three signals for `form` until destroyed; then they do what they did before.
    explicit CloseOnSignal(TarvoForm& form);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
    void take();

    TarvoForm& form_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tarvo
