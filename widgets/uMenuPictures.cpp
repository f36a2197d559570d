// The name rule of the pictures and their loading, one file per item.
#include "uMenuPictures.h"

#include "uFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <algorithm>

namespace {

constexpr int PictureSize = 16;

void LoadPictures(const QMenu& Menu, const QString& Folder) {
    for (QAction* Item : Menu.actions()) {
        if (Item->isSeparator())
            continue;
        if (Item->icon().isNull()) {
            const QString File = MenuPictureFile(Folder, Item->objectName());
            const QImage Picture = File.isEmpty() ? QImage() : QImage(File);
            if (!Picture.isNull())
                Item->setIcon(QPixmap::fromImage(Picture.scaled(
                    PictureSize, PictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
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
