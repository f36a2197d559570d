// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation history: earlier expressions with their results as they were shown and
// when, newest first, at most MaxHistoryEntries of them, kept in a file of their own. The
// entries, their file format and the rules of recording live here; the window that shows
// them and the main window's hooks do not.
#pragma once

#include "uDataTableModel.h"
#include "uTextTable.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct THistoryEntry {
    QString Expression;
    QString Result;
    // Milliseconds since 1970 (UTC), for the one-minute rule; TimeText is what is shown and
    // stored ("2024-01-31 08:05:09", local time).
    int64_t Time = 0;
    QString TimeText;
};

inline constexpr int32_t MaxHistoryEntries = 1000;
// Longer expressions or results are not recorded, so that every line of the file stays far
// below MaxHistoryLineBytes and the file below MaxHistoryFileBytes.
inline constexpr qsizetype MaxHistoryTextLength = 4096;
// An entry whose expression extends the newest one's replaces it within this time.
inline constexpr int64_t HistoryExtendMilliseconds = 60000;
// How much of a file is read, and the longest line taken: a damaged or foreign file costs no
// more than this at start. What the program writes stays within both.
inline constexpr int64_t MaxHistoryFileBytes = 32 * 1024 * 1024;
inline constexpr size_t MaxHistoryLineBytes = 64 * 1024;
// The first line of the file.
inline constexpr std::string_view HistoryHeader = "Tallix calculation history 1";

enum class THistoryChange { None, Added, Replaced };

// What reading a file's text found besides the entries.
struct THistoryParse {
    int64_t Damaged = 0;
    bool Foreign = false;
};

// The entries without a file or a window, as a table of texts: expression, result and time,
// newest first.
class THistory : public TTextTable {
public:
    enum TColumn { hcExpression, hcResult, hcTime };

    int32_t RowCount() const override { return static_cast<int32_t>(FEntries.size()); }
    int32_t ColumnCount() const override { return 3; }
    QString GetColumnName(int32_t ColIndex) const override;
    QString GetCell(int32_t RowIndex, int32_t ColIndex) const override;

    // Index 0 is the newest.
    const THistoryEntry& Entry(int32_t Index) const {
        return FEntries[FEntries.size() - 1 - static_cast<size_t>(Index)];
    }
    // What Record would do: nothing when Entry equals the newest entry; replace the newest
    // when Entry's expression extends the newest one's within HistoryExtendMilliseconds.
    THistoryChange Classify(const THistoryEntry& Entry) const;
    // Beyond MaxHistoryEntries, the oldest entry goes.
    THistoryChange Record(THistoryEntry Entry);
    void Delete(int32_t Index);
    void Clear() { FEntries.clear(); }

    // The header and one line per entry, newest first: time, expression and result escaped
    // and separated by tabs, UTF-8.
    std::string ToText() const;
    // Replaces the entries by the sound lines of Text (the newest MaxHistoryEntries).
    THistoryParse FromText(std::string_view Text);

private:
    // Oldest first, so that recording appends; beyond the limit the oldest goes from the front
    // without moving the others.
    std::deque<THistoryEntry> FEntries;
};

// "2024-01-31 08:05:09" for the moment, in local time.
QString HistoryTimeText(int64_t Time);

// The history as the program holds it, with or without its window: the entries, the table
// that a window shows them in (told of every change), the file they are kept in, and the switch
// that keeps them or not.
class THistoryModel : public QObject {
    Q_OBJECT
public:
    explicit THistoryModel(QObject* Parent = nullptr);

    const THistory& History() const { return FHistory; }
    TDataTableModel& Table() { return FTable; }

    // Nothing is recorded while the history is not kept.
    THistoryChange Record(const QString& Expression, const QString& Result, int64_t Time);
    void Delete(std::vector<int32_t> Rows);
    void Clear();

    bool Enabled() const { return FEnabled; }
    // Switched off, the history forgets its entries and its file is emptied at once.
    void SetEnabled(bool Value);

    // The file the history is kept in; empty keeps none.
    void SetFileName(const std::u16string& FileName) { FFileName = FileName; }
    const std::u16string& FileName() const { return FFileName; }
    // Reads the file's sound lines; what was not sound is logged once.
    void Load();
    // Writes the file through a protected rewrite when the entries changed; never asks the
    // user anything, and logs a problem once until it changes.
    bool Save();
    bool Modified() const { return FModified; }

private:
    THistory FHistory;
    TDataTableModel FTable{FHistory, nullptr};
    std::u16string FFileName;
    bool FEnabled = true;
    bool FModified = false;
    // A file that exists but could not be read is not written over.
    bool FUnreadable = false;
    std::u16string FSaveProblem;
};

// When a calculation becomes an entry: after the input rested for RestInterval with a
// recordable calculation, or at once when asked.
class THistoryRecorder : public QObject {
    Q_OBJECT
public:
    struct TCalculation {
        QString Expression;
        QString Result;
    };
    // Current: the input and its result when it can be recorded (a result, no message).
    THistoryRecorder(THistoryModel& Model, std::function<std::optional<TCalculation>()> Current,
                     QObject* Parent);

    // The time source of the one-minute rule; the system's clock unless a test sets another.
    std::function<int64_t()> Clock;
    int RestInterval() const { return FRest.interval(); }
    void SetRestInterval(int Milliseconds) { FRest.setInterval(Milliseconds); }

    // The input changed: the rest starts again.
    void InputChanged();
    // Records the current calculation now (copy, result to input, favorite, exit).
    void RecordNow();
    bool Resting() const { return FRest.isActive(); }

private:
    THistoryModel& FModel;
    std::function<std::optional<TCalculation>()> FCurrent;
    QTimer FRest;
};
