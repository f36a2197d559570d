// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance channel under a flood from a process of the same user, on the offscreen
// platform: 1,000 hand-overs of "-Bogus" handled as the program handles them, and 1,000
// connections that never send, held for 3 s. Meanwhile a probe thread presses a key in a line
// edit every 5 ms; the counters give the longest wait of a key for the window (during the flood
// and in the second after it), the open descriptors before and after, and the boxes open.
#include "uCommon.h"
#include "uMessageWindow.h"
#include "uMultiIns.h"
#include "uParams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <deque>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Floods = 1000;

int OpenDescriptors() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

int Connect(const QString& Path) {
    const int Handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const QByteArray Native = QFile::encodeName(Path);
    std::copy_n(Native.constData(), std::min<size_t>(Native.size(), sizeof(Address.sun_path) - 1),
                Address.sun_path);
    if (::connect(Handle, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0) {
        close(Handle);
        return -1;
    }
    return Handle;
}

// A window with an edit box and the program's handling of hand-overs, serving a socket.
struct TWindow {
    QTemporaryDir Folder;
    QMainWindow Form;
    QLineEdit* Edit = new QLineEdit(&Form);
    QString Path = Folder.filePath(QStringLiteral("Tallix-bench"));
    TMultiInstance Instance{Path};

    TWindow() {
        Form.setCentralWidget(Edit);
        Form.show();
        ClearParameters();
        RegisterBuiltInParameters();
        Instance.HandOver({});
        QObject::connect(&Instance, &TMultiInstance::Received, &Form,
                         [this](const QStringList& Arguments) { ReadHandedOver(Form, Arguments); });
    }
    ~TWindow() { ClearParameters(); }
};

// Runs the event loop while Flood runs on a thread and for a second after it; a probe
// thread posts a key every 5 ms, and the time each waits until the edit box has it is kept.
void MeasureKeys(benchmark::State& State, TWindow& Window, const std::function<void()>& Flood) {
    QElapsedTimer Clock;
    Clock.start();
    // When each key waiting for the window was posted, oldest first.
    std::mutex Lock;
    std::deque<qint64> Posted;
    std::atomic<bool> Flooding = true;
    std::atomic<bool> Probing = true;
    double During = 0;
    double After = 0;
    int Keys = 0;
    QObject::connect(Window.Edit, &QLineEdit::textChanged, Window.Edit, [&] {
        qint64 Sent = 0;
        {
            const std::lock_guard Guard(Lock);
            if (Posted.empty())
                return;
            Sent = Posted.front();
            Posted.pop_front();
        }
        const double Waited = static_cast<double>(Clock.nsecsElapsed() - Sent) / 1e6;
        (Flooding ? During : After) = std::max(Flooding ? During : After, Waited);
        ++Keys;
        // Cleared without a change signal, so that every signal is a key.
        if (Window.Edit->text().size() > 100) {
            const QSignalBlocker Quiet(Window.Edit);
            Window.Edit->clear();
        }
    });
    std::thread Probe([&] {
        while (Probing) {
            {
                const std::lock_guard Guard(Lock);
                Posted.push_back(Clock.nsecsElapsed());
            }
            QCoreApplication::postEvent(
                Window.Edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, u"1"_qs));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::thread Sender([&] {
        Flood();
        Flooding = false;
    });
    while (Flooding)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer Settle;
    Settle.start();
    while (Settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Probing = false;
    Probe.join();
    Sender.join();
    QCoreApplication::processEvents();
    State.counters["key_wait_max_during_ms"] = During;
    State.counters["key_wait_max_after_ms"] = After;
    State.counters["keys"] = Keys;
    State.counters["boxes_open"] =
        static_cast<double>(Window.Form.findChildren<QMessageBox*>().size());
}

void BM_BogusHandOvers(benchmark::State& State) {
    for (auto _ : State) {
        TWindow Window;
        const int Before = OpenDescriptors();
        const QByteArray Bogus = ArgumentListBytes({u"Tallix"_qs, u"-Bogus"_qs});
        MeasureKeys(State, Window, [&] {
            for (int Index = 0; Index < Floods; ++Index) {
                const int Handle = Connect(Window.Path);
                if (Handle < 0)
                    continue;
                send(Handle, Bogus.constData(), static_cast<size_t>(Bogus.size()), MSG_NOSIGNAL);
                close(Handle);
            }
        });
        State.counters["descriptors_grown"] = OpenDescriptors() - Before;
    }
}
BENCHMARK(BM_BogusHandOvers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SilentConnections(benchmark::State& State) {
    // The flood's own sockets live in this process too.
    rlimit Limit{};
    getrlimit(RLIMIT_NOFILE, &Limit);
    Limit.rlim_cur = Limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &Limit);
    for (auto _ : State) {
        TWindow Window;
        const int Before = OpenDescriptors();
        int Held = 0;
        MeasureKeys(State, Window, [&] {
            std::vector<int> Handles;
            for (int Index = 0; Index < Floods; ++Index) {
                const int Handle = Connect(Window.Path);
                if (Handle >= 0)
                    Handles.push_back(Handle);
            }
            Held = static_cast<int>(Handles.size());
            std::this_thread::sleep_for(std::chrono::seconds(3));
            for (const int Handle : Handles)
                close(Handle);
        });
        // What the flood's own sockets took is given back above; what stays is the window's.
        State.counters["connections_held"] = Held;
        State.counters["descriptors_grown"] = OpenDescriptors() - Before;
    }
}
BENCHMARK(BM_SilentConnections)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
