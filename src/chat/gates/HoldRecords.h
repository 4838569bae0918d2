#pragma once

#include "engine/client/PendingToolServer.h"
#include "model/work/BacklogTask.h"
#include "model/work/DirtyTree.h"
#include "model/work/HeavyFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

namespace orvane {

// Per chat: the notice that Claude Code is not signed in and the user entry held until it is.
struct SignInBlock {
    // Why it answers as not logged in: its sign-in ran out, or the user told it not to use the
    // API key in its environment, which is fine and only needs approving.
    enum class Cause { SignInExpired, KeyRefused };

    std::optional<QUuid> noticeEntryID;
    std::optional<QUuid> askedEntryID;
    Cause cause = Cause::SignInExpired;
    bool operator==(const SignInBlock&) const = default;
};

// Per chat: the run that holds the folder, and whether sending resumes the chat's own session.
struct PendingHandoff {
    QString holderTitle;
    QString projectPath;
    QString session;
    bool resumesOwnSession = false;
    bool operator==(const PendingHandoff&) const = default;
};

struct HeavyFilesBlock {
    QUuid entryID;
    QString folder;
    HeavyFiles files;
    bool keepChanges = false;
    bool applying = false;
    std::optional<QString> problem;
    bool operator==(const HeavyFilesBlock&) const = default;
};

struct DirtyTreeBlock {
    QUuid entryID;
    QString folder;
    DirtyTree tree;
    std::optional<QString> problem;
    QList<QUuid> waiting; // further entries held behind the first
    bool operator==(const DirtyTreeBlock&) const = default;
};

// The servers are the ones the card shows, each with what it runs; an answer decides exactly
// these (an empty list: the engine could not say which, and nothing can be enabled).
struct McpBlock {
    QUuid entryID;
    QString folder;
    QList<PendingToolServer> servers;
    bool operator==(const McpBlock&) const = default;
};

// A request to commit a folder's changes in the user's name before the work starts.
struct CommitAsMeRequest {
    struct ChatTarget {
        QUuid entryID;
        QUuid chat;
        bool operator==(const ChatTarget&) const = default;
    };
    struct TaskTarget {
        BacklogTask task;
        bool operator==(const TaskTarget&) const = default;
    };

    QUuid id;
    std::variant<ChatTarget, TaskTarget> target;
    QString folder;
    DirtyTree tree;
    bool operator==(const CommitAsMeRequest&) const = default;
};

// The three launch questions are one question each, whatever their contents: equal by id.
struct DirtyTreeAsk {
    QUuid id;
    BacklogTask task;
    QString folder;
    DirtyTree tree;
    bool operator==(const DirtyTreeAsk& other) const { return id == other.id; }
};

struct McpAsk {
    QUuid id;
    BacklogTask task;
    QString folder;
    QList<PendingToolServer> servers;
    bool operator==(const McpAsk& other) const { return id == other.id; }
};

struct GitConsentAsk {
    QUuid id;
    BacklogTask task;
    QString folder;
    bool operator==(const GitConsentAsk& other) const { return id == other.id; }
};

} // namespace orvane
