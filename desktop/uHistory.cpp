// SPDX-License-Identifier: GPL-3.0-or-later
// The history's entries, its file and the rules of recording.
#include "uHistory.h"

#include "uEscape.h"
#include "uFile.h"
#include "uLog.h"
#include "uTextFile.h"
#include "uUnicode.h"

#include <QByteArrayView>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// This formats counts and sizes for the log messages.
std::u16string Decimal(int64_t Value) {
    return QString::number(Value).toStdU16String();
}

std::string Field(const QString& Text) {
    // The text is escaped and then turned to UTF-8; ParseLine undoes both with Utf8ToUtf16 and
    // Unescape after splitting the line at its tabs.
    return Utf16ToUtf8(Escape(Text.toStdU16String(), true));
}

// Two digits or more of Text from Pos; -1 when they are not digits.
int Number(std::string_view Text, size_t Pos, size_t Length) {
    // For example, "08" gives 8, but "0x" gives -1. A -1 makes QDate or QTime invalid, so
    // ParseTime rejects the text.
    int Value = 0;
    for (size_t Index = Pos; Index < Pos + Length; ++Index) {
        if (Text[Index] < '0' || Text[Index] > '9')
            return -1;
        Value = Value * 10 + (Text[Index] - '0');
    }
    return Value;
}

// "2024-01-31 08:05:09" as milliseconds since 1970; nullopt when it is no such time.
std::optional<int64_t> ParseTime(std::string_view Text) {
    // The fixed layout is checked first, then the calendar: "2024-02-30 10:00:00" has the right
    // shape but an invalid date.
    if (Text.size() != 19 || Text[4] != '-' || Text[7] != '-' || Text[10] != ' ' ||
        Text[13] != ':' || Text[16] != ':')
        return std::nullopt;
    const QDate Date(Number(Text, 0, 4), Number(Text, 5, 2), Number(Text, 8, 2));
    const QTime Time(Number(Text, 11, 2), Number(Text, 14, 2), Number(Text, 17, 2));
    if (!Date.isValid() || !Time.isValid())
        return std::nullopt;
    // The time is read as local time, as HistoryTimeText writes it, so a saved time reads back to
    // the same second.
    return QDateTime(Date, Time).toMSecsSinceEpoch();
}

// One line of the file as an entry; nullopt when it is not sound.
std::optional<THistoryEntry> ParseLine(std::string_view Line) {
    const size_t First = Line.find('\t');
    const size_t Second = First == std::string_view::npos ? First : Line.find('\t', First + 1);
    // A sound line has exactly two tabs, separating time, expression and result; more or fewer
    // tabs, or invalid UTF-8, rejects it.
    if (Second == std::string_view::npos || Line.find('\t', Second + 1) != std::string_view::npos ||
        !QByteArrayView(Line.data(), static_cast<qsizetype>(Line.size())).isValidUtf8())
        return std::nullopt;
    const std::string_view TimeText = Line.substr(0, First);
    const std::optional<int64_t> Time = ParseTime(TimeText);
    if (!Time)
        return std::nullopt;
    THistoryEntry Entry;
    Entry.Expression = QString::fromStdU16String(
        Unescape(Utf8ToUtf16(Line.substr(First + 1, Second - First - 1))));
    Entry.Result = QString::fromStdU16String(Unescape(Utf8ToUtf16(Line.substr(Second + 1))));
    // The limits are those that THistoryModel::Record applies, so a loaded entry could also have
    // been recorded.
    if (Entry.Expression.isEmpty() || Entry.Expression.size() > MaxHistoryTextLength ||
        Entry.Result.size() > MaxHistoryTextLength)
        return std::nullopt;
    Entry.Time = *Time;
    // The time text is kept exactly as read rather than formatted again.
    Entry.TimeText = QString::fromLatin1(TimeText.data(), static_cast<qsizetype>(TimeText.size()));
    return Entry;
}

// A file that neither asks nor shows the user anything: the timer's save on a full disk would
// do so every minute. Its warnings and errors go to Report, the first of them, for the
// history's own message; what is less goes to the log.
TFile QuietFile(std::u16string& Report) {
    // Information goes to the log; only the first warning or error is kept, for the history's own
    // message.
    return {[&Report](TMessageLevel Level, std::u16string_view Text) {
                if (Level < mlWarning)
                    MainLogAdd(Text, Level);
                else if (Report.empty())
                    Report = Text;
            },
            {}};
}

std::u16string WithReport(std::u16string Text, const std::u16string& Report) {
    // For example, "X could not be written" with report "disk full" gives "X could not be written
    // (disk full)".
    return Report.empty() ? Text : Text + u" (" + Report + u")";
}

} // namespace

QString HistoryTimeText(int64_t Time) {
    // The text is in local time to the second; the milliseconds of Time are dropped.
    return QDateTime::fromMSecsSinceEpoch(Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString THistory::GetColumnName(int32_t ColIndex) const {
    static const QString Names[] = {QStringLiteral("Calculation"), QStringLiteral("Result"),
                                    QStringLiteral("Time")};
    return Names[ColIndex];
}

QString THistory::GetCell(int32_t RowIndex, int32_t ColIndex) const {
    // Every column other than expression and result shows the time.
    const THistoryEntry& Shown = Entry(RowIndex);
    return ColIndex == hcExpression ? Shown.Expression
           : ColIndex == hcResult   ? Shown.Result
                                    : Shown.TimeText;
}

THistoryChange THistory::Classify(const THistoryEntry& Entry) const {
    // For example, if the newest entry is "2+3" and "2+3*4" comes within
    // HistoryExtendMilliseconds, it is Replaced. The same expression and result give None. A
    // negative Since, or an expression that does not extend the newest one, gives Added.
    if (FEntries.empty())
        return THistoryChange::Added;
    const THistoryEntry& Newest = FEntries.back();
    if (Newest.Expression == Entry.Expression && Newest.Result == Entry.Result)
        return THistoryChange::None;
    const int64_t Since = Entry.Time - Newest.Time;
    if (Since >= 0 && Since < HistoryExtendMilliseconds &&
        Entry.Expression.startsWith(Newest.Expression))
        return THistoryChange::Replaced;
    return THistoryChange::Added;
}

THistoryChange THistory::Record(THistoryEntry Entry) {
    const THistoryChange Change = Classify(Entry);
    // An entry without a time text gets one made from its Time.
    if (Entry.TimeText.isEmpty())
        Entry.TimeText = HistoryTimeText(Entry.Time);
    if (Change == THistoryChange::Replaced) {
        FEntries.back() = std::move(Entry);
    } else if (Change == THistoryChange::Added) {
        FEntries.push_back(std::move(Entry));
        // Once over MaxHistoryEntries, the oldest entry, at the front, is dropped.
        if (FEntries.size() > MaxHistoryEntries)
            FEntries.erase(FEntries.begin());
    }
    return Change;
}

void THistory::Delete(int32_t Index) {
    // Indexes count from the newest entry: index 0 is FEntries.back().
    if (Index >= 0 && Index < RowCount())
        FEntries.erase(FEntries.end() - 1 - Index);
}

std::string THistory::ToText() const {
    // The file is written newest first after the header line. The first line that is too long or
    // would overflow the size limit ends the file, so it and all older entries are left out.
    std::string Text(HistoryHeader);
    Text += '\n';
    for (auto Entry = FEntries.rbegin(); Entry != FEntries.rend(); ++Entry) {
        std::string Line = Entry->TimeText.toStdString() + '\t' + Field(Entry->Expression) + '\t' +
                           Field(Entry->Result) + '\n';
        // The oldest entries go rather than a file the next start would not read whole.
        if (Line.size() > MaxHistoryLineBytes ||
            static_cast<int64_t>(Text.size() + Line.size()) > MaxHistoryFileBytes - 3)
            break;
        Text += Line;
    }
    return Text;
}

// The file is newest first, so at most MaxHistoryEntries lines are taken from its top; older lines
// are never reached.
THistoryParse THistory::FromText(std::string_view Text) {
    THistoryParse Parse;
    std::vector<THistoryEntry> NewestFirst;
    size_t Pos = 0;
    bool FirstLine = true;
    while (Pos < Text.size() && NewestFirst.size() < MaxHistoryEntries) {
        const void* Found = std::memchr(Text.data() + Pos, '\n', Text.size() - Pos);
        const size_t End = Found == nullptr
                               ? Text.size()
                               : static_cast<size_t>(static_cast<const char*>(Found) - Text.data());
        std::string_view Line = Text.substr(Pos, End - Pos);
        Pos = End + 1;
        // A CR before the LF is dropped, so files with CR LF line ends read the same.
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        // The header is skipped only as the very first line; anywhere else, it is counted as
        // damaged.
        if (std::exchange(FirstLine, false) && Line == HistoryHeader)
            continue;
        if (Line.empty())
            continue;
        std::optional<THistoryEntry> Entry;
        // Lines over MaxHistoryLineBytes are not parsed and count as damaged.
        if (Line.size() <= MaxHistoryLineBytes)
            Entry = ParseLine(Line);
        if (Entry) {
            NewestFirst.push_back(std::move(*Entry));
        } else {
            // Foreign is set when the first line that is neither header nor blank is unsound. A
            // file whose sound entries come first, with damage only later, is just damaged.
            Parse.Foreign = Parse.Foreign || (NewestFirst.empty() && Parse.Damaged == 0);
            ++Parse.Damaged;
        }
    }
    // FEntries is kept oldest first, so the list is reversed.
    FEntries.assign(std::make_move_iterator(NewestFirst.rbegin()),
                    std::make_move_iterator(NewestFirst.rend()));
    return Parse;
}

THistoryModel::THistoryModel(QObject* Parent) : QObject(Parent) {}

THistoryChange THistoryModel::Record(const QString& Expression, const QString& Result,
                                     int64_t Time) {
    // Disabled recording, a blank expression or an over-long text records nothing and leaves the
    // file unmodified.
    if (!FEnabled || Expression.trimmed().isEmpty() || Expression.size() > MaxHistoryTextLength ||
        Result.size() > MaxHistoryTextLength)
        return THistoryChange::None;
    THistoryEntry Entry{Expression, Result, Time, HistoryTimeText(Time)};
    const THistoryChange Change = FHistory.Classify(Entry);
    if (Change == THistoryChange::Replaced) {
        FHistory.Record(std::move(Entry));
        // A replaced entry is always the newest one, shown as row 0, so only that row's cells
        // change.
        FTable.CellsChanged(0);
    } else if (Change == THistoryChange::Added) {
        // At the limit, the oldest shown row is removed through FTable first. Then FHistory.Record
        // stays within MaxHistoryEntries and never drops an entry that the view was not told
        // about.
        if (FHistory.RowCount() == MaxHistoryEntries)
            FTable.RemoveRows(MaxHistoryEntries - 1, 1,
                              [this] { FHistory.Delete(MaxHistoryEntries - 1); });
        FTable.InsertRows(0, 1, [&] { FHistory.Record(std::move(Entry)); });
    }
    FModified = FModified || Change != THistoryChange::None;
    return Change;
}

void THistoryModel::Delete(std::vector<int32_t> Rows) {
    // Rows are removed from the highest down and duplicates only once, so each removal leaves the
    // rows still to come in place. For example, {1, 3, 3} removes 3, then 1.
    std::sort(Rows.begin(), Rows.end(), std::greater<>());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    for (const int32_t Row : Rows) {
        if (Row < 0 || Row >= FHistory.RowCount())
            continue;
        FTable.RemoveRows(Row, 1, [this, Row] { FHistory.Delete(Row); });
        FModified = true;
    }
}

void THistoryModel::Clear() {
    FHistory.Clear();
    FTable.Reset();
    // The entries are gone, so the next Save writes a file with the header and no entries.
    FModified = true;
}

void THistoryModel::SetEnabled(bool Value) {
    FEnabled = Value;
    if (FEnabled)
        return;
    // Turning recording off empties the list. If a file exists, it is saved at once, so it keeps
    // no entries.
    if (FHistory.RowCount() > 0)
        Clear();
    struct stat Info {};
    if (!FFileName.empty() && stat(Utf16ToUtf8(FFileName).c_str(), &Info) == 0) {
        FModified = true;
        Save();
    }
}

void THistoryModel::Load() {
    if (FFileName.empty())
        return;
    const std::string Path = Utf16ToUtf8(FFileName);
    struct stat Info {};
    if (stat(Path.c_str(), &Info) != 0) {
        // A missing file is no problem, since the first save creates it. Any other failure marks
        // the file unreadable, so Save never writes over it.
        FUnreadable = errno != ENOENT;
        if (FUnreadable)
            MainLogAdd(FFileName + u" cannot be read and is not written", mlWarning);
        return;
    }
    std::string Bytes;
    std::u16string Report;
    TFile File = QuietFile(Report);
    // A pipe or a device would block at start.
    bool Read = S_ISREG(Info.st_mode) && File.Open(FFileName, fmReadOnly, SequentialScan);
    if (Read) {
        // At most MaxHistoryFileBytes are read; an empty file counts as read.
        Bytes.resize(static_cast<size_t>(std::min(File.FileSize(), MaxHistoryFileBytes)));
        Read = Bytes.empty() || File.BlockRead(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
        File.Close(false, false);
    }
    if (!Read) {
        FUnreadable = true;
        MainLogAdd(WithReport(FFileName + u" cannot be read and is not written", Report),
                   mlWarning);
        return;
    }
    const THistoryParse Parse = FHistory.FromText(Bytes);
    FTable.Reset();
    std::u16string Problem;
    // The charset here is the one File reports for what it read.
    if (File.Charset() != fcUTF8 && File.Charset() != fcAnsi)
        Problem = u" is not UTF-8";
    else if (Parse.Foreign)
        Problem = u" is not a history file of this program";
    if (Parse.Damaged > 0)
        Problem += (Problem.empty() ? u": " : u"; ") + Decimal(Parse.Damaged) +
                   u" damaged lines were left out";
    if (Info.st_size > MaxHistoryFileBytes)
        Problem += (Problem.empty() ? u": " : u"; ") + std::u16string(u"only its first ") +
                   Decimal(MaxHistoryFileBytes) + u" bytes were read";
    // Any problem marks the history modified, so the next Save rewrites the file with only the
    // sound entries.
    if (!Problem.empty()) {
        MainLogAdd(FFileName + Problem + u"; the next save writes what was sound", mlWarning);
        FModified = true;
    }
}

bool THistoryModel::Save() {
    // With nothing changed, or no file name, there is nothing to write, and this counts as
    // success.
    if (!FModified || FFileName.empty())
        return true;
    std::u16string Problem;
    std::u16string Report;
    if (FUnreadable) {
        Problem = FFileName + u" could not be read and is not written over";
    } else {
        // WriteRefusal returns a reason not to write, or nothing; only with nothing is the file
        // opened.
        Problem = WriteRefusal(FFileName);
        if (Problem.empty()) {
            TFile File = QuietFile(Report);
            File.SetCharset(fcUTF8);
            bool Written = File.Open(FFileName, fmRewrite);
            if (Written) {
                Written = File.WriteNoConversion(FHistory.ToText());
                // After a failed write, the protected rewrite leaves the file as it was.
                Written = File.Close(true, false) && Written;
            }
            if (!Written)
                Problem = FFileName + u" could not be written";
        }
    }
    // The file's report tells the cause the first time; the same problem is not logged again
    // while it lasts, even as the size in the report changes.
    if (!Problem.empty() && Problem != FSaveProblem)
        MainLogAdd(WithReport(Problem, Report) +
                       u"; the history is kept in memory and written again later",
                   mlWarning);
    FSaveProblem = Problem;
    // After a failure, FModified stays set, so a later Save tries again. FSaveProblem keeps the
    // same problem from being logged twice in a row.
    FModified = !Problem.empty();
    return Problem.empty();
}

THistoryRecorder::THistoryRecorder(THistoryModel& Model,
                                   std::function<std::optional<TCalculation>()> Current,
                                   QObject* Parent)
    : QObject(Parent), Clock([] { return QDateTime::currentMSecsSinceEpoch(); }), FModel(Model),
      FCurrent(std::move(Current)) {
    // Single shot at 1500 ms: the entry is recorded once the input has rested that long.
    FRest.setSingleShot(true);
    FRest.setInterval(1500);
    connect(&FRest, &QTimer::timeout, this, &THistoryRecorder::RecordNow);
}

void THistoryRecorder::InputChanged() {
    // Each change restarts the timer, so while typing goes on, nothing is recorded.
    if (FModel.Enabled())
        FRest.start();
}

void THistoryRecorder::RecordNow() {
    // RecordNow may also be called directly; stopping the timer keeps that calculation from being
    // recorded a second time. Nothing is recorded when FCurrent returns no calculation.
    FRest.stop();
    if (!FModel.Enabled())
        return;
    if (const std::optional<TCalculation> Calculation = FCurrent())
        FModel.Record(Calculation->Expression, Calculation->Result, Clock());
}
