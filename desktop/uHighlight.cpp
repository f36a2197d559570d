// SPDX-License-Identifier: GPL-3.0-or-later
#include "uHighlight.h"

#include "uColors.h"
#include "uQtText.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Per position of the text, what it is drawn in: the box's default, grey, grey and struck
// out, or the colour of a pair (the pair's index in the table).
constexpr int32_t Plain = -1;
constexpr int32_t Grey = -2;
constexpr int32_t GreyStruck = -3;

// Line breaks as the parser counts them: CR LF, a lone CR and a lone LF each end a line.
// Returns the number of units the break takes at I, 0 when there is none.
std::size_t LineBreakAt(std::u16string_view Text, std::size_t I) {
    if (Text[I] == u'\r')
        return I + 1 < Text.size() && Text[I + 1] == u'\n' ? 2 : 1;
    return Text[I] == u'\n' ? 1 : 0;
}

// The position where each line starts, and after the last one the number of positions.
// A line break is one position.
std::vector<int32_t> LineStarts(std::u16string_view Text) {
    std::vector<int32_t> Starts{0};
    int32_t Position = 0;
    for (std::size_t I = 0; I < Text.size(); ++Position) {
        const std::size_t Break = LineBreakAt(Text, I);
        I += Break == 0 ? 1 : Break;
        if (Break != 0)
            Starts.push_back(Position + 1);
    }
    Starts.push_back(Position);
    return Starts;
}

struct TMark {
    int32_t Start;
    int32_t End;
    int32_t Look;
};

// Marks are applied in the order of their starts and, at one start, in list order; a later
// mark draws over an earlier one. Only a start on an existing position is marked.
std::vector<TMark> ErrorMarks(const std::vector<int32_t>& Starts, const TParserMessages& Messages) {
    const std::size_t LineCount = Starts.size() - 1;
    const int32_t Size = Starts.back();
    std::vector<TMark> Marks;
    for (const TParserMessage& Message : Messages.Messages()) {
        if (Message.Line >= LineCount || Message.X1 <= Message.X0)
            continue;
        const int64_t Start = int64_t{Starts[Message.Line]} + Message.X0;
        const int32_t LineEnd = Message.Line + 1 < LineCount ? Starts[Message.Line + 1] : Size;
        if (Start >= LineEnd)
            continue;
        const int64_t End = std::min<int64_t>(Start + (Message.X1 - Message.X0), Size);
        const bool Unused = Message.Text.find(u"unused chars") != std::u16string::npos;
        Marks.push_back(
            {static_cast<int32_t>(Start), static_cast<int32_t>(End), Unused ? GreyStruck : Grey});
    }
    std::stable_sort(Marks.begin(), Marks.end(),
                     [](const TMark& A, const TMark& B) { return A.Start < B.Start; });
    return Marks;
}

// Paints the marks from the last applied to the first, each position once: a position
// already painted belongs to a later mark. Next[p] leads to the first unpainted position
// from p on, so the cost does not grow with the number of overlapping marks.
void MarkErrors(const std::vector<int32_t>& Starts, const TParserMessages& Messages,
                std::vector<int32_t>& Looks) {
    const std::vector<TMark> Marks = ErrorMarks(Starts, Messages);
    if (Marks.empty())
        return;
    std::vector<int32_t> Next(Looks.size() + 1);
    std::iota(Next.begin(), Next.end(), 0);
    const auto Find = [&Next](int32_t P) {
        int32_t Root = P;
        while (Next[Root] != Root)
            Root = Next[Root];
        while (Next[P] != Root)
            P = std::exchange(Next[P], Root);
        return Root;
    };
    for (auto Mark = Marks.rbegin(); Mark != Marks.rend(); ++Mark) {
        for (int32_t P = Find(Mark->Start); P < Mark->End; P = Find(P)) {
            Looks[P] = Mark->Look;
            Next[P] = P + 1;
        }
    }
}

void ColorBrackets(const TBracketTable& Table, std::vector<int32_t>& Looks) {
    for (int32_t I = 0; I < BracketTableSize && Table[I].PosOpen != 0; ++I) {
        Looks[Table[I].PosOpen - 1] = I;
        if (Table[I].PosClose != 0)
            Looks[Table[I].PosClose - 1] = I;
    }
}

QTextCharFormat GreyFormat(QRgb GrayText, bool Struck) {
    QTextCharFormat Format;
    Format.setForeground(QColor(GrayText));
    Format.setFontStrikeOut(Struck);
    return Format;
}

// The formats of one block's text, as runs of equal look.
QList<QTextLayout::FormatRange> BlockFormats(const std::vector<int32_t>& Looks, int32_t From,
                                             int32_t Length,
                                             const std::vector<QTextCharFormat>& Pairs,
                                             const QTextCharFormat& Grey,
                                             const QTextCharFormat& Struck) {
    QList<QTextLayout::FormatRange> Ranges;
    for (int32_t P = From; P < From + Length;) {
        const int32_t Look = Looks[P];
        int32_t End = P + 1;
        while (End < From + Length && Looks[End] == Look)
            ++End;
        if (Look != Plain) {
            const QTextCharFormat& Format = Look == GreyStruck ? Struck
                                            : Look == ::Grey   ? Grey
                                                               : Pairs[Look];
            Ranges.append({P - From, End - P, Format});
        }
        P = End;
    }
    return Ranges;
}

} // namespace

QRgb SpectrumColor(int32_t H) {
    H %= 1530;
    if (H < 0)
        H += 1530;
    if (H <= 255)
        return qRgb(255, H, 0);
    if (H <= 510)
        return qRgb(510 - H, 255, 0);
    if (H <= 765)
        return qRgb(0, 255, H - 510);
    if (H <= 1020)
        return qRgb(0, 1020 - H, 255);
    if (H <= 1275)
        return qRgb(H - 1020, 0, 255);
    return qRgb(255, 0, 1530 - H);
}

QRgb MixColors(QRgb A, QRgb B) {
    return qRgb((qRed(A) + qRed(B)) / 2, (qGreen(A) + qGreen(B)) / 2, (qBlue(A) + qBlue(B)) / 2);
}

QRgb BracketColor(int32_t I, QRgb WindowText) {
    const int32_t H = ((I / 3) * 255 + I * 510 + (I / 6) * 128) % 1530;
    return MixColors(WindowText, SpectrumColor(H));
}

void FindBracketPairs(std::u16string_view Text, QRgb WindowText, TBracketTable& Table) {
    Table.fill({});
    // Openings past the table are still matched, so that the pairs after them stay right,
    // but they have no entry and are not coloured.
    constexpr int32_t Untabled = -1;
    std::vector<int32_t> Open;
    int32_t Opened = 0;
    int32_t P = 0;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        switch (Text[I]) {
        case u'\n':
            // The LF of a CR LF is part of the break already counted at the CR.
            if (I > 0 && Text[I - 1] == u'\r')
                continue;
            break;
        case u'(':
        case u'[':
        case u'{':
            if (Opened < BracketTableSize) {
                Table[Opened] = {P + 1, 0, BracketColor(Opened, WindowText)};
                Open.push_back(Opened++);
            } else {
                Open.push_back(Untabled);
            }
            break;
        case u')':
        case u']':
        case u'}':
            if (!Open.empty()) {
                if (Open.back() != Untabled)
                    Table[Open.back()].PosClose = P + 1;
                Open.pop_back();
            }
            break;
        default:
            break;
        }
        ++P;
    }
}

void HighlightInput(QTextEdit& Input, const TParserMessages& Messages, bool Errors, bool Brackets) {
    QTextDocument& Document = *Input.document();
    const QString Plain = Document.toPlainText();
    const std::u16string_view Text = View(Plain);
    const std::vector<int32_t> Starts = LineStarts(Text);
    std::vector<int32_t> Looks(Starts.back(), ::Plain);

    const QPalette& Palette = Input.palette();
    const QRgb WindowText = Palette.color(QPalette::Active, QPalette::Text).rgb();
    const QColor Base = Palette.color(QPalette::Active, QPalette::Base);
    // The palette's disabled text is too faint to read (1.8:1 on white): errors are the text
    // greyed only as far as it stays readable on the box, in light and dark palettes alike.
    const QRgb GrayText = GreyedText(QColor(WindowText), Base).rgb();
    if (Errors)
        MarkErrors(Starts, Messages, Looks);
    std::vector<QTextCharFormat> Pairs;
    if (Brackets) {
        TBracketTable Table;
        FindBracketPairs(Text, WindowText, Table);
        ColorBrackets(Table, Looks);
        for (const TBracket& Bracket : Table) {
            if (Bracket.PosOpen == 0)
                break;
            QTextCharFormat Format;
            // The pair's hue, darker or lighter where the box would swallow it.
            Format.setForeground(ReadableOn(QColor(Bracket.Color), Base));
            Format.setFontWeight(QFont::Bold);
            Format.setFontStrikeOut(false);
            Pairs.push_back(Format);
        }
    }

    // The formats live in the blocks' layouts, as a syntax highlighter's do: the text, its
    // undo history and its change notifications stay untouched, and one relayout of the
    // changed blocks repaints the box once.
    const QTextCharFormat GreyPlain = GreyFormat(GrayText, false);
    const QTextCharFormat GreyStruckFormat = GreyFormat(GrayText, true);
    int32_t DirtyFrom = -1;
    int32_t DirtyTo = -1;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next()) {
        const int32_t From = Block.position();
        const int32_t Length = Block.length() - 1;
        QList<QTextLayout::FormatRange> Ranges =
            BlockFormats(Looks, From, Length, Pairs, GreyPlain, GreyStruckFormat);
        QTextLayout& Layout = *Block.layout();
        if (Layout.formats() == Ranges)
            continue;
        // A coloured line keeps its shaped glyphs, so that drawing it (every caret blink)
        // does not shape each coloured run again.
        Layout.setCacheEnabled(!Ranges.isEmpty());
        Layout.setFormats(Ranges);
        if (DirtyFrom < 0)
            DirtyFrom = From;
        DirtyTo = From + Block.length();
    }
    if (DirtyFrom >= 0)
        Document.markContentsDirty(DirtyFrom, DirtyTo - DirtyFrom);
}
