// SPDX-License-Identifier: GPL-3.0-or-later
// The function registry: every operator and named function of the expression language
// is an entry here. Filled at start by the function libraries, read-only afterwards.
// Names are resolved without regard to letter case.
#pragma once

#include "uEvaluationContext.h"
#include "uHashTable.h"
#include "uOperation.h"
#include "uVector.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The arguments of a call, in order, read through a list of where each lies: evaluation
// keeps its values wherever their functions made them, not side by side.
class TArguments {
public:
    class TIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TVector;
        using difference_type = std::ptrdiff_t;
        using pointer = const TVector*;
        using reference = const TVector&;
        TIterator() = default;
        explicit TIterator(const TVector* const* At) : FAt(At) {}
        const TVector& operator*() const { return **FAt; }
        const TVector* operator->() const { return *FAt; }
        TIterator& operator++() {
            ++FAt;
            return *this;
        }
        TIterator operator++(int) { return TIterator(FAt++); }
        friend bool operator==(TIterator A, TIterator B) { return A.FAt == B.FAt; }

    private:
        const TVector* const* FAt = nullptr;
    };

    TArguments(const TVector* const* Values, std::size_t Count) : FValues(Values), FCount(Count) {}
    std::size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    const TVector& operator[](std::size_t I) const { return *FValues[I]; }
    const TVector& front() const { return *FValues[0]; }
    // The arguments from the Offset-th on.
    TArguments subspan(std::size_t Offset) const { return {FValues + Offset, FCount - Offset}; }
    TIterator begin() const { return TIterator(FValues); }
    TIterator end() const { return TIterator(FValues + FCount); }

private:
    const TVector* const* FValues;
    std::size_t FCount;
};

// Every handler is given the evaluation's context as its last argument: the angle unit and
// whatever else of the caller's settings a function's value depends on.
using TFunction0 = TVector (*)(const TEvaluationContext& Context);
using TFunction1 = TVector (*)(const TVector& A, const TEvaluationContext& Context);
using TFunction2 = TVector (*)(const TVector& A, const TVector& B,
                               const TEvaluationContext& Context);
using TFunction3 = TVector (*)(const TVector& A, const TVector& B, const TVector& C,
                               const TEvaluationContext& Context);
using TFunctionN = TVector (*)(TArguments Args, const TEvaluationContext& Context);

// The handler form follows ArgCount; -1 is FunctionN.
union THandler {
    TFunction0 Function0;
    TFunction1 Function1;
    TFunction2 Function2;
    TFunction3 Function3;
    TFunctionN FunctionN;
};

// A function's form for arguments of one element each, where it has one: given their
// elements, it returns the element of the one-element value that the handler gives.
// Evaluation calls it for such values, the values of nearly every expression, without
// making vectors. The form of any number of arguments is called with one or more.
// Elements are passed by reference: one passed by value is copied as plain bytes, which
// waits for the floating-point unit's store of it to complete. The form of no arguments
// may decline, where the value would not have one element.
using TScalar0 = bool (*)(long double& Result, const TEvaluationContext& Context);
using TScalar1 = long double (*)(const long double& A, const TEvaluationContext& Context);
using TScalar2 = long double (*)(const long double& A, const long double& B,
                                 const TEvaluationContext& Context);
using TScalarN = long double (*)(const long double* Args, std::size_t Count,
                                 const TEvaluationContext& Context);

// The form follows ArgCount as the handler's does; all null where the function has none.
union TScalarHandler {
    TScalar0 Scalar0;
    TScalar1 Scalar1;
    TScalar2 Scalar2;
    TScalarN ScalarN;
};

// A registry entry; its texts belong to the registry.
struct TFunction {
    std::u16string_view Name;
    std::u16string_view Group;
    int32_t ArgCount; // 0 to 3, or -1 for any number
    THandler Address;
    std::u16string_view Description;
    TScalarHandler Scalar;
    // The operator the entry is, which evaluation computes in place; Call for any other.
    TOperation Operation = TOperation::Call;
};

inline constexpr int32_t FunctionTableCapacity = 10240;

uint32_t FunctionNameHash(std::u16string_view Name);

// Entries keyed by FunctionNameHash: a lookup of a name that shares its key with an
// entry of another name finds nothing. The built-in names fall in distinct slots of a
// table of FunctionTableCapacity, as the listings keep them.
class TFunctionRegistry {
public:
    // Copies the texts. Registering the same name again replaces its entry.
    void Add(std::u16string_view Group, std::u16string_view Name, int32_t ArgCount,
             THandler Handler, std::u16string_view Description, TScalarHandler Scalar = {},
             TOperation Operation = TOperation::Call);
    // As Add, but keeps the texts where they are: literals, which outlive the registry.
    void AddStatic(std::u16string_view Group, std::u16string_view Name, int32_t ArgCount,
                   THandler Handler, std::u16string_view Description, TScalarHandler Scalar = {},
                   TOperation Operation = TOperation::Call);
    // The entry for Name that accepts ArgCount arguments; -1 asks for any entry of that name.
    const TFunction* Find(std::u16string_view Name, int32_t ArgCount) const;
    // The entries as a table of whole records by slot, made on first use: only listings
    // need it, and filling it at start would touch a page of memory per entry.
    THashTable& Table();

private:
    struct TEntry {
        uint32_t Key;
        TFunction Function;
    };
    // Deques never move their elements, so entries and the views of texts stay valid.
    std::deque<TEntry> FEntries;
    std::deque<std::u16string> FTexts;
    // An open-addressed index by key, at most half full: per slot, the key and 1 + the
    // index of the current entry of a name, or 0. A few hundred bytes, where a slot per
    // possible key % FunctionTableCapacity would touch pages of memory at every start.
    struct TIndexSlot {
        uint32_t Key;
        uint16_t Entry;
    };
    std::vector<TIndexSlot> FIndex;
    std::unique_ptr<THashTable> FTable;

    std::u16string_view Keep(std::u16string_view Text);
    // The index slot of Key: its entry's, or the free one where it would go.
    std::size_t IndexSlot(uint32_t Key) const;
    void Grow();
};

// The process-wide table of every entry by slot.
THashTable& FunctionTable();

// Registers an entry of the process-wide registry; its texts are literals and are kept, not
// copied.
void AddStaticFunction(std::u16string_view Group, std::u16string_view Name, int32_t ArgCount,
                       THandler Handler, std::u16string_view Description, TScalarHandler Scalar,
                       TOperation Operation);

namespace NRegistration {

template <typename TPointer>
struct TSignature;
template <typename TResult, typename... TArgs>
struct TSignature<TResult (*)(TArgs...)> {
    // The last argument, or void where there is none.
    using TLast = std::tuple_element_t<sizeof...(TArgs) == 0 ? 0 : sizeof...(TArgs) - 1,
                                       std::tuple<TArgs..., void>>;
    static constexpr bool TakesContext = std::is_same_v<TLast, const TEvaluationContext&>;
};

// Function given the context as a last argument that it does not use.
template <auto Function, typename TPointer = decltype(Function)>
struct TIgnoringContext;
template <auto Function, typename TResult, typename... TArgs>
struct TIgnoringContext<Function, TResult (*)(TArgs...)> {
    static TResult Call(TArgs... Args, const TEvaluationContext&) {
        return Function(std::forward<TArgs>(Args)...);
    }
};

template <auto Function>
constexpr auto WithContext() {
    if constexpr (TSignature<decltype(Function)>::TakesContext)
        return Function;
    else
        return &TIgnoringContext<Function>::Call;
}

} // namespace NRegistration

// The libraries register their functions with literal texts. Handler and Scalar (the form
// for arguments of one element, where the function has one) may take the evaluation's
// context as their last argument or not; the number of arguments follows the handler's.
template <auto Handler, auto Scalar = nullptr>
void AddFunction(std::u16string_view Group, std::u16string_view Name,
                 std::u16string_view Description, TOperation Operation = TOperation::Call) {
    constexpr auto Full = NRegistration::WithContext<Handler>();
    using TFull = std::remove_const_t<decltype(Full)>;
    constexpr bool HasScalar = !std::is_null_pointer_v<decltype(Scalar)>;
    THandler Entry{};
    TScalarHandler Form{};
    int32_t ArgCount = -1;
    if constexpr (std::is_same_v<TFull, TFunction0>) {
        ArgCount = 0;
        Entry.Function0 = Full;
        if constexpr (HasScalar)
            Form.Scalar0 = NRegistration::WithContext<Scalar>();
    } else if constexpr (std::is_same_v<TFull, TFunction1>) {
        ArgCount = 1;
        Entry.Function1 = Full;
        if constexpr (HasScalar)
            Form.Scalar1 = NRegistration::WithContext<Scalar>();
    } else if constexpr (std::is_same_v<TFull, TFunction2>) {
        ArgCount = 2;
        Entry.Function2 = Full;
        if constexpr (HasScalar)
            Form.Scalar2 = NRegistration::WithContext<Scalar>();
    } else if constexpr (std::is_same_v<TFull, TFunction3>) {
        static_assert(!HasScalar, "no scalar form of three arguments");
        ArgCount = 3;
        Entry.Function3 = Full;
    } else {
        static_assert(std::is_same_v<TFull, TFunctionN>, "not a handler");
        Entry.FunctionN = Full;
        if constexpr (HasScalar)
            Form.ScalarN = NRegistration::WithContext<Scalar>();
    }
    AddStaticFunction(Group, Name, ArgCount, Entry, Description, Form, Operation);
}

// An operator: its vector form, and as its scalar form the one every evaluation computes.
template <TOperation Operation, auto Handler>
void AddOperator(std::u16string_view Group, std::u16string_view Name,
                 std::u16string_view Description) {
    AddFunction<Handler, Operate<Operation>>(Group, Name, Description, Operation);
}

// The entry for Name that accepts ArgCount arguments; -1 asks for any entry of that name.
const TFunction* FindFunction(std::u16string_view Name, int32_t ArgCount);
bool FunctionExists(std::u16string_view Name, int32_t ArgCount = -1);
// An unknown name, a count it does not accept or an entry without handler give the empty vector.
TVector CallFunction(std::u16string_view Name, std::span<const TVector> Args,
                     const TEvaluationContext& Context = {});
TVector CallFunction(const TFunction& Function, std::span<const TVector> Args,
                     const TEvaluationContext& Context = {});
// A count the entry does not take gives the empty vector. Inline: evaluation calls it for
// every node.
inline TVector CallFunction(const TFunction& Function, TArguments Args,
                            const TEvaluationContext& Context) {
    // Entries are registered with -1 to 3 arguments only.
    assert(Function.ArgCount >= -1 && Function.ArgCount <= 3);
    if (Function.ArgCount != -1 && Args.size() != static_cast<std::size_t>(Function.ArgCount))
        return {};
    const THandler& Handler = Function.Address;
    switch (Function.ArgCount) {
    case -1:
        return Handler.FunctionN != nullptr ? Handler.FunctionN(Args, Context) : TVector();
    case 0:
        return Handler.Function0 != nullptr ? Handler.Function0(Context) : TVector();
    case 1:
        return Handler.Function1 != nullptr ? Handler.Function1(Args[0], Context) : TVector();
    case 2:
        return Handler.Function2 != nullptr ? Handler.Function2(Args[0], Args[1], Context)
                                            : TVector();
    default:
        return Handler.Function3 != nullptr ? Handler.Function3(Args[0], Args[1], Args[2], Context)
                                            : TVector();
    }
}

// Registers every built-in library in the fixed order; once per process, later calls do nothing.
void RegisterFunctions();
