#include "uSplash.h"

#include "uVersionInfo.h"

#include <QElapsedTimer>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>

namespace {

struct TSplash {
    QPointer<QSplashScreen> Screen;
    QElapsedTimer Shown;
};

TSplash& Splash() {
    static TSplash Instance;
    return Instance;
}

QPixmap SplashPicture() {
    QPixmap Picture(420, 200);
    QPainter Painter(&Picture);
    QLinearGradient Background(0, 0, 0, Picture.height());
    Background.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    Background.setColorAt(1, QColor(0x16, 0x25, 0x3d));
    Painter.fillRect(Picture.rect(), Background);
    Painter.setPen(Qt::white);
    QFont Title(u"Sans Serif"_qs);
    Title.setPixelSize(48);
    Title.setBold(true);
    Painter.setFont(Title);
    Painter.drawText(QRect(0, 30, Picture.width(), 70), Qt::AlignCenter,
                     QString::fromUtf16(ProductName));
    QFont Line(u"Sans Serif"_qs);
    Line.setPixelSize(16);
    Painter.setFont(Line);
    Painter.drawText(QRect(0, 100, Picture.width(), 30), Qt::AlignCenter,
                     QString::fromUtf16(FileDescription));
    Painter.setPen(QColor(0xc8, 0xd4, 0xe6));
    Painter.drawText(QRect(0, 150, Picture.width() - 16, 30), Qt::AlignRight | Qt::AlignVCenter,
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
    State.Screen = new QSplashScreen(SplashPicture());
    State.Screen->setAttribute(Qt::WA_DeleteOnClose);
    // Without a title of its own the window would carry the program's name, which belongs to
    // the main window alone.
    State.Screen->setWindowTitle(u"Splash"_qs);
    State.Screen->setObjectName(u"Splash"_qs);
    State.Screen->show();
    State.Shown.start();
}

bool SplashShown() {
    return !Splash().Screen.isNull();
}

void CloseSplash() {
    if (QSplashScreen* Screen = Splash().Screen)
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
