/*
 * Builds, updates, filters and stores the blocks of an agent's answer. Blocks are matched by id
 * when a turn updates them, and isWorthShowing holds the one rule by which dropEmpty selects.
 * Reading and writing carry what could not be held through `unread`.
 */
#include "model/chat/ConversationBlock.h"

namespace orvane {

namespace {
using json::key;
} // namespace

ConversationBlock ConversationBlock::make(QString id, Kind kind, QString text, std::optional<BlockActivity> activity)
{
    ConversationBlock block;
    block.id = std::move(id);
    block.kind = kind;
    block.text = std::move(text);
    block.activity = std::move(activity);
    return block;
}

void ConversationBlock::upsert(std::vector<ConversationBlock>& blocks, ConversationBlock block)
{
    for (ConversationBlock& existing : blocks) {
        // The whole block is replaced, not merged: a caller that wants to keep the old artifacts
        // or unread values must put them into the new block.
        if (existing.id == block.id) {
            existing = std::move(block);
            return;
        }
    }
    blocks.push_back(std::move(block));
}

bool ConversationBlock::isWorthShowing() const
{
    // There is no default case, so a compiler can warn when a new kind is not handled.
    switch (kind) {
    case Kind::Markdown:
    case Kind::Error:
        return !text.isBlank();
    case Kind::Activity:
    case Kind::Consult:
        return activity.has_value();
    case Kind::File:
    case Kind::Gallery:
        return !artifacts.empty();
    case Kind::Unknown:
        return true;
    }
    return true;
}

std::vector<ConversationBlock> ConversationBlock::dropEmpty(const std::vector<ConversationBlock>& blocks)
{
    std::vector<ConversationBlock> kept;
    // The input size is the upper bound, so the list does not reallocate while it fills.
    kept.reserve(blocks.size());
    for (const ConversationBlock& block : blocks) {
        if (block.isWorthShowing())
            kept.push_back(block);
    }
    return kept;
}

std::expected<ConversationBlock, json::DecodeError> ConversationBlock::fromJson(const QJsonValue& value)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    ConversationBlock b;
    if (auto id = r.lenientOptional<QString>(key("id")))
        b.id = std::move(*id);
    else
        b.id = json::uuidText(QUuid::createUuid());
    b.kind = r.lenient<Kind>(key("kind"), Kind::Unknown);
    b.text = r.lenient<QString>(key("text"));
    b.activity = r.lenientOptional<BlockActivity>(key("activity"));
    b.artifacts = r.keptList<ArtifactRef>(key("artifacts"));
    b.unread = r.unread();
    return b;
}

QJsonObject ConversationBlock::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(key("id"), id)
                        .set(key("kind"), kind)
                        .set(key("text"), text.toString())
                        .set(key("activity"), activity)
                        .set(key("artifacts"), artifacts);
    return unread->restore(o);
}

} // namespace orvane
