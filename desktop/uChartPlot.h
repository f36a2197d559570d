// SPDX-License-Identifier: GPL-3.0-or-later
// The plot of the chart window: one line over two value axes. Qt Charts draws it from a
// module loaded when the first chart opens, so that the program's start does not load Qt
// Charts; this interface is all the window knows of it.
#pragma once

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

struct TChartAxis {
    double Min;
    double Max;
    QString Title;
    // How many ticks (and grid lines) the axis lays out over its range.
    double Ticks;
};

class TChartPlot {
public:
    virtual ~TChartPlot() = default;

    // The chart view: a child of the window the plot was made in, freed with it.
    virtual QWidget& View() = 0;
    virtual void SetPoints(const QList<QPointF>& Points) = 0;
    virtual QList<QPointF> Points() const = 0;
    // Min < Max; the ticks fall on round numbers of the range.
    virtual void SetRange(Qt::Orientation Axis, double Min, double Max) = 0;
    virtual void SetTitle(Qt::Orientation Axis, const QString& Title) = 0;
    virtual TChartAxis Axis(Qt::Orientation Axis) const = 0;
    // The tick labels' decimal separator and digits.
    virtual void SetNumberLocale(const QLocale& Locale) = 0;

    // Between positions in the view and values on the axes.
    virtual QPointF MapToValue(QPointF Position) const = 0;
    virtual QPointF MapToPosition(QPointF Value) const = 0;
    // The rectangle inside the axes, in the view's coordinates.
    virtual QRectF PlotArea() const = 0;
    // A mark on the curve at a value, or none.
    virtual void SetMarker(const std::optional<QPointF>& Value) = 0;
    virtual std::optional<QPointF> Marker() const = 0;

    // The picture as a scalable vector image; false when the file cannot be written.
    virtual bool SaveSvg(const QString& FileName) = 0;
};

// Loads the module on first use and makes a plot in Window; throws EError when the module
// cannot be loaded.
std::unique_ptr<TChartPlot> CreateChartPlot(QWidget& Window);
