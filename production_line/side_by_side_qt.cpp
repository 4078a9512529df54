#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>
#include <memory>

#include "cli/stop_signal.h"
#include "production_line/side_by_side.h"

namespace tarvo {

// Runs every target on a thread of its own and waits, in the Qt event loop, until all have
// ended. A stop signal wakes every target's event loop, so each one's wait sees it at once.
void RunTargetsSideBySide(std::vector<std::function<void()>> work) {
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop loop;
    std::size_t running = work.size();
    for (std::function<void()>& job : work) {
        threads.emplace_back(QThread::create(std::move(job)));
        QObject::connect(threads.back().get(), &QThread::finished, &loop, [&] {
            if (--running == 0) {
                loop.quit();
            }
        });
    }
    const auto wakeAll = [&threads] {
        for (const auto& thread : threads) {
            if (QAbstractEventDispatcher* dispatcher =
                    QAbstractEventDispatcher::instance(thread.get())) {
                dispatcher->wakeUp();
            }
        }
    };
    std::unique_ptr<QSocketNotifier> stopNotifier;
    if (StopSignal::wakeFd() >= 0) {
        stopNotifier =
            std::make_unique<QSocketNotifier>(StopSignal::wakeFd(), QSocketNotifier::Read);
        QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &loop, [&] {
            // The targets' own notifiers empty the pipe; this one only passes the word on.
            stopNotifier->setEnabled(false);
            wakeAll();
        });
    }
    for (const auto& thread : threads) {
        thread->start();
    }
    if (running > 0) {
        loop.exec();
    }
    for (const auto& thread : threads) {
        thread->wait();
    }
}

}  // namespace tarvo
