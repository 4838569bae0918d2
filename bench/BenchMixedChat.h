/*
 * Builds chat entries whose kind, text and time follow from an index, so a benchmark gets the same
 * load on each run. mixed() picks the kind and, for an answer, fills the blocks through prose()
 * and step(). Only the entry ids are random; the numbers in block names come from the index.
 */
#pragma once

// The mixed long chat of `make frames` and the chat benchmarks: questions, events, messages
// (one in 400 failed) and answers of six blocks, prose and tool steps, 20 s apart.
#include "model/chat/ConversationBlock.h"
#include "model/chat/ConversationEntry.h"

#include <QDateTime>
#include <QUuid>

namespace orvane::benchchat {

inline ConversationBlock prose(int i)
{
    return ConversationBlock::make(
        QStringLiteral("md-%1").arg(i), ConversationBlock::Kind::Markdown,
        QStringLiteral("## Step %1\n\nThe *cart* total is computed again from the lines; see `Cart::total` and "
                       "`Cart::lines`. The discount applies once per order, after the tax.\n\n- the lines\n- the "
                       "tax\n- the discount\n\n```cpp\nint total = lines.sum();\n```\n")
            .arg(i));
}

inline ConversationBlock step(int i)
{
    BlockActivity activity;
    activity.toolCallID = QStringLiteral("call-%1").arg(i);
    // Multiples of 3 read and the rest run: 12 reads, 11 runs. No arg() is applied here, so the %@
    // stays in the key as it is.
    activity.verbKey = i % 3 ? QStringLiteral("runs %@") : QStringLiteral("reads %@");
    activity.object = QStringLiteral("src/cart/Cart%1.cpp").arg(i % 40);
    activity.status = BlockActivity::Status::Done;
    return ConversationBlock::make(activity.toolCallID, ConversationBlock::Kind::Activity, QString(), activity);
}

inline ConversationEntry mixed(int i, const QUuid& product, const QUuid& chat, const QDateTime& start)
{
    ConversationEntry e;
    e.id = QUuid::createUuid();
    e.productID = product;
    e.chatID = chat;
    e.at = start.addSecs(i * 20);
    // Indexes 1, 2, 5 and 6 are answers; 7 alternates, so 7 and 23 ask a question while 15 and 31
    // fall through to an answer.
    switch (i % 8) {
    case 0:
    case 4:
        e.kind = ConversationEntry::Kind::User;
        e.text = QStringLiteral("Please look at the cart again: the total is off by the discount, message %1").arg(i);
        // 400 is a multiple of 8, so each such index, 0 included, lands in this case.
        if (i % 400 == 0)
            e.delivery = ConversationEntry::Delivery::Failed;
        break;
    case 3:
        e.kind = ConversationEntry::Kind::Event;
        e.text = QStringLiteral("The work copy is up to date with main (%1)").arg(i);
        e.shown = true;
        break;
    case 7:
        if (i % 16 == 7) {
            e.kind = ConversationEntry::Kind::Question;
            e.text = QStringLiteral("Which total should the cart show, with or without the tax?");
            break;
        }
        [[fallthrough]];
    default: {
        e.kind = ConversationEntry::Kind::Foreman;
        e.text = QStringLiteral("Done with step %1").arg(i);
        for (int b = 0; b < 6; ++b)
            e.blocks.push_back(b % 3 == 0 ? prose(i * 10 + b) : step(i * 10 + b));
        e.turnFinished = true;
        break;
    }
    }
    return e;
}

} // namespace orvane::benchchat
