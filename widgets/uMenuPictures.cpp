// SPDX-License-Identifier: GPL-3.0-or-later
// The name rule of the pictures and their loading, one drawing per item and density.
#include "uMenuPictures.h"

#include "uFiles.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr int PictureSize = 16;
// The drawings of one picture at each density: "Name.png", "Name@1.5x.png", "Name@2x.png".
constexpr std::array<std::pair<qreal, QLatin1String>, 3> Densities = {
    {{1, QLatin1String("")}, {1.5, QLatin1String("@1.5x")}, {2, QLatin1String("@2x")}}};

// A picture drawn at each density, whose pure black ink takes the palette's text colour when
// it is painted, so that it reads on a light window and on a dark one alike. A drawing is read
// from its file when it is first painted: the start reads only the screen's density.
class TPictureEngine : public QIconEngine {
public:
    // A drawing's file and the size it is shown at; a file of another size is fitted to it.
    struct TDrawing {
        QString File;
        int Size = 0;
    };

    explicit TPictureEngine(std::vector<TDrawing> Drawings) : FDrawings(std::move(Drawings)) {}

    QIconEngine* clone() const override { return new TPictureEngine(FDrawings); }
    bool isNull() override { return FDrawings.empty(); }
    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return Size; }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State) override {
        const QColor Ink = QGuiApplication::palette().color(QPalette::WindowText);
        const QString Key = QStringLiteral("%1x%2 %3 %4")
                                .arg(Size.width())
                                .arg(Size.height())
                                .arg(Ink.rgba())
                                .arg(Mode);
        if (const auto Found = FPixmaps.constFind(Key); Found != FPixmaps.constEnd())
            return *Found;
        QPixmap Result = QPixmap::fromImage(Inked(Drawing(Size), Ink));
        if (Mode == QIcon::Disabled || Mode == QIcon::Selected) {
            QStyleOption Option;
            Option.palette = QGuiApplication::palette();
            Result = QApplication::style()->generatedIconPixmap(Mode, Result, &Option);
        }
        FPixmaps.insert(Key, Result);
        return Result;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> Sizes;
        for (const TDrawing& Drawing : FDrawings)
            Sizes.append({Drawing.Size, Drawing.Size});
        return Sizes;
    }

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode,
               QIcon::State State) override {
        const qreal Scale = Painter->device()->devicePixelRatio();
        QPixmap Drawn = pixmap(Rect.size() * Scale, Mode, State);
        Drawn.setDevicePixelRatio(Scale);
        Painter->drawPixmap(Rect, Drawn);
    }

private:
    // The drawing made for Size, or the next larger one reduced to it.
    QImage Drawing(const QSize& Size) const {
        const auto Fits = std::find_if(FDrawings.begin(), FDrawings.end(), [&](const TDrawing& D) {
            return D.Size >= Size.width() && D.Size >= Size.height();
        });
        const TDrawing& Best = Fits != FDrawings.end() ? *Fits : FDrawings.back();
        QImage Read(Best.File);
        if (Read.isNull())
            return {};
        return Read.size() == Size
                   ? Read
                   : Read.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    static QImage Inked(QImage Picture, const QColor& Ink) {
        if (Picture.isNull())
            return Picture;
        Picture.convertTo(QImage::Format_ARGB32);
        for (int Y = 0; Y < Picture.height(); ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
            for (int X = 0; X < Picture.width(); ++X) {
                if (qAlpha(Line[X]) > 0 && (Line[X] & 0xFFFFFFu) == 0)
                    Line[X] = (Ink.rgb() & 0xFFFFFFu) | (Line[X] & 0xFF000000u);
            }
        }
        return Picture;
    }

    // From the smallest drawing to the largest.
    std::vector<TDrawing> FDrawings;
    QHash<QString, QPixmap> FPixmaps;
};

// The drawings of File at each density there is one for.
QIcon Picture(const QString& File) {
    std::vector<TPictureEngine::TDrawing> Drawings;
    const QString Base = File.chopped(4);
    for (const auto& [Density, Suffix] : Densities) {
        const QString Drawing = Base + Suffix + QStringLiteral(".png");
        if (QFileInfo(Drawing).isFile())
            Drawings.push_back({Drawing, qRound(PictureSize * Density)});
    }
    if (Drawings.empty())
        return {};
    return QIcon(new TPictureEngine(std::move(Drawings)));
}

void LoadPictures(const QMenu& Menu, const QString& Folder) {
    for (QAction* Item : Menu.actions()) {
        if (Item->isSeparator())
            continue;
        if (Item->icon().isNull()) {
            const QString File = MenuPictureFile(Folder, Item->objectName());
            if (!File.isEmpty())
                Item->setIcon(Picture(File));
        }
        if (const QMenu* Submenu = Item->menu())
            LoadPictures(*Submenu, Folder);
    }
}

} // namespace

QString GraphDir() {
    return QString::fromStdU16String(DataFolder(u"Graphics/"));
}

QString MenuPictureFile(const QString& Folder, const QString& Name) {
    QString Base = Name;
    while (!Base.isEmpty() && Base.back().isDigit())
        Base.chop(1);
    while (!Base.isEmpty()) {
        const QString File = Folder + Base + QStringLiteral(".png");
        if (QFileInfo(File).isFile())
            return File;
        qsizetype Cut = Base.size() - 1;
        while (Cut >= 0 && !(Base[Cut] >= u'A' && Base[Cut] <= u'Z'))
            --Cut;
        Base.truncate(std::max<qsizetype>(Cut, 0));
    }
    return {};
}

void LoadMenuPictures(const QMenuBar& Menu, const QString& Folder) {
    for (const QAction* Top : Menu.actions()) {
        if (const QMenu* Submenu = Top->menu())
            LoadPictures(*Submenu, Folder);
    }
}

void LoadMenuPictures(const QMenu& Menu, const QString& Folder) {
    LoadPictures(Menu, Folder);
}
