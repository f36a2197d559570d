// SPDX-License-Identifier: GPL-3.0-or-later
#include "uShortcuts.h"

#include "uLog.h"
#include "uMsg.h"
#include "uVersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString Home() {
    return QDir::homePath();
}

// An XDG base folder: the variable when it holds an absolute path, otherwise Fallback under
// the home folder; relative values are to be ignored.
QString XdgFolder(const char* Variable, const QString& Fallback) {
    const QString Value = qEnvironmentVariable(Variable);
    if (!Value.isEmpty() && QDir::isAbsolutePath(Value))
        return Value;
    // With the variable unset, empty or relative, and home /home/u, XdgFolder("XDG_DATA_HOME",
    // ".local/share") gives /home/u/.local/share.
    return Home() + u'/' + Fallback;
}

QString EntryName() {
    return QString::fromUtf16(ProductName) + u".desktop"_qs;
}

QString ReadUserDirs() {
    QFile File(XdgFolder("XDG_CONFIG_HOME", u".config"_qs) + u"/user-dirs.dirs"_qs);
    // A missing or unreadable file gives empty text, so DesktopShortcutFile falls back to
    // ~/Desktop.
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(File.readAll());
}

} // namespace

QString StartMenuShortcutFile() {
    return XdgFolder("XDG_DATA_HOME", u".local/share"_qs) + u"/applications/"_qs + EntryName();
}

QString DesktopShortcutFile() {
    QString Folder = DesktopDirFromUserDirs(ReadUserDirs(), Home());
    if (Folder.isEmpty())
        Folder = Home() + u"/Desktop"_qs;
    return Folder + u'/' + EntryName();
}

QString AutostartFile() {
    return XdgFolder("XDG_CONFIG_HOME", u".config"_qs) + u"/autostart/"_qs + EntryName();
}

QString DesktopDirFromUserDirs(const QString& Text, const QString& Home) {
    // The whole line must match, with the value in double quotes that may hold backslash escapes;
    // MultilineOption lets ^ and $ match at each line, and the first matching line counts.
    static const QRegularExpression Line(
        uR"re(^\s*XDG_DESKTOP_DIR\s*=\s*"((?:[^"\\]|\\.)*)"\s*$)re"_qs,
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch Match = Line.match(Text);
    if (!Match.hasMatch())
        return {};
    QString Path;
    const QString Quoted = Match.captured(1);
    // A backslash takes the next character as it is, so a\"b gives a"b; a lone backslash at the
    // end is kept.
    for (qsizetype i = 0; i < Quoted.size(); ++i) {
        if (Quoted[i] == u'\\' && i + 1 < Quoted.size())
            ++i;
        Path += Quoted[i];
    }
    // "$HOME/Desk" with Home /home/u gives /home/u/Desk, since mid(5) keeps the slash; any other
    // value that is not absolute, such as "Desktop" or "$XDG_X/Desk", is refused.
    if (Path == u"$HOME" || Path.startsWith(u"$HOME/"))
        Path = Home + Path.mid(5);
    else if (!Path.startsWith(u'/'))
        return {};
    // "/home/u/Desk//" gives "/home/u/Desk", while "/" alone stays.
    while (Path.size() > 1 && Path.endsWith(u'/'))
        Path.chop(1);
    return Path;
}

QString ExecArgument(const QString& Argument) {
    // For 50%, the result is "50%%" with its quotes.
    QString Result = u"\""_qs;
    for (const QChar Character : Argument) {
        if (Character == u'"' || Character == u'`' || Character == u'$' || Character == u'\\')
            Result += u'\\';
        Result += Character;
        // A single percent sign would be taken for a field code such as %f.
        if (Character == u'%')
            Result += u'%';
    }
    return Result + u'"';
}

QString DesktopEntryValue(const QString& Text) {
    QString Result;
    for (const QChar Character : Text) {
        if (Character == u'\\')
            Result += uR"(\\)"_qs;
        else if (Character == u'\n')
            Result += uR"(\n)"_qs;
        else if (Character == u'\r')
            Result += uR"(\r)"_qs;
        else if (Character == u'\t')
            Result += uR"(\t)"_qs;
        else
            Result += Character;
    }
    return Result;
}

QString ShortcutText(const QString& Program, const QString& Arguments, const QString& Icon) {
    QString Exec = ExecArgument(Program);
    // Arguments are appended as they stand, not passed through ExecArgument, so they must already
    // be valid Exec text.
    if (!Arguments.isEmpty())
        Exec += u' ' + Arguments;
    QString Text = u"[Desktop Entry]\nType=Application\n"_qs;
    Text += u"Name="_qs + DesktopEntryValue(QString::fromUtf16(ProductName)) + u'\n';
    Text += u"Comment="_qs + DesktopEntryValue(QString::fromUtf16(FileDescription)) + u'\n';
    // Exec is escaped after ExecArgument, so backslashes double twice: the program a\b gives
    // "a\\b" from ExecArgument and "a\\\\b" in the file.
    Text += u"Exec="_qs + DesktopEntryValue(Exec) + u'\n';
    // The entry starts the program in its own folder.
    Text += u"Path="_qs + DesktopEntryValue(QFileInfo(Program).absolutePath()) + u'\n';
    Text += u"Icon="_qs + DesktopEntryValue(Icon) + u'\n';
    Text += u"Terminal=false\nCategories=Utility;Calculator;\n"_qs;
    return Text;
}

QString ProgramIcon() {
    const QString Folder = QCoreApplication::applicationDirPath();
    // An installed layout keeps the icon in share/icons beside the bin folder, so the theme name
    // is enough; without a picture beside the program, the theme name is used too.
    if (QFileInfo::exists(Folder + u"/../share/icons/hicolor/scalable/apps/tallix.svg"_qs))
        return u"tallix"_qs;
    const QString Beside = Folder + u"/tallix.svg"_qs;
    return QFileInfo::exists(Beside) ? Beside : u"tallix"_qs;
}

bool CreateShortcut(const QString& FileName, const QString& Arguments) {
    MainLogAdd(u"Creating shortcut " + FileName.toStdU16String(), mlDebug);
    const QFileInfo Info(FileName);
    // A link in the entry's place is replaced, not written through.
    if (Info.isSymLink())
        QFile::remove(FileName);
    QSaveFile File(FileName);
    // The chain stops at the first failing step; QSaveFile writes to a temporary file that only
    // commit puts in place, so a failure leaves any earlier entry as it was.
    const bool Written =
        QDir().mkpath(Info.absolutePath()) && File.open(QIODevice::WriteOnly) &&
        File.write(ShortcutText(QCoreApplication::applicationFilePath(), Arguments, ProgramIcon())
                       .toUtf8()) >= 0 &&
        File.commit();
    if (!Written)
        Warning(u"The shortcut %1 could not be written: %2",
                {FileName.toStdU16String(), File.errorString().toStdU16String()});
    return Written;
}

bool DeleteShortcut(const QString& FileName) {
    MainLogAdd(u"Deleting shortcut " + FileName.toStdU16String(), mlDebug);
    const QFileInfo Info(FileName);
    // A dangling link does not exist by QFileInfo::exists yet is a link, so it is still removed.
    if (!Info.exists() && !Info.isSymLink())
        return true;
    // A real folder in the entry's place is left alone and reported as not deleted, without a
    // warning.
    if (Info.isDir() && !Info.isSymLink())
        return false;
    // QFile::remove unlinks the name itself: a link goes, its target stays.
    if (QFile::remove(FileName))
        return true;
    Warning(u"The shortcut %1 could not be deleted.", {FileName.toStdU16String()});
    return false;
}
