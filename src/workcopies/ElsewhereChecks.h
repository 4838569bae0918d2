#pragma once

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

class AppModel;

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

// What the checks keep while they run, which the chats own: whether a chat is moving to
// another folder, and the folders each chat's checks run in. The chat area implements it.
// Main thread.
class ElsewhereCheckNeighbours {
public:
    virtual ~ElsewhereCheckNeighbours() = default;

    [[nodiscard]] virtual bool movingFolder(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual QSet<QString> checkingElsewhere(const QUuid& chatID) const = 0;
    virtual void beginCheckElsewhere(const QUuid& chatID, const QString& folder) = 0;
    // The folder leaves the chat's list, and what shows the checks looks again.
    virtual void finishCheckElsewhere(const QUuid& chatID, const QString& folder) = 0;
};

// Loading the list of other folders for a chat's last run, and running the engine's checks
// in one of them. Main thread; each engine answer comes back here and is dropped when this
// object is gone. Nothing is stored: the engine's evidence files are the record.
class ElsewhereChecks final : public QObject {
    Q_OBJECT
public:
    // A folder the chat may work in, as the folder choices give it.
    struct KnownFolder {
        QString path;
        QString name;
        QUuid projectID;
        bool asksBeforeEditing = false;
    };
    template <class T> using Answer = std::function<void(T)>;

    struct Hooks {
        // A run is still going on in the chat (preparing through reviving).
        std::function<bool(const QUuid& chatID)> runGoingOn;
        std::function<std::vector<KnownFolder>(const QUuid& productID)> folderChoices;
        // The folder the chat works in now: its project's id and name.
        std::function<std::optional<std::pair<QUuid, QString>>(const QUuid& productID, const QUuid& chatID)> currentFolder;
        // The engine's evidence: the run's, the newest check of a folder, a new check.
        std::function<void(const QString& projectPath, const std::optional<QString>& runID,
                           const std::optional<QString>& key, QObject* context, Answer<std::optional<DatedEvidence>>)>
            runEvidence;
        std::function<void(const QStringList& roots, const QString& folder, QObject* context,
                           Answer<std::optional<DatedEvidence>>)>
            evidenceInFolders;
        std::function<void(const QString& projectPath, const QString& folder, const std::optional<QString>& runID,
                           QObject* context, Answer<ElsewhereEvidence>)>
            verifyElsewhere;
        // CanonicalPaths::canonicalPath when empty.
        std::function<QString(const QString&)> canonical;
    };

    // `neighbours` outlive the checks.
    ElsewhereChecks(AppModel& model, ElsewhereCheckNeighbours& neighbours, Hooks hooks, QObject* parent = nullptr);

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

    QPointer<AppModel> m_model;
    ElsewhereCheckNeighbours& m_neighbours;
    Hooks m_hooks;

};

} // namespace orvane
