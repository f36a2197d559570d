// SPDX-License-Identifier: GPL-3.0-or-later
#include "uAfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

constexpr int LatestMs = 1000;

// A child of the window, so that it goes with it.
class TAfterFirstPaint final : public QObject {
public:
    // Three triggers race: the queued call at the message loop's start (which acts only for a
    // minimized window), the first paint, and a timer after LatestMs.
    TAfterFirstPaint(QWidget& Form, std::function<void()> Work)
        : QObject(&Form), FForm(Form), FWork(std::move(Work)) {
        Form.installEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FForm.isMinimized())
                    Run();
            },
            Qt::QueuedConnection);
        QTimer::singleShot(LatestMs, this, &TAfterFirstPaint::Run);
    }

    bool eventFilter(QObject*, QEvent* Event) override {
        // Queued: the paint of the whole window finishes first.
        if (Event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(this, &TAfterFirstPaint::Run, Qt::QueuedConnection);
        // Returning false lets the paint reach the window.
        return false;
    }

private:
    // Whichever trigger comes first takes Work out, so later ones find FWork empty. Deletion waits
    // for the event loop, so Work runs while this object still exists.
    void Run() {
        if (!FWork)
            return;
        FForm.removeEventFilter(this);
        const std::function<void()> Work = std::exchange(FWork, nullptr);
        deleteLater();
        Work();
    }

    QWidget& FForm;
    std::function<void()> FWork;
};

} // namespace

void RunAfterFirstPaint(QWidget& Form, std::function<void()> Work) {
    new TAfterFirstPaint(Form, std::move(Work));
}
