// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionTestSupport.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <cfenv>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

// Within a few units of extended rounding: 7.2 comes out of 20 * (1 - 0.64).
class EloFunctionsTest : public RegisteredFunctionsTest {
protected:
    static void Check(const Call& Row) { RegisteredFunctionsTest::Check(Row, NearRelative); }
};

TEST_F(EloFunctionsTest, ScoreToDifference) {
    const Call Cases[] = {
        {u"Elo", {}, {}},
        {u"Elo", {{0.75}}, {193}},
        {u"Elo", {{0.5}}, {0}},
        {u"Elo", {{0.25}}, {-193}},
        {u"Elo", {{1}}, {765}},
        {u"Elo", {{0}}, {-765}},
        {u"Elo", {{}}, {-765}},
        {u"Elo", {{1.5}}, {765}},
        {u"Elo", {{-0.2}}, {-765}},
        {u"Elo", {{NaN}}, {-765}},
        {u"Elo", {{0.99}}, {677}},
        {u"Elo", {{0.01}}, {-677}},
        // The percentage rounds half away from zero: 12.5 is 13, 62.5 is 63.
        {u"Elo", {{0.125}}, {-322}},
        {u"Elo", {{0.625}}, {95}},
        {u"Elo", {{0.504}}, {0}},
        {u"Elo", {{0.499}}, {0}},
        // Ratings first, the score last; the difference is shared among the ratings.
        {u"Elo", {{2000}, {0.75}}, {2193}},
        {u"Elo", {{1900}, {2100}, {0.5}}, {2000}},
        {u"Elo", {{1900}, {2100}, {0.75}}, {2096.5}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

// The score whose table difference lies closest; ties go to the smaller score.
TEST_F(EloFunctionsTest, DifferenceToScore) {
    const Call Cases[] = {
        {u"ArcElo", {}, {0.5}},
        {u"ArcElo", {{0}}, {0.5}},
        {u"ArcElo", {{193}}, {0.75}},
        {u"ArcElo", {{-193}}, {0.25}},
        {u"ArcElo", {{100}}, {0.64L}},
        {u"ArcElo", {{10000}}, {1}},
        {u"ArcElo", {{-10000}}, {0}},
        {u"ArcElo", {{721}}, {0.99L}},
        {u"ArcElo", {{-721}}, {0}},
        {u"ArcElo", {{100}, {93}}, {0.75}},
        {u"ArcElo", {{NaN}}, {0}},
        // Far beyond the table the end entries stay the closest.
        {u"ArcElo", {{1e10L}}, {1}},
        {u"ArcElo", {{Inf}}, {1}},
        {u"ArcElo", {{-1e10L}}, {0}},
        {u"ArcElo", {{-Inf}}, {0}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

// EloC, EloDif and EloPerfo are one function: an even count is a rating change,
// an odd count a performance.
TEST_F(EloFunctionsTest, RatingChangeAndPerformance) {
    const Call Cases[] = {
        {u"EloC", {{20}, {2000}, {1900}, {1}}, {7.2L}},
        {u"EloC", {{20}, {2000}, {1900}, {0}}, {-12.8L}},
        {u"EloC", {{19.5}, {2000}, {1900}, {1}}, {7.2L}},
        // Opponents more than 300 below count as 300 below.
        {u"EloC", {{20}, {2000}, {1500}, {1}}, {3}},
        {u"EloC", {{20}, {2000}, {1700}, {1}}, {3}},
        {u"EloC", {{20}, {2000}, {1500}, {0}}, {-17}},
        // Expected score 2 x 0.5 against an average of 2000.
        {u"EloC", {{10}, {2000}, {1900}, {1}, {2100}, {0.5}}, {5}},
        // Pairs whose opponent rating is not above 0 are skipped.
        {u"EloC", {{20}, {2000}, {0}, {0}, {1900}, {1}}, {7.2L}},
        {u"EloPerfo", {{2000}, {1900}, {1}, {2100}, {0.5}}, {2193}},
        {u"EloPerfo", {{1234}, {1900}, {0.75}}, {2093}},
        {u"EloPerfo", {{2000}, {-1}, {1}, {1900}, {0.5}}, {1900}},
        // The average opponent is rounded half away from zero: 1900.5 is 1901.
        {u"EloPerfo", {{0}, {1900}, {1}, {1901}, {0}}, {1901}},
        // No performance mode own-rating floor: 1000 stays 1000.
        {u"EloPerfo", {{2000}, {1000}, {0.5}}, {1000}},
    };
    for (const std::u16string_view Function : {u"EloC", u"EloDif", u"EloPerfo"})
        for (const Call& Row : Cases) {
            SCOPED_TRACE(Utf16ToUtf8(Function));
            Check({Function, Row.Args, Row.Expected});
        }
}

TEST_F(EloFunctionsTest, RatingWithoutGamesIsEmpty) {
    const std::vector<TVector> Cases[] = {
        {},
        {{20}},
        {{20}, {2000}},
        {{20}, {2000}, {0}, {1}},
        {{20}, {2000}, {-1900}, {1}, {0}, {0}},
        {{2000}, {0}, {1}},
        {{2000}, {NaN}, {1}},
        {{2000}, {}, {1}},
    };
    for (const std::u16string_view Function : {u"EloC", u"EloDif", u"EloPerfo"})
        for (const std::vector<TVector>& Args : Cases)
            Check({Function, Args, {}});
}

TEST_F(EloFunctionsTest, NaNRaisesNoInvalidOperation) {
    const Call Cases[] = {
        {u"Elo", {{NaN}}, {}},
        {u"Elo", {{NaN}, {0.5}}, {}},
        {u"ArcElo", {{NaN}}, {}},
        {u"EloC", {{20}, {NaN}, {1900}, {1}}, {}},
        {u"EloC", {{20}, {2000}, {1900}, {NaN}}, {}},
        {u"EloPerfo", {{2000}, {NaN}, {1}}, {}},
        {u"EloPerfo", {{2000}, {1900}, {NaN}}, {}},
    };
    for (const Call& Row : Cases) {
        SCOPED_TRACE(Describe(Row.Function, Row.Args));
        std::feclearexcept(FE_ALL_EXCEPT);
        CallFunction(Row.Function, Row.Args);
        EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
    }
}

} // namespace
