#pragma once

#include "model/chat/ConversationEntry.h"

#include <QString>
#include <QUuid>

namespace orvane::findtest {

inline ConversationEntry entry(ConversationEntry::Kind kind, const QString& text,
                               std::vector<ConversationBlock> blocks = {})
{
    ConversationEntry e;
    e.id = QUuid::createUuid();
    e.productID = QUuid::createUuid();
    e.kind = kind;
    e.text = text;
    e.blocks = std::move(blocks);
    return e;
}

inline ConversationBlock block(const QString& id, ConversationBlock::Kind kind, const QString& text,
                               std::optional<QString> detail = std::nullopt)
{
    ConversationBlock b;
    b.id = id;
    b.kind = kind;
    b.text = text;
    if (kind == ConversationBlock::Kind::Consult || kind == ConversationBlock::Kind::Activity || detail) {
        b.activity = BlockActivity{};
        b.activity->detail = detail;
    }
    return b;
}

// Markdown as shown, for tests: bold and code markers vanish.
inline QString stripMarkup(const QString& markdown)
{
    QString shown = markdown;
    shown.remove(QStringLiteral("**"));
    shown.remove(u'`');
    return shown;
}

} // namespace orvane::findtest
