#pragma once

#include "chat/gates/HoldRecords.h"
#include "phonelink/projection/LinkProjection.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <optional>

namespace orvane {

// What holds one of the user's messages back, as the chat's holds say it now.
struct LinkAskFacts {
    QUuid chatID;
    QUuid entryID;
    // The message did not reach the worker: only then do the start questions show.
    bool failed = false;
    std::optional<QString> trustFolder;
    bool setup = false;
    std::optional<QString> gitFolder;
    // The names of the tool servers of a block made for this very message.
    std::optional<QStringList> toolServers;
    std::optional<PendingHandoff> handoff;
    std::optional<QString> codexWall;
    // The chat's sign-in block asked about this message.
    bool signInAsked = false;
    // The chat's uncommitted-changes block, when it holds this very message.
    std::optional<DirtyTreeBlock> dirty;
    // The chat's heavy-files block, when it holds this very message.
    std::optional<HeavyFilesBlock> heavy;
};

// What answering each ask does on this computer. Each handler checks, when it runs, that the
// block it was made for is still the chat's, and answers "stale" otherwise.
class LinkAskActions {
public:
    virtual ~LinkAskActions() = default;
    [[nodiscard]] virtual LinkProjection::Handler trust(const QUuid& chatID, const QUuid& entryID,
                                                       const QString& folder) = 0;
    [[nodiscard]] virtual LinkProjection::Handler setup(const QUuid& chatID, const QUuid& entryID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler git(const QUuid& chatID, const QUuid& entryID,
                                                     const QString& folder) = 0;
    [[nodiscard]] virtual LinkProjection::Handler toolServers(const QUuid& chatID, const QUuid& entryID,
                                                             const QStringList& names, bool enable) = 0;
    [[nodiscard]] virtual LinkProjection::Handler handoff(const QUuid& chatID, const QUuid& entryID,
                                                         const PendingHandoff& seen) = 0;
    [[nodiscard]] virtual LinkProjection::Handler codexOut(const QUuid& chatID, const QUuid& entryID) = 0;
    // Uncommitted changes: start and leave them, commit them in the user's name (the phone's
    // input carries the message), or not now.
    [[nodiscard]] virtual LinkProjection::Handler dirtyLeave(const QUuid& chatID, const QUuid& entryID) = 0;
    // `digest` names the changes the phone was shown: a commit of any others is another question.
    [[nodiscard]] virtual LinkProjection::Handler dirtyCommit(const QUuid& chatID, const QUuid& entryID,
                                                             const QString& digest) = 0;
    [[nodiscard]] virtual LinkProjection::Handler dirtyDismiss(const QUuid& chatID, const QUuid& entryID) = 0;
    // Files too big for the checkpoint: leave them out locally or through ".gitignore", or not now.
    [[nodiscard]] virtual LinkProjection::Handler heavyLeaveOut(const QUuid& chatID, const QUuid& entryID,
                                                               bool gitignore) = 0;
    [[nodiscard]] virtual LinkProjection::Handler heavyDismiss(const QUuid& chatID, const QUuid& entryID) = 0;
};

// The asks shown with a held message of the user, each with its buttons; the handlers enter
// the projection's action table. Main thread only.
class LinkEntryAsks final {
public:
    [[nodiscard]] static QJsonArray of(const LinkAskFacts& facts, LinkAskActions& actions, LinkProjection& into);

    // Tool server names the ask lists before "and N more".
    static constexpr qsizetype kNamesShown = 4;
    // Changed files an uncommitted-changes ask lists before "and N more".
    static constexpr int kFilesShown = 8;
    static constexpr qsizetype kLongestCommitMessage = 10000;

    // One heavy file: its path, its size, and whether git tracks it.
    [[nodiscard]] static QString heavyFileLine(const HeavyFiles::File& file);
    // The changed files as the ask's code: "xy path" lines, then how many more changed.
    [[nodiscard]] static QString dirtyFileLines(const DirtyTree& tree);
    // What the ask says under its title when the engine gave no problem of its own.
    [[nodiscard]] static QString dirtyDetail(const DirtyTreeBlock& block);
    // The commit message a phone sent as an action's input ({"text": …}), trimmed. Git must know
    // the author ("failed" otherwise, before the message is looked at); an empty or missing
    // message is "bad_request".
    [[nodiscard]] static std::expected<QString, LinkError> commitMessage(const DirtyTree& tree,
                                                                         const std::optional<QJsonValue>& input);
};

} // namespace orvane
