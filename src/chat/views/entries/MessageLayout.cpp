/*
 * Turns the facts about one message into the ordered list of its items and works out the wording
 * and conditions of single items. Each function computes its result from its arguments and keeps
 * no state, so they can be called in any order. In `items` the sequence of the pushes is the order
 * of the result, so moving a line moves the item.
 */
#include "chat/views/entries/MessageLayout.h"

#include "model/common/UiText.h"

namespace orvane::MessageLayout {

// A failed user message with content, a chat, a tool-server block and a repair in phase Verifying
// gives Header, Content, DeliveryRow, McpRow, RepairRow. Without the delivery mark the same facts
// give Header, Content, RepairRow.
std::vector<Item> items(const Facts& f)
{
    std::vector<Item> out{Item::Header};
    if (f.hasContent)
        out.push_back(Item::Content);
    if (f.hasAttachments)
        out.push_back(Item::Attachments);
    if (f.isUser) {
        // An absent delivery compares unequal to Failed, so a message without a mark counts as not
        // failed.
        const bool failed = f.delivery == ConversationEntry::Delivery::Failed;
        // Rows under a message need its chat; the cards decide that themselves.
        const bool rows = f.hasChat;
        const auto add = [&](bool condition, Item item) {
            if (condition)
                out.push_back(item);
        };
        add(f.delivery.has_value() || !f.kept, Item::DeliveryRow);
        add(f.folderTrustCard, Item::FolderTrustCard);
        add(f.colourThemeCard, Item::ColourThemeCard);
        add(f.missingToolCard, Item::MissingToolCard);
        add(f.noGitCard, Item::NoGitCard);
        add(rows && failed && f.mcpBlockHere, Item::McpRow);
        add(rows && failed && f.dirtyTreeBlockHere, Item::DirtyTreeRow);
        add(rows && failed && f.heavyFilesBlockHere, Item::HeavyFilesRow);
        add(f.oneRunCard, Item::OneRunCard);
        // A repair that is checking or running stays in view after the message stopped failing.
        add(rows && f.repairHere
                && (failed || *f.repairHere == RepairPhase::Verifying || *f.repairHere == RepairPhase::Running),
            Item::RepairRow);
        add(f.codexWallCard, Item::CodexWallCard);
        add(f.signInCard, Item::SignInCard);
    }
    if (f.proposalWaits)
        out.push_back(Item::ProposalButtons);
    if (!f.isUser)
        out.push_back(Item::ExplainRow);
    return out;
}

bool usableWhenReadOnly(Item item)
{
    switch (item) {
    case Item::Header:
    case Item::Content:
    case Item::Attachments:
    case Item::DeliveryRow:
    case Item::SignInCard:
    case Item::ExplainRow:
        return true;
    // An item added to the enum lands here and counts as unusable until it is listed above.
    default:
        return false;
    }
}

Content content(const ConversationEntry& entry)
{
    // Blocks that `dropEmpty` removes do not count: an entry with nothing but those falls through
    // to its text.
    if (!ConversationBlock::dropEmpty(entry.blocks).empty())
        return Content::Blocks;
    if (entry.text.isEmpty())
        return Content::None;
    return entry.kind == ConversationEntry::Kind::User ? Content::Bubble : Content::Prose;
}

std::optional<qint64> workedSeconds(const ConversationEntry& entry)
{
    // `turnFinished` is compared as an optional, so absent and false both end here. The end time
    // is tested for presence before it is dereferenced.
    if (entry.turnFinished != true || !entry.turnEndedAt || !entry.at.isValid() || !entry.turnEndedAt->isValid())
        return std::nullopt;
    const qint64 ms = entry.at.msecsTo(*entry.turnEndedAt);
    // The limit applies to milliseconds, before the division cuts the rest: 4999 gives nothing,
    // 5000 and 5999 both give 5. An end before the start is negative and gives nothing too.
    if (ms < 5000)
        return std::nullopt;
    return ms / 1000;
}

bool showsTakeBack(Pointer pointer, const std::optional<ConversationEntry::Delivery>& delivery, Access access,
                   Replacing replacing)
{
    // A message without a delivery mark passes this test, since an absent value differs from
    // Replaced.
    return pointer == Pointer::Over && delivery != ConversationEntry::Delivery::Replaced && access == Access::Writable
        && replacing == Replacing::Allowed;
}

DeliveryRow deliveryRow(ConversationEntry::Delivery delivery, const std::optional<QString>& busyHint)
{
    switch (delivery) {
    case ConversationEntry::Delivery::Queued:
        return {QStringLiteral("clock.arrow.circlepath"), uiText("Queued up"),
                busyHint ? *busyHint : uiText("Not delivered to the worker yet"), false, false};
    case ConversationEntry::Delivery::Failed:
        return {QStringLiteral("exclamationmark.circle"), uiText("Not delivered"), std::nullopt, true, true};
    case ConversationEntry::Delivery::Replaced:
        return {QStringLiteral("arrow.uturn.backward"), uiText("Replaced — it had already been read"), std::nullopt,
                false, false};
    }
    return {};
}

DeliveryRow notKeptRow()
{
    return {QStringLiteral("exclamationmark.circle"), uiText("Not saved yet"),
            uiText("Orvane cannot save it now and keeps it only while it runs"), false, false};
}

} // namespace orvane::MessageLayout
