// SPDX-License-Identifier: GPL-3.0-or-later
// The chess rating library: conversion between game scores and rating differences
// by a fixed table, rating change and performance rating. It knows nothing of
// players or tournaments beyond the numbers it is given.
#include "uLibraries.h"
#include "uNamespace.h"
#include "uVector.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

using TArgs = TArguments;

// Rating differences for the scores 1.00 - k / 100, k = 0 to 50; negated for the
// scores k / 100 below one half.
constexpr std::array<int32_t, 51> EloTable = {
    765, 677, 589, 538, 501, 470, 444, 422, 401, 383, 368, 351, 336, 322, 309, 296, 284,
    273, 262, 251, 240, 230, 220, 211, 202, 193, 184, 175, 166, 158, 149, 141, 133, 125,
    117, 110, 102, 95,  87,  80,  72,  65,  57,  50,  43,  36,  29,  21,  14,  7,   0};

// Halves away from zero, with the range checks of the vector operation.
long double Round(long double X) {
    return VectorToNum(VectorRound(NumToVector(X)));
}

long double Arg(TArgs Args, std::size_t Index) {
    return VectorToNum(Args[Index]);
}

// 0.75 gives 193, 0.25 gives -193; at or beyond the ends (and NaN) +-765.
long double ScoreToEloDif(long double Score) {
    if (!std::isgreater(Score, 0.0L))
        return -EloTable.front();
    if (std::isgreaterequal(Score, 1.0L))
        return EloTable.front();
    // Within (0, 1) the rounded percentage lies from 0 to 100, so the index stays in the table.
    const auto Percent = static_cast<std::size_t>(Round(100 * Score));
    if (Score >= 0.5L)
        return EloTable[100 - Percent];
    return -EloTable[Percent];
}

// The score whose table difference lies closest to Dif; ties go to the smaller score.
// Beyond the table's ends its end entries are the closest, so a huge or infinite
// difference gives 0 or 1 rather than escaping the search; NaN gives 0.
long double EloDifToScore(long double Dif) {
    const long double Limit = EloTable.front();
    const long double Target = std::fmin(std::fmax(Dif, -Limit), Limit);
    long double Best = std::numeric_limits<long double>::infinity();
    long double Result = 0;
    for (int I = 0; I <= 100; ++I) {
        const long double Score = I / 100.0L;
        const long double Distance = std::fabs(ScoreToEloDif(Score) - Target);
        if (std::isless(Distance, Best)) {
            Best = Distance;
            Result = Score;
        }
    }
    return Result;
}

// Ratings first, a score fraction last; the difference is divided among the ratings
// as their sum is: Elo(1900;2100;0.75) is 2096.5.
TVector Elo(TArgs Args) {
    if (Args.empty())
        return {};
    const std::size_t Ratings = Args.size() - 1;
    const long double Dif = ScoreToEloDif(Arg(Args, Ratings));
    if (Ratings == 0)
        return NumToVector(Dif);
    long double Sum = 0;
    for (std::size_t I = 0; I < Ratings; ++I)
        Sum += Arg(Args, I);
    const auto Divisor = static_cast<long double>(Ratings);
    return NumToVector(Dif / Divisor + Sum / Divisor);
}

TVector ArcElo(TArgs Args) {
    long double Sum = 0;
    for (const TVector& Value : Args)
        Sum += VectorToNum(Value);
    return NumToVector(EloDifToScore(Sum));
}

// An even count is a rating change (coefficient; own rating; opponent; result; ...),
// an odd count a performance (own rating; opponent; result; ...), the own rating unused.
TVector EloRating(TArgs Args) {
    const std::size_t Count = Args.size();
    if (Count < 3)
        return {};
    const bool RatingChange = Count % 2 == 0;
    const long double Own = RatingChange ? Arg(Args, 1) : 0;
    // Opponents far below the player count as 300 below.
    const long double Floor = Own - 300;
    long double RatingSum = 0;
    long double ScoreSum = 0;
    std::size_t Games = 0;
    for (std::size_t I = RatingChange ? 2 : 1; I + 1 < Count; I += 2) {
        long double Opponent = Arg(Args, I);
        if (!std::isgreater(Opponent, 0.0L))
            continue;
        if (RatingChange && std::isless(Opponent, Floor))
            Opponent = Floor;
        RatingSum += Opponent;
        ScoreSum += Arg(Args, I + 1);
        ++Games;
    }
    if (Games == 0)
        return {};
    const auto GameCount = static_cast<long double>(Games);
    const long double Average = Round(RatingSum / GameCount);
    if (!RatingChange)
        return NumToVector(Average + ScoreToEloDif(ScoreSum / GameCount));
    const long double Expected = Round(EloDifToScore(Own - Average) * GameCount * 100) / 100;
    return NumToVector(Round(Arg(Args, 0)) * (ScoreSum - Expected));
}

} // namespace

void RegisterEloFunctions() {
    const std::u16string_view Group = u"Chess";
    AddFunction<Elo>(Group, u"Elo",
                     u"Probably Elo difference for result <0..1>. "
                     u"https://en.wikipedia.org/wiki/Elo_rating_system");
    AddFunction<ArcElo>(Group, u"ArcElo",
                        u"Probably result <0..1> for Elo difference. "
                        u"https://en.wikipedia.org/wiki/Elo_rating_system");
    AddFunction<EloRating>(
        Group, u"EloC",
        u"([Coef.]; Your elo; 1st opponent elo; 1st opponent result; 2nd opponent elo; 2nd "
        u"opponent result...)");
    AddFunction<EloRating>(
        Group, u"EloDif",
        u"Return elo difference (Coef.; Your elo; 1st opponent elo; 1st opponent result; "
        u"2nd opponent elo; 2nd opponent result...) "
        u"https://en.wikipedia.org/wiki/Elo_rating_system");
    AddFunction<EloRating>(
        Group, u"EloPerfo",
        u"Return Elo performance (Your elo; 1st opponent elo; 1st opponent result; 2nd "
        u"opponent elo; 2nd opponent result...) "
        u"https://en.wikipedia.org/wiki/Elo_rating_system");
}
