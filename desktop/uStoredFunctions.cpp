// SPDX-License-Identifier: GPL-3.0-or-later
// The entries are made once, from texts the object keeps, and never change afterwards.
#include "uStoredFunctions.h"

TStoredFunctions::TStoredFunctions(const TDefinitions& Definitions) {
    for (const TDefinition* Definition : Definitions.InOrder()) {
        // FTexts is a deque, so adding an element leaves the earlier ones where they are. The
        // function entries can therefore keep pointing into them.
        const TTexts& Texts = FTexts.emplace_back(TTexts{Definition->Name, Definition->Text});
        FFunctions.push_back(TFunction{
            .Name = Texts.Name,
            .Group = StoredGroup,
            .ArgCount =
                Definition->IsFunction ? static_cast<int32_t>(Definition->Parameters.size()) : 0,
            .Address = {},
            .Description = Texts.Description,
            .Scalar = {}});
    }
}

const TFunction* TStoredFunctions::Entry(uint32_t Key) const {
    if (!IsStoredKey(Key)) {
        const auto* Function =
            static_cast<const TFunction*>(FunctionTable().Get(static_cast<int32_t>(Key)));
        // A registry slot whose entry has an empty name counts as empty.
        return Function != nullptr && !Function->Name.empty() ? Function : nullptr;
    }
    // Stored keys begin right after the registry's slots: key FunctionTableCapacity + 2 is the
    // third stored entry.
    const uint32_t Index = Key - FunctionTableCapacity;
    return Index < FFunctions.size() ? &FFunctions[Index] : nullptr;
}

TArrayOfKey TStoredFunctions::AllKeys() const {
    TArrayOfKey Keys = FunctionTable().GetUsedKeyIndexes();
    const TArrayOfKey Stored = StoredKeys();
    Keys.insert(Keys.end(), Stored.begin(), Stored.end());
    return Keys;
}

TArrayOfKey TStoredFunctions::StoredKeys() const {
    TArrayOfKey Keys;
    for (uint32_t Index = 0; Index < FFunctions.size(); ++Index)
        Keys.push_back(FunctionTableCapacity + Index);
    return Keys;
}
