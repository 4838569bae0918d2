#pragma once

#include "model/chat/ConversationBlock.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// One drawn unit of a message's blocks: a block of its own, or a folded run of three or more
// consecutive worker steps.
struct BlockGroup {
    enum class Kind { Single, Trace };
    QString id;
    Kind kind = Kind::Single;
    ConversationBlock block;          // Single
    std::vector<BlockActivity> steps; // Trace

    bool operator==(const BlockGroup&) const = default;
};

// The grouping of a message's blocks. Pure; any thread.
namespace BlockGroups {

// The id of the heading block a worker's trail starts with.
inline const QString kTrailHead = QStringLiteral("trail-head");

// The groups of the already filtered blocks, in their order: runs of one or two steps stay
// single steps (a block made from the step, its id the step's tool call id), a run of three or
// more becomes one trace "trace-<first tool call id>". Ids are unique within the list: the
// first use of an id keeps it (so find's anchors still match); an empty or repeated one gets
// one made from its position ("@<n>", n its block's index).
[[nodiscard]] std::vector<BlockGroup> groups(const std::vector<ConversationBlock>& filtered);

// The blocks belong to a worker's trail: one has the id "trail-head" exactly.
[[nodiscard]] bool isTrail(const std::vector<ConversationBlock>& blocks);

} // namespace BlockGroups

// What the fold row of a trace says.
struct TraceSummary {
    // The last step still running, drawn above the row.
    std::optional<BlockActivity> running;
    int failures = 0;
    // The counted phrases of the finished steps, else "%lld steps" (the running one left out).
    QString summary;
    // "· %lld failed", empty without failures.
    QString failedText;

    [[nodiscard]] static TraceSummary of(const std::vector<BlockActivity>& steps, const QLocale& locale = QLocale());
};

// A step's phrase: the interface text of its phrase key with its "%@" filled by the object
// in one pass (an unknown key shows as written). Whether the object still shows on its own.
struct StepPhrase {
    QString phrase;
    std::optional<QString> separateObject;

    [[nodiscard]] static StepPhrase of(const BlockActivity& step);
};

// A counted interface text ("%lld steps"): the plural form of the active language, the
// number written for its locale.
[[nodiscard]] QString countedText(const char* key, qint64 count, const QLocale& locale = QLocale());

} // namespace orvane
