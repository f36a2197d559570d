// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's size at its first start, measured from the fonts and the widgets it has.
#include "uMain.h"
#include "uStatusLine.h"
#include "uToolBar.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

constexpr int DesignClientWidth = 499;
constexpr int DesignClientHeight = 253;
// QLineEdit keeps this much room between its frame and its text on either side.
constexpr int LineEditTextMargin = 2;

// Figures wider than most runs give, so that the line still fits as the input grows.
constexpr TRunFigures WideFigures = {9'999'999, 1'000'000, 9999, 99, 999, 9999};

// Of the screen's work area, the share the window takes at least, as other calculators do.
constexpr int ScreenWidthPercent = 40;
constexpr int ScreenHeightPercent = 45;

// The height a text box needs to show Lines lines of its font without scrolling.
template <typename TBox>
int LinesHeight(const TBox& Box, int Lines) {
    return Lines * Box.fontMetrics().lineSpacing() + 2 * Box.frameWidth() +
           2 * static_cast<int>(std::ceil(Box.document()->documentMargin()));
}

// The width a one-line box needs to show Text whole.
int LineWidth(const QLineEdit& Box, const QString& Text) {
    QStyleOptionFrame Option;
    Option.initFrom(&Box);
    Option.lineWidth = Box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, &Box);
    const QMargins Margins = Box.textMargins() + Box.contentsMargins();
    const QSize Contents(Box.fontMetrics().horizontalAdvance(Text) + 2 * LineEditTextMargin +
                             Margins.left() + Margins.right() +
                             Box.style()->pixelMetric(QStyle::PM_TextCursorWidth),
                         Box.height());
    return Box.style()->sizeFromContents(QStyle::CT_LineEdit, &Option, Contents, &Box).width();
}

// The least number of logical pixels that spans whole device pixels at Ratio: 2 at 1.5, 4 at
// 1.25; 1 at whole ratios, and where no step up to 4 does.
int PixelStep(qreal Ratio) {
    for (int Step = 1; Step <= 4; ++Step) {
        const qreal Device = Step * Ratio;
        if (std::abs(Device - std::round(Device)) < 0.01)
            return Step;
    }
    return 1;
}

int SnapNear(int Value, int Step) {
    return static_cast<int>(std::floor(Value / static_cast<double>(Step) + 0.5)) * Step;
}

int SnapDown(int Value, int Step) {
    return static_cast<int>(std::floor(Value / static_cast<double>(Step))) * Step;
}

} // namespace

QRect TfMain::OnDevicePixels(const QRect& Box, bool KeepHeight) const {
    const int Step = PixelStep(devicePixelRatio());
    if (Step == 1)
        return Box;
    const QPoint Offset = centralWidget()->mapTo(this, QPoint(0, 0));
    const int Left = SnapNear(Box.x() + Offset.x(), Step);
    const int Right = SnapNear(Box.x() + Box.width() + Offset.x(), Step);
    const int Bottom = SnapNear(Box.y() + Box.height() + Offset.y(), Step);
    const int Top =
        KeepHeight ? SnapDown(Bottom - Box.height(), Step) : SnapNear(Box.y() + Offset.y(), Step);
    return {Left - Offset.x(), Top - Offset.y(), Right - Left, Bottom - Top};
}

QSize TfMain::FirstStartSize() const {
    const QSize ToolBar = ToolBarRowSize(*PanelTool);
    const QString Status =
        QString::fromStdU16String(StatusLineText(WideFigures, {.Regional = &FOutput.Regional}));
    const QSize Screen = screen()->availableGeometry().size();
    int Width = std::max({DesignClientWidth, menuBar()->sizeHint().width(), ToolBar.width(),
                          EditStatus->x() + LineWidth(*EditStatus, Status) + EditResult->x(),
                          Screen.width() * ScreenWidthPercent / 100});
    Width = std::min(Width, Screen.width());

    // FormResize gives the input and the errors box the same height, less one row of the tool
    // bar for the errors: three lines of input and two of messages at least.
    const int ToolRow = ToolBar.isEmpty() ? PanelTool->height() : ToolBar.height();
    const int Half = std::max(LinesHeight(*Input, 3), LinesHeight(*EditErrors, 2) + ToolRow);
    const int Client = std::max(DesignClientHeight, 2 * Half + 16 + EditStatus->height() + 8 +
                                                        EditResult->height() + 8);
    const int Menu = menuBar()->hasHeightForWidth() ? menuBar()->heightForWidth(Width)
                                                    : menuBar()->sizeHint().height();
    const int Height = std::max(Client + Menu, Screen.height() * ScreenHeightPercent / 100);
    // Whole device pixels, so that the last button of the tool bar is not cut at the edge.
    const int Step = PixelStep(devicePixelRatio());
    return {std::min((Width + Step - 1) / Step * Step, Screen.width()),
            std::min(Height, Screen.height())};
}
