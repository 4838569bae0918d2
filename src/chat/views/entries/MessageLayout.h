#pragma once

#include "model/chat/ConversationEntry.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What a message shows and in which order: the decisions of the message entry without its
// widgets. Pure; any thread.
namespace MessageLayout {

// Everything that can stand in a message, top to bottom.
enum class Item {
    Header,
    Content,
    Attachments,
    DeliveryRow,
    FolderTrustCard,
    ColourThemeCard,
    MissingToolCard,
    NoGitCard,
    McpRow,
    DirtyTreeRow,
    HeavyFilesRow,
    OneRunCard,
    RepairRow,
    CodexWallCard,
    SignInCard,
    ProposalButtons,
    ExplainRow,
};

enum class RepairPhase { Other, Verifying, Running };

// What the model says about the message; the cards' own conditions are decided by their views.
struct Facts {
    bool isUser = true;
    bool hasContent = false;
    bool hasAttachments = false;
    std::optional<ConversationEntry::Delivery> delivery;
    // The message is on the disk; one that is not (a full disk) is never shown as delivered.
    bool kept = true;
    bool hasChat = true;
    bool folderTrustCard = false;
    bool colourThemeCard = false;
    bool missingToolCard = false;
    bool noGitCard = false;
    bool oneRunCard = false;
    bool codexWallCard = false;
    bool signInCard = false;
    // A blocked-tool-server, uncommitted-changes or heavy-files block of the chat for this entry.
    bool mcpBlockHere = false;
    bool dirtyTreeBlockHere = false;
    bool heavyFilesBlockHere = false;
    // The chat's repair is for this entry.
    std::optional<RepairPhase> repairHere;
    bool proposalWaits = false;
};

// The items present, in their fixed order. A foreman message shows at most the header, the
// content, the attachments, the proposal buttons and the explanation row.
[[nodiscard]] std::vector<Item> items(const Facts& facts);

// Whether an item stays usable in a read-only chat: the header, content, attachments, the
// delivery row (its copy button; "Send again" is disabled by itself), the sign-in card and the
// explanation row.
[[nodiscard]] bool usableWhenReadOnly(Item item);

enum class Content { None, Blocks, Bubble, Prose };
// Blocks when any block is worth showing, else the text (a bubble for the user, prose for
// the foreman), else nothing.
[[nodiscard]] Content content(const ConversationEntry& entry);

// Seconds the foreman's finished turn took, when at least 5.
[[nodiscard]] std::optional<qint64> workedSeconds(const ConversationEntry& entry);

// What the take-back control over the user's bubble depends on besides the delivery: the
// pointer over the bubble, a chat that can be written to, and a message that can be replaced.
enum class Pointer { Away, Over };
enum class Access { Writable, ReadOnly };
enum class Replacing { Refused, Allowed };
[[nodiscard]] bool showsTakeBack(Pointer pointer, const std::optional<ConversationEntry::Delivery>& delivery,
                                 Access access, Replacing replacing);

// The delivery row of a user's message.
struct DeliveryRow {
    QString symbol;
    QString label;
    // Queued only: the hint after the middle dot.
    std::optional<QString> hint;
    bool danger = false;
    bool offersResend = false;
};
// `busyHint` is the composer's hint while the chat is busy, absent while it is idle.
[[nodiscard]] DeliveryRow deliveryRow(ConversationEntry::Delivery delivery, const std::optional<QString>& busyHint);
// The row of a message with no delivery mark that the disk has not taken yet.
[[nodiscard]] DeliveryRow notKeptRow();

} // namespace MessageLayout

} // namespace orvane
