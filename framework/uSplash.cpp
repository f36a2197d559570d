// SPDX-License-Identifier: GPL-3.0-or-later
#include "uSplash.h"

#include "uVersionInfo.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// Longest wait for the screen to show the splash before the start goes on without it.
constexpr int PaintWaitMs = 1000;

// The picture in a frameless window in the middle of the screen; a click closes it early.
class TSplashWindow final : public QWidget {
public:
    explicit TSplashWindow(QPixmap Picture)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
          FPicture(std::move(Picture)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFixedSize(FPicture.deviceIndependentSize().toSize());
        move(screen()->geometry().center() - rect().center());
    }

    // Shows the window and runs the event loop, without input, until it has been painted:
    // the splash is on the screen before the main window is built. Waiting on the paint
    // itself, rather than polling, shows it as soon as the screen allows.
    void ShowPainted() {
        show();
        if (FPainted)
            return;
        QEventLoop Wait;
        FWait = &Wait;
        QTimer::singleShot(PaintWaitMs, &Wait, &QEventLoop::quit);
        Wait.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        FWait = nullptr;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawPixmap(0, 0, FPicture);
        FPainted = true;
        if (FWait != nullptr)
            FWait->quit();
    }
    void mousePressEvent(QMouseEvent*) override { close(); }

private:
    QPixmap FPicture;
    bool FPainted = false;
    QEventLoop* FWait = nullptr;
};

struct TSplash {
    QPointer<QWidget> Screen;
    QElapsedTimer Shown;
};

TSplash& Splash() {
    static TSplash Instance;
    return Instance;
}

// Drawn at the screen's density, so that it is as sharp as the windows after it.
QPixmap SplashPicture() {
    const qreal Density = QGuiApplication::primaryScreen()->devicePixelRatio();
    QPixmap Picture(QSize(420, 200) * Density);
    Picture.setDevicePixelRatio(Density);
    const QSize Size = Picture.deviceIndependentSize().toSize();
    QPainter Painter(&Picture);
    QLinearGradient Background(0, 0, 0, Size.height());
    Background.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    Background.setColorAt(1, QColor(0x16, 0x25, 0x3d));
    Painter.fillRect(QRect(QPoint(), Size), Background);
    Painter.setPen(Qt::white);
    QFont Title = QGuiApplication::font();
    Title.setPixelSize(48);
    Title.setBold(true);
    Painter.setFont(Title);
    Painter.drawText(QRect(0, 30, Size.width(), 70), Qt::AlignCenter,
                     QString::fromUtf16(ProductName));
    // The lines in the desktop's own font, as loaded for the windows.
    Painter.setFont(QGuiApplication::font());
    Painter.drawText(QRect(0, 100, Size.width(), 30), Qt::AlignCenter,
                     QString::fromUtf16(FileDescription));
    Painter.setPen(QColor(0xc8, 0xd4, 0xe6));
    Painter.drawText(QRect(0, 150, Size.width() - 16, 30), Qt::AlignRight | Qt::AlignVCenter,
                     u"Version "_qs + QString::fromUtf16(ProductVersion));
    return Picture;
}

} // namespace

bool SplashWanted(bool Option, const QStringList& Arguments) {
    if (!Option)
        return false;
    for (qsizetype i = 1; i < Arguments.size(); ++i) {
        const QString& Item = Arguments[i];
        if ((Item.startsWith(u'-') || Item.startsWith(u'/')) &&
            Item.mid(1).startsWith(u"Minimized", Qt::CaseInsensitive))
            return false;
    }
    return true;
}

void ShowSplash() {
    TSplash& State = Splash();
    if (State.Screen)
        return;
    auto* Screen = new TSplashWindow(SplashPicture());
    State.Screen = Screen;
    // Without a title of its own the window would carry the program's name, which belongs to
    // the main window alone.
    Screen->setWindowTitle(u"Splash"_qs);
    Screen->setObjectName(u"Splash"_qs);
    Screen->ShowPainted();
    State.Shown.start();
}

bool SplashShown() {
    return !Splash().Screen.isNull();
}

void CloseSplash() {
    if (QWidget* Screen = Splash().Screen)
        Screen->close();
}

void CloseSplashWhenDue() {
    TSplash& State = Splash();
    if (!State.Screen)
        return;
    // Back over the main window, which shows after it, also where no window manager keeps
    // the splash screen on top.
    QTimer::singleShot(0, State.Screen.data(), &QWidget::raise);
    const qint64 Left = SplashMilliseconds - State.Shown.elapsed();
    if (Left <= 0) {
        CloseSplash();
        return;
    }
    QTimer::singleShot(static_cast<int>(Left), State.Screen.data(), &CloseSplash);
}

void RunWhenSplashGone(QObject& Context, std::function<void()> Work) {
    QWidget* Screen = Splash().Screen;
    if (Screen == nullptr) {
        Work();
        return;
    }
    // Queued: the splash is being destroyed when it tells.
    QObject::connect(Screen, &QObject::destroyed, &Context, std::move(Work), Qt::QueuedConnection);
}
