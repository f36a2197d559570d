// SPDX-License-Identifier: GPL-3.0-or-later
// The favorites at scale: a paste of 10,000 rows into the shown window (parsing, appending,
// the grid's update and repaint), and the settings file written and read again with them.
// A paste of 10 MB shows the cost of the row limit. The times are wall times on the
// offscreen platform.
#include "../tests/CalculatorStandIn.h"
#include "uDIniFile.h"
#include "uFavorites.h"
#include "ufTableForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

TParamDataModel FavoritesModel(FavoriteOptions);

constexpr int Rows = 10000;

QString FavoriteRows(int Count) {
    QString Text;
    for (int Row = 0; Row < Count; ++Row)
        Text +=
            QStringLiteral("Favorite %1\tsin(%1)*%1+sqrt(%1)\t2024-01-31 08:05:09\r\n").arg(Row);
    return Text;
}

// 10 MB of lines of 48 characters, tabs and control codes among them: the rows beyond the
// model's limit are not taken.
QString TenMegabytes() {
    QString Line;
    for (int Code = 1; Line.size() < 48; ++Code)
        Line += Code % 7 == 0 ? QChar(u'\t') : QChar(Code % 13 == 0 ? 0x7f : 0x20 + Code);
    Line += u'\n';
    return Line.repeated(10 * 1024 * 1024 / Line.size());
}

// Sorted: the grid orders the new rows among the old ones as well.
void Paste(benchmark::State& State, bool Sorted, const QString& Text, int Expected) {
    TCalculatorStandIn Calculator;
    TfTableForm Form(FavoritesModel, QStringLiteral("Favorites"), false, Calculator, nullptr);
    if (Sorted)
        Form.findChild<QTableView*>(QStringLiteral("DViewTable"))
            ->sortByColumn(foText, Qt::DescendingOrder);
    Form.show();
    QAction& Paste = *Form.findChild<QAction*>(QStringLiteral("Paste1"));
    QGuiApplication::clipboard()->setText(Text);
    for (auto _ : State) {
        State.PauseTiming();
        FavoritesModel.SetRowCount(0);
        Form.Refresh();
        QApplication::processEvents();
        State.ResumeTiming();
        Paste.trigger();
        QApplication::processEvents();
    }
    if (FavoritesModel.RowCount() != Expected)
        State.SkipWithError("the rows did not arrive");
}

void BM_PasteFavorites10000(benchmark::State& State) {
    Paste(State, false, FavoriteRows(Rows), Rows);
}
BENCHMARK(BM_PasteFavorites10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteFavorites10000Sorted(benchmark::State& State) {
    Paste(State, true, FavoriteRows(Rows), Rows);
}
BENCHMARK(BM_PasteFavorites10000Sorted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteTenMegabytes(benchmark::State& State) {
    Paste(State, false, TenMegabytes(), MaxDataModelRows);
}
BENCHMARK(BM_PasteTenMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void FillFavorites() {
    FavoritesModel.SetRowCount(0);
    for (const QString& Line : FavoriteRows(Rows).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        FavoritesModel.AddRow(Line);
}

// One changed favorite per save, so that every save writes the file.
void BM_SaveFavorites10000(benchmark::State& State) {
    QTemporaryDir Folder;
    TDIniFile Ini(Folder.filePath(QStringLiteral("Tallix.ini")).toStdU16String());
    FillFavorites();
    int Change = 0;
    for (auto _ : State) {
        FavoritesModel.SetCell(0, foName, QString::number(++Change));
        FavoritesModel.Serialize(Ini, u"Favorites", true);
        if (!Ini.SaveToFile())
            State.SkipWithError("the file was not written");
    }
}
BENCHMARK(BM_SaveFavorites10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFavorites10000(benchmark::State& State) {
    QTemporaryDir Folder;
    const std::u16string Name = Folder.filePath(QStringLiteral("Tallix.ini")).toStdU16String();
    FillFavorites();
    {
        TDIniFile Ini(Name);
        FavoritesModel.Serialize(Ini, u"Favorites", true);
    }
    for (auto _ : State) {
        TDIniFile Ini(Name);
        FavoritesModel.Serialize(Ini, u"Favorites", false);
    }
    if (FavoritesModel.RowCount() != Rows)
        State.SkipWithError("the rows were not read");
}
BENCHMARK(BM_ReadFavorites10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
