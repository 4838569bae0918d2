#pragma once

#include "base/Clock.h"
#include "core/ToastMessage.h"
#include "engine/files/DatedEvidence.h"
#include "engine/files/ElsewhereEvidence.h"
#include "model/chat/Chat.h"
#include "model/work/Evidence.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

namespace orvane {

class ConversationStore;

// What the newest check of a folder decided.
struct ElsewhereResult {
    enum class Verdict { Passed, Failed, Unfinished, NothingToRun };

    Verdict verdict = Verdict::NothingToRun;
    // The criteria that decided it, in the evidence's order.
    QStringList checks;
    // The artifact of the first deciding criterion that names one.
    std::optional<QString> log;

    [[nodiscard]] static ElsewhereResult fromEvidence(const Evidence& evidence);
    bool operator==(const ElsewhereResult&) const = default;
};

// The other folders a run changed and did not check, each with the newest check that still
// applies: what the conversation shows under the run.
struct UncheckedFolders {
    struct Checked {
        ElsewhereResult result;
        QDateTime at;
        QString digest;
        bool operator==(const Checked&) const = default;
    };
    struct Folder {
        QString path;
        QString name;
        // The project the chat may move to.
        std::optional<QUuid> projectID;
        std::optional<ElsewhereResult> result;
        bool operator==(const Folder&) const = default;
    };

    QString primaryName;
    bool primaryUntouched = false;
    std::vector<Folder> folders;
    std::optional<QString> runID;
    bool canCheck = false;

    // No result, or one that failed or did not finish.
    [[nodiscard]] static bool needsAttention(const Folder& folder);
    // Some folder needs attention.
    [[nodiscard]] bool needsAttention() const;
    [[nodiscard]] std::vector<Folder> unchecked() const;
    [[nodiscard]] std::vector<Folder> needingAttention() const;
    bool operator==(const UncheckedFolders&) const = default;
};

// A folder the chat may work in, as the folder choices give it.
struct ElsewhereKnownFolder {
    QString path;
    QString name;
    QUuid projectID;
    bool asksBeforeEditing = false;
};

template <class T> using ElsewhereAnswer = std::function<void(T)>;

// What the checks ask of the chats, which own what the checks keep while they run: whether a
// chat is moving to another folder, and the folders each chat's checks run in. The chat area
// implements it. Until the chats fill them in, no run is going on, no folder is known and the
// current one is not named. Main thread.
class ElsewhereCheckNeighbours {
public:
    virtual ~ElsewhereCheckNeighbours() = default;

    [[nodiscard]] virtual bool movingFolder(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual QSet<QString> checkingElsewhere(const QUuid& chatID) const = 0;
    virtual void beginCheckElsewhere(const QUuid& chatID, const QString& folder) = 0;
    // The folder leaves the chat's list, and what shows the checks looks again.
    virtual void finishCheckElsewhere(const QUuid& chatID, const QString& folder) = 0;

    // A run is still going on in the chat (preparing through reviving).
    [[nodiscard]] virtual bool runGoingOn(const QUuid& chatID) const
    {
        (void)chatID;
        return false;
    }
    [[nodiscard]] virtual std::vector<ElsewhereKnownFolder> folderChoices(const QUuid& productID) const
    {
        (void)productID;
        return {};
    }
    // The folder the chat works in now: its project's id and name.
    [[nodiscard]] virtual std::optional<std::pair<QUuid, QString>> currentFolder(const QUuid& productID,
                                                                                const QUuid& chatID) const
    {
        (void)productID;
        (void)chatID;
        return std::nullopt;
    }
};

// What the checks ask of the engine: the evidence of a run, the newest check of a folder and
// a new check, each answered on the context's thread; and how its folders compare. Main thread.
class ElsewhereEngineNeighbours {
public:
    virtual ~ElsewhereEngineNeighbours() = default;

    virtual void runEvidence(const QString& projectPath, const std::optional<QString>& runID,
                             const std::optional<QString>& key, QObject* context,
                             ElsewhereAnswer<std::optional<DatedEvidence>> done) = 0;
    virtual void evidenceInFolders(const QStringList& roots, const QString& folder, QObject* context,
                                   ElsewhereAnswer<std::optional<DatedEvidence>> done) = 0;
    virtual void verifyElsewhere(const QString& projectPath, const QString& folder, const std::optional<QString>& runID,
                                 QObject* context, ElsewhereAnswer<ElsewhereEvidence> done) = 0;
    [[nodiscard]] virtual QString canonical(const QString& path) const = 0;
};

// Loading the list of other folders for a chat's last run, and running the engine's checks
// in one of them. Main thread; each engine answer comes back here and is dropped when this
// object is gone. Nothing is stored: the engine's evidence files are the record.
class ElsewhereChecks final : public QObject {
    Q_OBJECT
public:
    using KnownFolder = ElsewhereKnownFolder;
    template <class T> using Answer = ElsewhereAnswer<T>;

    // `neighbours` and `engine` outlive the checks; nothing is read once `conversations` is
    // gone. `clock` tells the time of the entries it posts, `postToast` shows a failure.
    ElsewhereChecks(ConversationStore& conversations, Clock clock, std::function<void(ToastMessage)> postToast,
                    ElsewhereCheckNeighbours& neighbours, ElsewhereEngineNeighbours& engine, QObject* parent = nullptr);

    // `done` gets the list, or none when no card is shown.
    void loadUncheckedFolders(const std::optional<QUuid>& chatID, QObject* context,
                              Answer<std::optional<UncheckedFolders>> done);
    void runChecksElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder,
                            const std::optional<QString>& runID);
    void finishCheckElsewhere(const QUuid& chatID, const UncheckedFolders::Folder& folder);

    [[nodiscard]] static QString elsewhereResultText(const QString& name, ElsewhereResult::Verdict verdict,
                                                     const QStringList& checks);
    // The list from the run's evidence and the newest checks found (by canonical folder);
    // none when the user spoke after the run or there is no other folder.
    [[nodiscard]] static std::optional<UncheckedFolders> assemble(
        const DatedEvidence& run, const QHash<QString, UncheckedFolders::Checked>& checks,
        const std::vector<KnownFolder>& known, const QString& primaryName,
        const std::optional<QDateTime>& lastUserMessage, const std::function<QString(const QString&)>& canonical);

private:
    struct Load {
        QPointer<ElsewhereChecks> self;
        QPointer<QObject> guard;
        Chat chat;
        Answer<std::optional<UncheckedFolders>> done;
        DatedEvidence run;
        QHash<QString, UncheckedFolders::Checked> checks;
        [[nodiscard]] bool alive() const;
    };
    static void step(const std::shared_ptr<Load>& load, std::size_t index);
    [[nodiscard]] QString canonical(const QString& path) const;

    QPointer<ConversationStore> m_conversations;
    Clock m_clock;
    std::function<void(ToastMessage)> m_postToast;
    ElsewhereCheckNeighbours& m_neighbours;
    ElsewhereEngineNeighbours& m_engine;
};

} // namespace orvane
