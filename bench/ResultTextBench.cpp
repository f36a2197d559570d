// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the result text of one value or vector, per output kind and base.
#include "uCalc.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Only Precision and Base are set on an otherwise default TOutput; RegisterOutputKinds starts from
// it and then changes OutputType and the other fields.
TOutput Number(int32_t Precision, uint8_t Base) {
    TOutput Output;
    Output.Precision = Precision;
    Output.Base = Base;
    return Output;
}

void VectorText(benchmark::State& State, std::vector<long double> Values, TOutput Output) {
    for (auto _ : State) {
        // DoNotOptimize keeps the returned text alive, so the compiler cannot drop the conversion
        // as unused work.
        benchmark::DoNotOptimize(VectorToText(Values, Output));
    }
    // Items count elements, not calls: three_elements adds 3 per iteration, which makes its rate
    // per value comparable with the one-element rows.
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}

void ValueText(benchmark::State& State, long double X, TOutput Output) {
    for (auto _ : State) {
        benchmark::DoNotOptimize(ValueToText(Output, X));
    }
    State.SetItemsProcessed(State.iterations());
}

// Registers one benchmark per row for this base, named like "VectorToText/base16/third"; BaseName
// keeps names unique across the three calls.
void RegisterVectors(const char* BaseName, uint8_t Base) {
    struct Row {
        const char* Name;
        std::vector<long double> Values;
        int32_t Precision;
    };
    // The three rows of 0.1 differ only in Precision (0, 1 and 2); every row has one element
    // except three_elements.
    const Row Rows[] = {
        {"small_integer", {42}, 2},
        {"tenth_single", {0.1L}, 0},
        {"tenth_double", {0.1L}, 1},
        {"tenth_extended", {0.1L}, 2},
        {"third", {1.0L / 3}, 2},
        {"123456.789", {123456.789L}, 2},
        {"1e20", {1e20L}, 2},
        {"negative_fraction", {-2.75L}, 2},
        {"three_elements", {1, 2.5L, -3}, 2},
    };
    for (const Row& Row : Rows) {
        const std::string Name = std::string("VectorToText/") + BaseName + "/" + Row.Name;
        benchmark::RegisterBenchmark(Name.c_str(), VectorText, Row.Values,
                                     Number(Row.Precision, Base));
    }
}

void RegisterOutputKinds() {
    TOutput Time = Number(2, 10);
    Time.OutputType = otTime;
    Time.TimeFormat = diHMSD;
    TOutput Roman = Number(2, 10);
    Roman.OutputType = otRomanNumerals;
    TOutput Words = Number(2, 10);
    Words.OutputType = otText;
    // One benchmark per output kind on an ordinary value, then the two cases that produce the
    // longest texts.
    benchmark::RegisterBenchmark("ValueToText/number", ValueText, 123456.789L, Number(2, 10));
    benchmark::RegisterBenchmark("ValueToText/time", ValueText, 3661.5L, Time);
    benchmark::RegisterBenchmark("ValueToText/roman", ValueText, 1994.0L, Roman);
    benchmark::RegisterBenchmark("ValueToText/words", ValueText, 123456.0L, Words);
    // The longest texts: every group of the words, every field of a duration.
    TOutput CzechWords = Words;
    CzechWords.Language = nlCzech;
    TOutput Days = Time;
    Days.TimeFormat = diDHMSD;
    benchmark::RegisterBenchmark("ValueToText/words_longest", ValueText, -9223372036854775807.0L,
                                 CzechWords);
    benchmark::RegisterBenchmark("ValueToText/time_longest", ValueText, -9.2e15L, Days);
}

// Registration runs during static initialization, before main calls benchmark::Initialize; the
// bool only gives the lambda a place to run. The calls run in this order: bases 10, 16 and 2, then
// the output kinds.
const bool Registered = [] {
    RegisterVectors("base10", 10);
    RegisterVectors("base16", 16);
    RegisterVectors("base2", 2);
    RegisterOutputKinds();
    return true;
}();

} // namespace
