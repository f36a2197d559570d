// SPDX-License-Identifier: GPL-3.0-or-later
#include "uGoniometricFunctions.h"
#include "uMathFunctions.h"
#include "uNamespace.h"
#include "uUnicode.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The expected keys follow key = key * 31 + character, starting from 0, with a to z raised to
// upper case. For "Sin": 83, then 83 * 31 + 73 = 2646, then 2646 * 31 + 78 = 82104. The empty name
// keeps the start value 0.
TEST(RegistryTest, NameHash) {
    struct Case {
        std::u16string_view Name;
        uint32_t Key;
    };
    const Case Cases[] = {
        {u"x", 88},
        {u"X", 88},
        {u"C", 67},
        {u"Sin", 82104},
        {u"SIN", 82104},
        {u"", 0},
        // Only a to z are folded: the keys of "é" and "É" differ.
        {u"\u00E9", 0xE9},
        {u"\u00C9", 0xC9},
        // Long names overflow 32 bits: the key is taken modulo 2^32.
        {u"GreaterOrEqual", 855996919u},
    };
    for (const Case& Row : Cases) {
        // Labels any failure with the name as UTF-8, so the failing row can be told apart.
        SCOPED_TRACE(Utf16ToUtf8(Row.Name));
        EXPECT_EQ(FunctionNameHash(Row.Name), Row.Key);
    }
}

// Handlers for each fixed arity and for any count. Each returns its arguments' numbers, so a test
// can see which arguments reached the handler and in what order.
TVector Zero(const TEvaluationContext&) {
    return {0};
}
TVector First(const TVector& A, const TEvaluationContext&) {
    return A;
}
TVector Pair(const TVector& A, const TVector& B, const TEvaluationContext&) {
    return {VectorToNum(A), VectorToNum(B)};
}
TVector Triple(const TVector& A, const TVector& B, const TVector& C, const TEvaluationContext&) {
    return {VectorToNum(A), VectorToNum(B), VectorToNum(C)};
}
// Returns the number of arguments, not of elements, so an empty vector argument still counts.
TVector Count(TArguments Args, const TEvaluationContext&) {
    return {static_cast<long double>(Args.size())};
}

// A registry of its own, so the process-wide one keeps exactly the built-in entries.
class RegistryFixture : public ::testing::Test {
protected:
    TFunctionRegistry Registry;

    // Arity -1 accepts any number of arguments, and "empty" has no handler to call. "AB" has the
    // same key as "B#": 65 * 31 + 66 = 2081 and 66 * 31 + 35 = 2081. A lookup must therefore
    // compare the stored names, not the keys alone.
    void SetUp() override {
        Registry.Add(u"Test", u"zero", 0, THandler{.Function0 = Zero}, u"");
        Registry.Add(u"Test", u"first", 1, THandler{.Function1 = First}, u"");
        Registry.Add(u"Test", u"Pair", 2, THandler{.Function2 = Pair}, u"");
        Registry.Add(u"Test", u"triple", 3, THandler{.Function3 = Triple}, u"");
        Registry.Add(u"Test", u"count", -1, THandler{.FunctionN = Count}, u"");
        Registry.Add(u"Test", u"empty", 1, THandler{.Function1 = nullptr}, u"");
        Registry.Add(u"Test", u"AB", 2, THandler{.Function2 = Pair}, u"");
    }
};

// A count of -1 in Find accepts an entry whatever its arity. Any other count must equal the
// entry's arity, unless the entry takes any number.
TEST_F(RegistryFixture, FindsByNameAndAcceptedCount) {
    struct Case {
        std::u16string_view Name;
        int32_t ArgCount;
        std::u16string_view Found; // empty: nothing found
    };
    const Case Cases[] = {
        {u"pair", 2, u"Pair"},
        {u"PAIR", 2, u"Pair"},
        {u"PaIr", -1, u"Pair"},
        {u"pair", 1, u""},
        {u"pair", 3, u""},
        {u"zero", 0, u"zero"},
        {u"zero", 1, u""},
        // Any number of arguments includes none.
        {u"count", 0, u"count"},
        {u"count", 3, u"count"},
        {u"Count", -1, u"count"},
        {u"unknown", -1, u""},
        {u"", -1, u""},
        {u"", 0, u""},
        // "B#" shares the key 2081 of "AB"; the stored name tells them apart.
        {u"B#", 2, u""},
        {u"ab", 2, u"AB"},
        // Key 88 + 10240 falls in the slot of "x" but is not its key.
        {u"\u014D\u0005", -1, u""},
    };
    // Fills the slot of key 88, so the last row reaches an occupied slot. 0x14D is 333, and 333 *
    // 31 + 5 = 10328 = 88 + 10240.
    Registry.Add(u"Test", u"x", 0, THandler{.Function0 = Zero}, u"");
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name) + " " + std::to_string(Row.ArgCount));
        const TFunction* Function = Registry.Find(Row.Name, Row.ArgCount);
        // Comparing names rather than pointers also checks that the entry found keeps the case it
        // was added with.
        EXPECT_EQ(Function != nullptr ? Function->Name : u"", Row.Found);
    }
}

// The caller's strings are overwritten and then destroyed at the end of the block. The expected
// texts below can only come from storage the registry holds.
TEST_F(RegistryFixture, KeepsItsOwnCopyOfTheTexts) {
    {
        std::u16string Name = u"copied";
        std::u16string Group = u"Group of copies";
        std::u16string Description = u"(A) https://example.org/wiki/Copy";
        Registry.Add(Group, Name, 1, THandler{.Function1 = First}, Description);
        Name.assign(Name.size(), u'?');
        Group.assign(Group.size(), u'?');
        Description.assign(Description.size(), u'?');
    }
    const TFunction* Function = Registry.Find(u"COPIED", 1);
    ASSERT_NE(Function, nullptr);
    EXPECT_EQ(Function->Name, u"copied");
    EXPECT_EQ(Function->Group, u"Group of copies");
    EXPECT_EQ(Function->ArgCount, 1);
    EXPECT_EQ(Function->Description, u"(A) https://example.org/wiki/Copy");
}

TEST_F(RegistryFixture, CallsEachHandlerFormWithItsArguments) {
    struct Case {
        std::u16string_view Name;
        std::vector<TVector> Args;
        TVector Expected;
    };
    const Case Cases[] = {
        {u"zero", {}, {0}},
        {u"first", {{7, 8}}, {7, 8}},
        {u"pair", {{1}, {2}}, {1, 2}},
        {u"triple", {{1}, {2}, {3}}, {1, 2, 3}},
        {u"count", {}, {0}},
        {u"count", {{1}, {}, {3}, {4}}, {4}},
        // A count the entry does not accept, or no handler: the empty vector.
        {u"pair", {{1}}, {}},
        {u"pair", {{1}, {2}, {3}}, {}},
        {u"zero", {{1}}, {}},
        {u"empty", {{1}}, {}},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name) + " with " + std::to_string(Row.Args.size()));
        // Lookup with -1 returns the entry whatever the count. CallFunction must then check the
        // count itself and give the empty vector on a mismatch or a missing handler.
        const TFunction* Function = Registry.Find(Row.Name, -1);
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(CallFunction(*Function, Row.Args), Row.Expected);
    }
}

class BuiltInRegistryTest : public ::testing::Test {
protected:
    // Registers the built-in functions into the process-wide table before the suite's first test.
    // RegistersOnlyOnce shows that a second call leaves the table as it was.
    static void SetUpTestSuite() { RegisterFunctions(); }
};

TEST_F(BuiltInRegistryTest, ResolvesNamesWithoutRegardToCase) {
    const std::vector<TVector> Args = {{1}, {2}};
    for (const std::u16string_view Name : {u"PLUS", u"plus", u"Plus", u"pLuS"}) {
        SCOPED_TRACE(Utf16ToUtf8(Name));
        const TFunction* Function = FindFunction(Name, 2);
        ASSERT_NE(Function, nullptr);
        EXPECT_EQ(Function->Name, u"plus");
        // The call by name goes through the same case-blind lookup, and 1 + 2 gives the
        // one-element vector 3.
        EXPECT_EQ(CallFunction(Name, Args), TVector({3}));
    }
}

TEST_F(BuiltInRegistryTest, UnknownNamesAndRefusedCountsGiveTheEmptyVector) {
    struct Case {
        std::u16string_view Name;
        std::vector<TVector> Args;
        bool Exists;
    };
    const Case Cases[] = {
        {u"round", {{2.5}}, true}, {u"round", {{1}, {2}}, false},
        {u"round", {}, false},     {u"NoSuchName", {{1}}, false},
        {u"", {}, false},
    };
    for (const Case& Row : Cases) {
        SCOPED_TRACE(Utf16ToUtf8(Row.Name) + " with " + std::to_string(Row.Args.size()));
        // The count passed is the number of arguments in the row, so "round" is found only with
        // exactly one.
        EXPECT_EQ(FunctionExists(Row.Name, static_cast<int32_t>(Row.Args.size())), Row.Exists);
        if (!Row.Exists) {
            EXPECT_TRUE(CallFunction(Row.Name, Row.Args).empty());
        }
    }
    // Without a count, the name alone in upper case is enough to find the entry.
    EXPECT_TRUE(FunctionExists(u"ROUND"));
}

// Evaluation calls the form for one-element values in place of the vector form: both must
// give the same element, bit for bit, and raise the same float flags, in every angle unit.
TEST_F(BuiltInRegistryTest, ScalarFormsGiveWhatTheVectorFormsGive) {
    constexpr long double Infinity = std::numeric_limits<long double>::infinity();
    const long double Values[] = {0,
                                  -0.0L,
                                  1,
                                  -1,
                                  2.5L,
                                  -7,
                                  0.5L,
                                  1e-4000L,
                                  1e4000L,
                                  1e30,
                                  Infinity,
                                  -Infinity,
                                  std::numeric_limits<long double>::quiet_NaN()};
    // Two NaNs count as the same whatever their bits; any other pair must match in its first 10
    // bytes. Comparing with == instead would take -0 for 0 and would fail on NaN.
    const auto Same = [](const TVector& Expected, long double Got) {
        return Expected.size() == 1 && (std::memcmp(Expected.data(), &Got, 10) == 0 ||
                                        (std::isnan(Expected[0]) && std::isnan(Got)));
    };
    int Checked = 0;
    for (const TGoniometricFormat Unit : {gfRad, gfDeg}) {
        const TEvaluationContext Context{.AngleUnit = Unit};
        // Walks the occupied slots of the built-in table. Each slot holds a TFunction, so the
        // untyped pointer from Get is cast back.
        for (const uint32_t Index : FunctionTable().GetUsedKeyIndexes()) {
            const auto& Function =
                *static_cast<const TFunction*>(FunctionTable().Get(static_cast<int32_t>(Index)));
            const TScalarHandler& Scalar = Function.Scalar;
            // The forms of one and of any number of arguments take 1 to 3 of the values.
            const int Arity = Function.ArgCount == -1 ? 3 : Function.ArgCount;
            // An entry without Scalar1 is skipped whatever its arity, so only entries with that
            // form filled in are checked.
            if (Scalar.Scalar1 == nullptr)
                continue;
            // For any-count entries Count runs from 1 to 3; for the rest it is their arity alone.
            // Even entries of one argument or none loop over every pair A, B: 13 * 13 calls per
            // count and unit.
            for (int Count = Function.ArgCount == -1 ? 1 : Arity; Count <= Arity; ++Count)
                for (const long double A : Values)
                    for (const long double B : Values) {
                        // The third value repeats A, so a call of three arguments still uses only
                        // values from the list.
                        const long double Args[] = {A, B, A};
                        std::vector<TVector> Vectors;
                        for (int I = 0; I < Count; ++I)
                            Vectors.push_back({Args[I]});
                        // Flags are cleared before each form, so the flags of each form are
                        // measured alone and then compared.
                        std::feclearexcept(FE_ALL_EXCEPT);
                        const TVector Expected = CallFunction(Function, Vectors, Context);
                        const int ExpectedFlags = std::fetestexcept(FE_ALL_EXCEPT);
                        std::feclearexcept(FE_ALL_EXCEPT);
                        long double Got = 0;
                        switch (Function.ArgCount) {
                        case 0:
                            // The form of no arguments reports success as its result and writes
                            // the value through Got.
                            ASSERT_TRUE(Scalar.Scalar0(Got, Context));
                            break;
                        case 1:
                            Got = Scalar.Scalar1(A, Context);
                            break;
                        case 2:
                            Got = Scalar.Scalar2(A, B, Context);
                            break;
                        default:
                            Got = Scalar.ScalarN(Args, static_cast<std::size_t>(Count), Context);
                            break;
                        }
                        const auto Where = [&] {
                            return Utf16ToUtf8(Function.Name) + "(" + std::to_string(A) + "; " +
                                   std::to_string(B) + ") of " + std::to_string(Count);
                        };
                        EXPECT_PRED2(Same, Expected, Got) << Where();
                        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), ExpectedFlags) << Where();
                        ++Checked;
                    }
        }
    }
    // Leaves no flag raised for the tests that follow.
    std::feclearexcept(FE_ALL_EXCEPT);
    // The arithmetic operators, the functions of one argument, min and max, in two units.
    EXPECT_GT(Checked, 2 * 20 * 13 * 13);
}

TEST_F(BuiltInRegistryTest, RegistersOnlyOnce) {
    // Taken before the second registration, so any added entry, newly filled slot or grown table
    // would show.
    const int32_t Count = FunctionTable().Count();
    const std::size_t Used = FunctionTable().GetUsedKeyIndexes().size();
    RegisterFunctions();
    EXPECT_EQ(FunctionTable().Count(), Count);
    EXPECT_EQ(FunctionTable().GetUsedKeyIndexes().size(), Used);
    // The table keeps the capacity it was made with.
    EXPECT_EQ(FunctionTable().Capacity(), FunctionTableCapacity);
}

} // namespace

namespace {

// The table of whole records is made on first use and follows later registrations.
TEST(RegistryTest, TableHoldsEveryEntryBeforeAndAfterItIsMade) {
    // A local registry, so the built-in table is left untouched.
    TFunctionRegistry Registry;
    Registry.Add(u"Test", u"one", 0, THandler{.Function0 = nullptr}, u"");
    // Count is read after each Add, so the table of whole records must take in entries added after
    // it was first made.
    EXPECT_EQ(Registry.Table().Count(), 1);
    Registry.Add(u"Test", u"two", 1, THandler{.Function1 = nullptr}, u"");
    EXPECT_EQ(Registry.Table().Count(), 2);
    const auto* Two =
        static_cast<const TFunction*>(Registry.Table().Find(FunctionNameHash(u"two")));
    ASSERT_NE(Two, nullptr);
    EXPECT_EQ(Two->ArgCount, 1);
    // Registry.Find folds case, so "ONE" reaches the entry stored as "one".
    ASSERT_NE(Registry.Find(u"ONE", 0), nullptr);
    EXPECT_EQ(Registry.Find(u"ONE", 0)->Name, u"one");
}

} // namespace
