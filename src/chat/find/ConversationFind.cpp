#include "chat/find/ConversationFind.h"

#include "chat/find/DisplayedTextMemo.h"
#include "chat/find/EntryPlacesMemo.h"

#include <QStringList>

namespace orvane {
namespace {

using Kind = ConversationEntry::Kind;
using BlockKind = ConversationBlock::Kind;

void addRanges(std::vector<FindPlace>& out, const QUuid& entryID, const std::optional<QString>& blockID,
               const QString& text, const QString& query, bool opensBlock, bool inProse)
{
    const qsizetype count = TextOccurrences::count(text, query);
    for (qsizetype n = 0; n < count; ++n)
        out.push_back({entryID, blockID, FindPlace::Mark::range(int(n)), 1, opensBlock, inProse});
}

void addWhole(std::vector<FindPlace>& out, const QUuid& entryID, const std::optional<QString>& blockID,
              const QString& text, const QString& query, bool opensBlock)
{
    const qsizetype count = TextOccurrences::count(text, query);
    if (count > 0)
        out.push_back({entryID, blockID, FindPlace::Mark::whole(), int(count), opensBlock, false});
}

} // namespace

std::vector<TextRange> ConversationFind::ranges(const QString& text, const QString& query)
{
    return TextOccurrences::ranges(text, query);
}

QString ConversationFind::findText(const ConversationEntry& entry)
{
    if (!entry.decision)
        return entry.text;
    QStringList lines{entry.decision->headline};
    if (entry.decision->situation && !entry.decision->situation->isEmpty())
        lines << *entry.decision->situation;
    for (const auto& item : entry.decision->items)
        lines << item.question;
    return lines.join(u'\n');
}

std::vector<FindPlace> ConversationFind::blockPlaces(const ConversationBlock& block, const QUuid& entryID,
                                                     const QString& query, DisplayedTextMemo& displayed)
{
    std::vector<FindPlace> out;
    if (query.isEmpty())
        return out;
    switch (block.kind) {
    case BlockKind::Markdown:
        addRanges(out, entryID, block.id, displayed.displayed(block.text), query, false, true);
        break;
    case BlockKind::Consult:
        addWhole(out, entryID, block.id,
                 displayed.displayedText(block.text, block.activity ? block.activity->detail : std::nullopt), query,
                 true);
        break;
    case BlockKind::Error:
        addRanges(out, entryID, block.id, block.text, query, false, false);
        break;
    case BlockKind::Unknown:
        addRanges(out, entryID, block.id, block.text, query, true, false);
        break;
    case BlockKind::Activity:
    case BlockKind::File:
    case BlockKind::Gallery:
        break;
    }
    return out;
}

std::vector<FindPlace> ConversationFind::entryPlaces(const ConversationEntry& entry, const QString& query,
                                                     const std::optional<QString>& explained,
                                                     DisplayedTextMemo& displayed)
{
    std::vector<FindPlace> out;
    if (query.isEmpty())
        return out;
    switch (entry.kind) {
    case Kind::User:
    case Kind::Foreman:
    case Kind::Codex: {
        const std::vector<ConversationBlock> blocks = ConversationBlock::dropEmpty(entry.blocks);
        if (!blocks.empty()) {
            for (const ConversationBlock& block : blocks) {
                std::vector<FindPlace> found = blockPlaces(block, entry.id, query, displayed);
                out.insert(out.end(), found.begin(), found.end());
            }
        } else if (entry.kind == Kind::User) {
            addRanges(out, entry.id, std::nullopt, entry.text, query, false, false);
        } else {
            addRanges(out, entry.id, std::nullopt, displayed.displayed(entry.text), query, false, true);
        }
        break;
    }
    case Kind::Question:
        addWhole(out, entry.id, std::nullopt, findText(entry), query, false);
        break;
    case Kind::Event:
        if (entry.shown.value_or(false))
            addWhole(out, entry.id, std::nullopt, entry.text, query, false);
        else
            return out; // not shown: neither it nor its explanation is searched
        break;
    case Kind::Task:
    case Kind::Report:
    case Kind::Decision:
        return out;
    }
    if (explained)
        addWhole(out, entry.id, kExplainBlockID, *explained, query, true);
    return out;
}

std::vector<FindPlace> ConversationFind::places(const std::vector<ConversationEntry>& entries, const QString& query,
                                                const QHash<QUuid, QString>& explained)
{
    return places(entries, query, explained, EntryPlacesMemo::shared(), DisplayedTextMemo::shared());
}

std::vector<FindPlace> ConversationFind::places(const std::vector<ConversationEntry>& entries, const QString& query,
                                                const QHash<QUuid, QString>& explained, EntryPlacesMemo& memo,
                                                DisplayedTextMemo& displayed)
{
    std::vector<FindPlace> out;
    if (query.isEmpty())
        return out;
    for (const ConversationEntry& entry : entries) {
        const auto it = explained.constFind(entry.id);
        const std::optional<QString> explanation =
            it == explained.constEnd() ? std::nullopt : std::optional<QString>(*it);
        std::optional<std::vector<FindPlace>> found = memo.lookup(entry, query, explanation);
        if (!found) {
            found = entryPlaces(entry, query, explanation, displayed);
            memo.store(entry, query, explanation, *found);
        }
        out.insert(out.end(), found->begin(), found->end());
    }
    return out;
}

} // namespace orvane
