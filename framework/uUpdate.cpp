// SPDX-License-Identifier: GPL-3.0-or-later
#include "uUpdate.h"

#include "uDictionary.h"
#include "uDownload.h"
#include "uError.h"
#include "uInputFormat.h"
#include "uLog.h"
#include "uMsg.h"
#include "uQtText.h"
#include "uShellOpen.h"
#include "uVersionInfo.h"
#include "uWorker.h"

#include <QChar>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Caps both the length that IsVersionText accepts and the number of characters that ShownVersion
// keeps.
constexpr int MaxShownVersion = 64;
// The only characters allowed after "+" in a version reply.
constexpr std::u16string_view BuildCharacters =
    u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.-";

// One temporary file serves every check, so a check asked for while another runs starts when
// that one is done. Main thread only.
struct TRequest {
    // When set, failures and an equal version are shown in a box; otherwise failures are only
    // logged and an equal version is not reported.
    bool Interactive;
    // Runs on the main thread after the outcome has been told, also after a failure.
    std::function<void()> Done;
    // The base address, ending with "/", to which the archive name is appended for the download.
    std::u16string WebAddress;
};
// False once the worker's fetch has ended, also when the program stopped it.
std::shared_ptr<std::atomic<bool>> Running;
// Requests that came in while a check ran. They are started one at a time, in order, from the
// follow-up of the check before.
std::deque<TRequest> Waiting;

// Without the blanks and line breaks around it ("1.2\n" ends a file).
std::u16string_view Trimmed(std::u16string_view Text) {
    constexpr std::u16string_view Blanks = u" \t\r\n";
    // Returns the slice from the first to the last character that is not blank: u"  1.2\r\n" gives
    // u"1.2", and all blanks give empty.
    const size_t First = Text.find_first_not_of(Blanks);
    if (First == std::u16string_view::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(Blanks) - First + 1);
}

// One text for both paths: a box with the parameters when Interactive, otherwise the same text
// with the parameters filled in, logged as a warning.
void ReportFailure(bool Interactive, std::u16string_view Reason, std::u16string_view URL) {
    const std::u16string Text = TranslateText(u"%1, can not receive project version from %2!");
    if (Interactive)
        Warning(Text, {Reason, URL});
    else
        MainLogAdd(ReplaceParams(Text, {Reason, URL}), mlWarning);
}

// The comparison and what the user sees, on the main thread, where the message boxes and the
// dictionary live.
void TellOutcome(bool Interactive, const std::u16string& Web, const TWebVersion& Fetched) {
    TellFetchLog(Fetched, Interactive);
    // No text together with a reason means the fetch failed. A text that is no version, or no text
    // without a reason, is reported as not a version number.
    if (!Fetched.Text && !Fetched.Reason.empty())
        return ReportFailure(Interactive, Fetched.Reason, Fetched.URL);
    if (!Fetched.Text || !IsVersionText(*Fetched.Text))
        return ReportFailure(Interactive, TranslateText(u"The reply is not a version number"),
                             Fetched.URL);
    // The text is trimmed before it is compared and shown, so "1.2\n" shows as 1.2.
    const std::u16string_view WebVersion = Trimmed(*Fetched.Text);
    const std::u16string Local(ProductVersion);
    const std::u16string Shown = ShownVersion(WebVersion);
    switch (CompareVersion(WebVersion, Local)) {
    // An older web version warns even when the check is not Interactive.
    case -1:
        Warning(TranslateText(u"You are using newer version " + Local + u" that version " + Shown +
                              u" on the web!"));
        break;
    case 1:
        if (Confirm(TranslateText(u"New version " + Shown + u" is available. Your version is " +
                                  Local + u". Do you want to download it?"),
                    MsgButtons({TMsgButton::Yes, TMsgButton::No})) == TMsgButton::Yes)
            ShellOpen(QString::fromStdU16String(Web + std::u16string(InternalName) + u".zip"));
        break;
    default:
        if (Interactive)
            Information(TranslateText(u"You are using the latest version " + Local + u"."));
        break;
    }
}

void StartNow(TRequest Request) {
    // Each check gets its own flag, so a stopped worker that is still ending cannot clear the flag
    // of a newer check.
    auto Busy = std::make_shared<std::atomic<bool>>(true);
    Running = Busy;
    auto Fetched = std::make_shared<TWebVersion>();
    std::u16string Web = Request.WebAddress;
    StartWorker(
        [Busy, Fetched, Web = std::move(Web),
         FileName = WebVersionFileName()](std::stop_token Stop) {
            *Fetched = FetchWebVersion(Web, FileName, Stop);
            // Set even when the fetch was stopped. StartWorker then drops the follow-up, so
            // Waiting keeps its requests until the next StartCheckForUpdate clears them.
            Busy->store(false);
        },
        [Fetched, Request = std::move(Request)] {
            TellOutcome(Request.Interactive, Request.WebAddress, *Fetched);
            if (Request.Done)
                Request.Done();
            // The next request starts only after this one's outcome and Done, so two checks never
            // share the temporary file at once.
            if (!Waiting.empty()) {
                TRequest Next = std::move(Waiting.front());
                Waiting.pop_front();
                StartNow(std::move(Next));
            }
        });
}

// Only decimal digits and blanks ("4\n" ends a file) make a field a number: the converter
// would also read names, such as "x" for the chart's variable, and whole expressions.
bool PlainNumber(std::u16string_view Field) {
    // Signs, letters and exponents fail: "-1", "x" and "1e3" are not plain numbers.
    return std::ranges::all_of(Field, [](char16_t Char) {
        return (Char >= u'0' && Char <= u'9') || Char == u' ' || Char == u'\t' || Char == u'\r' ||
               Char == u'\n';
    });
}

} // namespace

TVersion ParseVersion(std::u16string_view Text) {
    TVersion Result;
    if (Text == u"N/A")
        return Result;
    const std::array Fields{&Result.Major, &Result.Minor, &Result.Release, &Result.Build};
    constexpr std::array<char16_t, 4> Separators{u'.', u'.', u'.', u'+'};
    size_t Start = 0;
    for (size_t Index = 0; Index < Fields.size(); ++Index) {
        // Without a separator, the field runs to the end of the text, and the later fields are
        // read from an empty rest.
        const size_t End = std::min(Text.find(Separators[Index], Start), Text.size());
        const std::u16string_view Field = Text.substr(Start, End - Start);
        if (!PlainNumber(Field))
            break;
        try {
            *Fields[Index] = static_cast<uint16_t>(StringToInteger(
                Field, TSeparators(), 0, 0, std::numeric_limits<int32_t>::max(), 1, nullptr));
        } catch (const EError&) {
            break;
        }
        // Clamped to the size, so the next substr never starts past the end.
        Start = std::min(End + 1, Text.size());
    }
    return Result;
}

bool IsVersionText(std::u16string_view Text) {
    Text = Trimmed(Text);
    if (Text.empty() || Text.size() > MaxShownVersion)
        return false;
    // Plus is the position of "+", or the size when there is none. A build part must then be
    // non-empty and use only BuildCharacters.
    const size_t Plus = std::min(Text.find(u'+'), Text.size());
    const std::u16string_view Build = Text.substr(std::min(Plus + 1, Text.size()));
    if (Plus < Text.size() &&
        (Build.empty() || Build.find_first_not_of(BuildCharacters) != std::u16string_view::npos))
        return false;
    size_t Fields = 0;
    // The loop reads fields up to Plus: "1.2+x" gives "1" and "2". A fifth field, an empty one
    // ("1..2", "1."), a non-digit or more than ten digits fails.
    for (size_t Start = 0; Start <= Plus; ++Fields) {
        const size_t End = std::min(Text.find(u'.', Start), Plus);
        const std::u16string_view Field = Text.substr(Start, End - Start);
        if (Fields == 4 || Field.empty() || Field.size() > 10 ||
            !std::ranges::all_of(Field, [](char16_t Char) { return Char >= u'0' && Char <= u'9'; }))
            return false;
        // Ten digits fit in 64 bits without overflow, so the sum can be checked against the int32
        // limit: "2147483648" fails.
        uint64_t Value = 0;
        for (const char16_t Digit : Field)
            Value = Value * 10 + static_cast<uint64_t>(Digit - u'0');
        if (Value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        Start = End + 1;
    }
    return true;
}

int CompareVersion(std::u16string_view A, std::u16string_view B) {
    const std::strong_ordering Order = ParseVersion(A) <=> ParseVersion(B);
    return Order > 0 ? 1 : Order < 0 ? -1 : 0;
}

std::u16string ShownVersion(std::u16string_view Text) {
    const QString Whole = ToQString(Text);
    QString Shown;
    int Count = 0;
    // Walks code points, not UTF-16 units, so a character outside the basic plane counts once and
    // is never split.
    for (const char32_t Char : Whole.toUcs4()) {
        if (Count == MaxShownVersion)
            break;
        const QChar::Category Category = QChar::category(Char);
        // Line and paragraph separators count as printable but break the line.
        if (!QChar::isPrint(Char) || Category == QChar::Separator_Line ||
            Category == QChar::Separator_Paragraph)
            continue;
        Shown += QString::fromUcs4(&Char, 1);
        ++Count;
    }
    return Shown.toStdU16String();
}

void StartCheckForUpdate(bool Interactive, std::function<void()> Done) {
    StartCheckForUpdate(Interactive, std::move(Done), Web);
}

void StartCheckForUpdate(bool Interactive, std::function<void()> Done, std::u16string WebAddress) {
    TRequest Request{Interactive, std::move(Done), std::move(WebAddress)};
    // A running check queues the request. Running is null before the first check.
    if (Running && Running->load()) {
        Waiting.push_back(std::move(Request));
        return;
    }
    // Requests left by a check that was stopped belong to a program that was ending.
    Waiting.clear();
    StartNow(std::move(Request));
}
