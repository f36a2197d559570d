// SPDX-License-Identifier: GPL-3.0-or-later
#include "uParserMsg.h"

#include "uOutputFormat.h"

#include <utility>

void TParserMessages::Add(uint32_t FileNameIndex, uint32_t Line, uint32_t X0, uint32_t X1,
                          std::u16string Text, TMessageLevel MsgType) {
    // Messages are kept in the order they are added.
    FMessages.push_back({FileNameIndex, Line, X0, X1, std::move(Text), MsgType});
}

std::u16string TParserMessages::ToString(const TRegionalSettings& Regional) const {
    std::u16string Text;
    // The separator goes only between messages: there is no trailing CR LF, and an empty list
    // gives an empty text.
    for (std::size_t I = 0; I < FMessages.size(); ++I) {
        if (I > 0)
            Text += u"\r\n";
        Text += MessageToText(FMessages[I], Regional);
    }
    return Text;
}

std::u16string MessageToText(const TParserMessage& Message, const TRegionalSettings& Regional) {
    // Positions are stored from 0 and shown from 1; 64 bits keep the largest one exact.
    const auto Shown = [&Regional](uint32_t Position) {
        return IntegerToText(int64_t{Position} + 1, 0, ofDisplay, {.Regional = &Regional});
    };
    std::u16string Text = u"[";
    Text += MessageLevelName(Message.MsgType);
    Text += u"] (" + Shown(Message.Line) + u", " + Shown(Message.X0) + u".." + Shown(Message.X1) +
            u"): ";
    Text += Message.Text;
    return Text;
}
