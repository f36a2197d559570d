// SPDX-License-Identifier: GPL-3.0-or-later
// The list of messages that the lexer and the grammar record while reading a text.
#pragma once

#include "uOutputFormat.h"
#include "uTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct TParserMessage {
    uint32_t FileNameIndex;
    uint32_t Line;
    uint32_t X0;
    uint32_t X1; // exclusive
    std::u16string Text;
    TMessageLevel MsgType;
};

class TParserMessages {
public:
    void Add(uint32_t FileNameIndex, uint32_t Line, uint32_t X0, uint32_t X1, std::u16string Text,
             TMessageLevel MsgType);
    void Clear() { FMessages.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FMessages.size()); }
    const std::vector<TParserMessage>& Messages() const { return FMessages; }
    // One line per message, "[Error] (1, 3..5): text", joined by CR LF.
    std::u16string ToString(const TRegionalSettings& Regional = PlainRegional()) const;

private:
    std::vector<TParserMessage> FMessages;
};

// "[Error] (1, 3..5): Undeclared identifier 'x1'"; the positions are grouped as Regional
// groups digits ("1,000" from 1000 on).
std::u16string MessageToText(const TParserMessage& Message,
                             const TRegionalSettings& Regional = PlainRegional());
