// SPDX-License-Identifier: GPL-3.0-or-later
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Exact results: the sign of a zero and the last bit of an extended value count.
class LogicFunctionsTest : public RegisteredFunctionsTest {
protected:
    static void Check(const Call& Row) { RegisteredFunctionsTest::Check(Row, Identical); }
};

TEST_F(LogicFunctionsTest, Constants) {
    const Call Cases[] = {
        {u"false", {}, {0}},
        {u"true", {}, {1}},
        {u"TRUE", {}, {1}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

TEST_F(LogicFunctionsTest, BitwiseFolds) {
    const Call Cases[] = {
        {u"and", {{6}, {3}}, {2}},
        {u"or", {{6}, {3}}, {7}},
        {u"xor", {{6}, {3}}, {5}},
        {u"nor", {{6}, {3}}, {-8}},
        {u"xnor", {{6}, {3}}, {-6}},
        {u"and", {{0}, {0}}, {0}},
        {u"nor", {{0}, {0}}, {-1}},
        {u"xnor", {{0}, {0}}, {-1}},
        // Left to right: ((12 and 10) or 1) and so on.
        {u"and", {{15}, {12}, {6}}, {4}},
        {u"or", {{1}, {2}, {4}}, {7}},
        {u"xor", {{7}, {7}, {7}}, {7}},
        // The complement follows every step: not((not(6 or 3)) or 1) = not(-7).
        {u"nor", {{6}, {3}, {1}}, {6}},
        {u"xnor", {{6}, {3}, {0}}, {5}},
        // Halves round away from zero, except the right operand of xnor (to even).
        {u"and", {{2.5}, {3}}, {3}},
        {u"and", {{-2.5}, {-1}}, {-3}},
        {u"xnor", {{0}, {2.5}}, {-3}},
        {u"xnor", {{0}, {3.5}}, {-5}},
        // The right operand counts by its first element; the left one element by element.
        {u"and", {{7}, {3, 4}}, {3}},
        {u"and", {{7, 5}, {3}}, {3, 1}},
        {u"or", {{}, {3}}, {}},
        {u"or", {{4}, {}}, {4}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

TEST_F(LogicFunctionsTest, Shifts) {
    const Call Cases[] = {
        {u"shl", {{1}, {4}}, {16}},
        {u"shl", {{1}, {2}, {3}}, {32}},
        {u"shr", {{256}, {4}}, {16}},
        {u"shr", {{-1}, {1}}, {9223372036854775807}},
        {u"shl", {{1}, {63}}, {-9223372036854775807.0L - 1}},
        {u"shl", {{1}, {64}}, {0}},
        {u"shr", {{-1}, {64}}, {0}},
        // Each step applies the count rules alone: 32 + 32 places shift out everything.
        {u"shl", {{1}, {32}, {32}}, {0}},
        {u"shr", {{-1}, {32}, {31}}, {1}},
        {u"shl", {{1}, {0}}, {1}},
        {u"shl", {{0}, {5}}, {0}},
        {u"shl", {{1, 2}, {1}}, {2, 4}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

// No argument gives nothing; one argument comes back as it is, neither rounded nor
// complemented.
TEST_F(LogicFunctionsTest, DegenerateArgumentLists) {
    const Call Cases[] = {
        {u"and", {}, {}},
        {u"or", {}, {}},
        {u"nor", {}, {}},
        {u"xor", {}, {}},
        {u"xnor", {}, {}},
        {u"shl", {}, {}},
        {u"shr", {}, {}},
        {u"and", {{7.9}}, {7.9}},
        {u"nor", {{5}}, {5}},
        {u"shl", {{2.5}}, {2.5}},
        {u"xnor", {{-1.5}}, {-1.5}},
        {u"or", {{1, 2}}, {1, 2}},
        {u"xor", {{}}, {}},
    };
    for (const Call& Row : Cases)
        Check(Row);
}

} // namespace
