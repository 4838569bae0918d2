#pragma once

#include "chat/gates/HoldRecords.h"
#include "core/Observation.h"
#include "core/TaskHandle.h"
#include "model/work/DirtyTreeChoice.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace orvane {

// What holds a chat's message back, and the answers waiting to carry it on: the start gates
// (trust, setup, a missing tool, git consent), the run that holds the folder, Claude Code's
// sign-in, tool servers, heavy files and uncommitted changes with their folder watchers, and
// the one-at-a-time questions a held task asks (uncommitted changes, tool servers, git
// consent, commit as me). Owned by the chat area, made before its concerns and gone after
// them. Main thread only.
//
// A setter given the value already held stores it and notifies nobody; removing what is not
// held notifies nobody.
class ChatHolds final : public QObject {
    Q_OBJECT

public:
    enum class Aspect {
        Trust,
        Setup,
        Tool,
        GitConsent,
        GitConsentAsk,
        Mcp,
        McpAsk,
        DirtyTree,
        DirtyTreeAnswer,
        HeavyFiles,
        DirtyTreeAsk,
        DirtyTaskAnswer,
        DirtyTaskWaiting,
        CommitAsMe,
        DirtyTreeWatchers,
        Handoff,
        SignIn,
    };
    Q_ENUM(Aspect)

    explicit ChatHolds(QObject* parent = nullptr);

    // Start gates, per chat: the folder Claude Code must trust, its first-run setup, the tool
    // that is missing, the folder git may be created in.
    [[nodiscard]] const QHash<QUuid, QString>& trustBlocked() const { return m_trustBlocked; }
    [[nodiscard]] std::optional<QString> trustBlocked(const QUuid& chatID) const { return find(m_trustBlocked, chatID); }
    void setTrustBlocked(const QUuid& chatID, QString folder) { put(m_trustBlocked, chatID, std::move(folder), chatID, Aspect::Trust); }
    void clearTrustBlocked(const QUuid& chatID) { take(m_trustBlocked, chatID, chatID, Aspect::Trust); }

    [[nodiscard]] const QSet<QUuid>& setupBlocked() const { return m_setupBlocked; }
    [[nodiscard]] bool setupBlocked(const QUuid& chatID) const { return m_setupBlocked.contains(chatID); }
    void setSetupBlocked(const QUuid& chatID);
    void clearSetupBlocked(const QUuid& chatID);

    [[nodiscard]] const QHash<QUuid, QString>& toolBlocked() const { return m_toolBlocked; }
    [[nodiscard]] std::optional<QString> toolBlocked(const QUuid& chatID) const { return find(m_toolBlocked, chatID); }
    void setToolBlocked(const QUuid& chatID, QString tool) { put(m_toolBlocked, chatID, std::move(tool), chatID, Aspect::Tool); }
    void clearToolBlocked(const QUuid& chatID) { take(m_toolBlocked, chatID, chatID, Aspect::Tool); }

    [[nodiscard]] const QHash<QUuid, QString>& gitConsentBlocked() const { return m_gitConsentBlocked; }
    [[nodiscard]] std::optional<QString> gitConsentBlocked(const QUuid& chatID) const { return find(m_gitConsentBlocked, chatID); }
    void setGitConsentBlocked(const QUuid& chatID, QString folder) { put(m_gitConsentBlocked, chatID, std::move(folder), chatID, Aspect::GitConsent); }
    void clearGitConsentBlocked(const QUuid& chatID) { take(m_gitConsentBlocked, chatID, chatID, Aspect::GitConsent); }

    // The run holding the chat's folder, and Claude Code's sign-in.
    [[nodiscard]] const QHash<QUuid, PendingHandoff>& handoffBlocked() const { return m_handoffBlocked; }
    [[nodiscard]] std::optional<PendingHandoff> handoffBlocked(const QUuid& chatID) const { return find(m_handoffBlocked, chatID); }
    void setHandoffBlocked(const QUuid& chatID, PendingHandoff handoff) { put(m_handoffBlocked, chatID, std::move(handoff), chatID, Aspect::Handoff); }
    void clearHandoffBlocked(const QUuid& chatID) { take(m_handoffBlocked, chatID, chatID, Aspect::Handoff); }

    [[nodiscard]] const QHash<QUuid, SignInBlock>& signInBlocked() const { return m_signInBlocked; }
    [[nodiscard]] std::optional<SignInBlock> signInBlocked(const QUuid& chatID) const { return find(m_signInBlocked, chatID); }
    void setSignInBlocked(const QUuid& chatID, SignInBlock block) { put(m_signInBlocked, chatID, std::move(block), chatID, Aspect::SignIn); }
    void clearSignInBlocked(const QUuid& chatID) { take(m_signInBlocked, chatID, chatID, Aspect::SignIn); }

    // Tool servers and heavy files, per chat.
    [[nodiscard]] const QHash<QUuid, McpBlock>& mcpBlocked() const { return m_mcpBlocked; }
    [[nodiscard]] std::optional<McpBlock> mcpBlocked(const QUuid& chatID) const { return find(m_mcpBlocked, chatID); }
    void setMcpBlocked(const QUuid& chatID, McpBlock block) { put(m_mcpBlocked, chatID, std::move(block), chatID, Aspect::Mcp); }
    void clearMcpBlocked(const QUuid& chatID) { take(m_mcpBlocked, chatID, chatID, Aspect::Mcp); }

    [[nodiscard]] const QHash<QUuid, HeavyFilesBlock>& heavyFilesBlocked() const { return m_heavyFilesBlocked; }
    [[nodiscard]] std::optional<HeavyFilesBlock> heavyFilesBlocked(const QUuid& chatID) const { return find(m_heavyFilesBlocked, chatID); }
    void setHeavyFilesBlocked(const QUuid& chatID, HeavyFilesBlock block) { put(m_heavyFilesBlocked, chatID, std::move(block), chatID, Aspect::HeavyFiles); }
    void clearHeavyFilesBlocked(const QUuid& chatID) { take(m_heavyFilesBlocked, chatID, chatID, Aspect::HeavyFiles); }

    // Uncommitted changes, per chat: the block and the answer the next send carries.
    [[nodiscard]] const QHash<QUuid, DirtyTreeBlock>& dirtyTreeBlocked() const { return m_dirtyTreeBlocked; }
    [[nodiscard]] std::optional<DirtyTreeBlock> dirtyTreeBlocked(const QUuid& chatID) const { return find(m_dirtyTreeBlocked, chatID); }
    void setDirtyTreeBlocked(const QUuid& chatID, DirtyTreeBlock block) { put(m_dirtyTreeBlocked, chatID, std::move(block), chatID, Aspect::DirtyTree); }
    void clearDirtyTreeBlocked(const QUuid& chatID) { take(m_dirtyTreeBlocked, chatID, chatID, Aspect::DirtyTree); }

    [[nodiscard]] const QHash<QUuid, DirtyTreeChoice>& dirtyTreeAnswer() const { return m_dirtyTreeAnswer; }
    [[nodiscard]] std::optional<DirtyTreeChoice> dirtyTreeAnswer(const QUuid& chatID) const { return find(m_dirtyTreeAnswer, chatID); }
    void setDirtyTreeAnswer(const QUuid& chatID, DirtyTreeChoice choice) { put(m_dirtyTreeAnswer, chatID, std::move(choice), chatID, Aspect::DirtyTreeAnswer); }
    void clearDirtyTreeAnswer(const QUuid& chatID) { take(m_dirtyTreeAnswer, chatID, chatID, Aspect::DirtyTreeAnswer); }

    // Uncommitted changes, per task (no chat's: their changes carry a null chat id): the
    // answer its launch carries, and the folder a task waits on to become clean.
    [[nodiscard]] const QHash<QUuid, DirtyTreeChoice>& dirtyTaskAnswer() const { return m_dirtyTaskAnswer; }
    void setDirtyTaskAnswer(const QUuid& taskID, DirtyTreeChoice choice) { put(m_dirtyTaskAnswer, taskID, std::move(choice), QUuid(), Aspect::DirtyTaskAnswer); }
    void clearDirtyTaskAnswer(const QUuid& taskID) { take(m_dirtyTaskAnswer, taskID, QUuid(), Aspect::DirtyTaskAnswer); }

    [[nodiscard]] const QHash<QUuid, QString>& dirtyTaskWaiting() const { return m_dirtyTaskWaiting; }
    void setDirtyTaskWaiting(const QUuid& taskID, QString folder) { put(m_dirtyTaskWaiting, taskID, std::move(folder), QUuid(), Aspect::DirtyTaskWaiting); }
    void clearDirtyTaskWaiting(const QUuid& taskID) { take(m_dirtyTaskWaiting, taskID, QUuid(), Aspect::DirtyTaskWaiting); }

    // The running folder watchers by key ("chat:" or "task:" and the id); a chat's key names
    // its chat in the change.
    [[nodiscard]] const QHash<QString, TaskHandle>& dirtyTreeWatchers() const { return m_dirtyTreeWatchers; }
    void setDirtyTreeWatcher(const QString& key, TaskHandle token) { put(m_dirtyTreeWatchers, key, std::move(token), watcherChat(key), Aspect::DirtyTreeWatchers); }
    void clearDirtyTreeWatcher(const QString& key) { take(m_dirtyTreeWatchers, key, watcherChat(key), Aspect::DirtyTreeWatchers); }

    // The questions shown one at a time (no chat's: their changes carry a null chat id).
    [[nodiscard]] const std::optional<GitConsentAsk>& gitConsentAsk() const { return m_gitConsentAsk; }
    void setGitConsentAsk(std::optional<GitConsentAsk> ask) { assign(m_gitConsentAsk, std::move(ask), Aspect::GitConsentAsk); }
    [[nodiscard]] const std::optional<McpAsk>& mcpAsk() const { return m_mcpAsk; }
    void setMcpAsk(std::optional<McpAsk> ask) { assign(m_mcpAsk, std::move(ask), Aspect::McpAsk); }
    [[nodiscard]] const std::optional<DirtyTreeAsk>& dirtyTreeAsk() const { return m_dirtyTreeAsk; }
    void setDirtyTreeAsk(std::optional<DirtyTreeAsk> ask) { assign(m_dirtyTreeAsk, std::move(ask), Aspect::DirtyTreeAsk); }
    [[nodiscard]] const std::optional<CommitAsMeRequest>& commitAsMe() const { return m_commitAsMe; }
    void setCommitAsMe(std::optional<CommitAsMeRequest> request) { assign(m_commitAsMe, std::move(request), Aspect::CommitAsMe); }

signals:
    // `chatID` is the chat whose hold changed; null for a change that is no single chat's.
    void changed(const QUuid& chatID, orvane::ChatHolds::Aspect aspect);

private:
    template <class K, class V>
    [[nodiscard]] static std::optional<V> find(const QHash<K, V>& map, const K& key)
    {
        const auto it = map.constFind(key);
        return it == map.cend() ? std::nullopt : std::optional<V>(*it);
    }
    template <class K, class V>
    void put(QHash<K, V>& map, const K& key, V value, const QUuid& chatID, Aspect aspect)
    {
        const auto it = map.constFind(key);
        const bool same = it != map.cend() && observation::same(*it, value);
        map.insert(key, std::move(value));
        if (!same)
            emit changed(chatID, aspect);
    }
    template <class K, class V>
    void take(QHash<K, V>& map, const K& key, const QUuid& chatID, Aspect aspect)
    {
        if (map.remove(key))
            emit changed(chatID, aspect);
    }
    template <class T>
    void assign(std::optional<T>& slot, std::optional<T> value, Aspect aspect)
    {
        const bool same = observation::same(slot, value);
        slot = std::move(value);
        if (!same)
            emit changed(QUuid(), aspect);
    }
    [[nodiscard]] static QUuid watcherChat(const QString& key);

    QHash<QUuid, QString> m_trustBlocked;
    QSet<QUuid> m_setupBlocked;
    QHash<QUuid, QString> m_toolBlocked;
    QHash<QUuid, QString> m_gitConsentBlocked;
    std::optional<GitConsentAsk> m_gitConsentAsk;
    QHash<QUuid, McpBlock> m_mcpBlocked;
    std::optional<McpAsk> m_mcpAsk;
    QHash<QUuid, DirtyTreeBlock> m_dirtyTreeBlocked;
    QHash<QUuid, DirtyTreeChoice> m_dirtyTreeAnswer;
    QHash<QUuid, HeavyFilesBlock> m_heavyFilesBlocked;
    std::optional<DirtyTreeAsk> m_dirtyTreeAsk;
    QHash<QUuid, DirtyTreeChoice> m_dirtyTaskAnswer;
    QHash<QUuid, QString> m_dirtyTaskWaiting;
    std::optional<CommitAsMeRequest> m_commitAsMe;
    QHash<QString, TaskHandle> m_dirtyTreeWatchers;
    QHash<QUuid, PendingHandoff> m_handoffBlocked;
    QHash<QUuid, SignInBlock> m_signInBlocked;
};

} // namespace orvane
