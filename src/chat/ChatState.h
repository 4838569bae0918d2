#pragma once

#include "model/chat/Attachment.h"
#include "model/run/RunGraph.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {


// What the chats keep while the application runs and nothing else needs: the composers'
// texts and waiting attachments, which chats are stopping, moving or writing a report, the
// deliveries seen through, the checks elsewhere, the explanations asked for. Nothing of it is
// saved. Owned by the chat area; main thread only.
//
// Change rule: a setter given the value already held stores nothing and tells nobody; adding
// or removing a mark or an entry always tells, as an in-place change did. Every
// change tells `changed` with the chat it is about (null when it is no single chat's) and
// what changed.
class ChatState final : public QObject {
    Q_OBJECT

public:
    enum class Aspect {
        Attachments,
        Draft,
        DictationSlot,
        ConversationTarget,
        Run,
        GeneratingReport,
        ConfirmedDelivery,
        Superseded,
        Stopping,
        Explain,
        MovingFolder,
        CheckingElsewhere,
        ElsewhereRevision,
        // What entries offer changed: a foreman proposal waits or lapsed, a task's buttons.
        Offers,
    };
    Q_ENUM(Aspect)

    // The per-chat marks: a chat is in each set or not.
    enum class Mark { Stopping, Superseded, GeneratingReport, MovingFolder };

    explicit ChatState(QObject* parent = nullptr);
    ~ChatState() override;

    // Entries redraw what they offer (proposal buttons, task buttons).
    void tellOffersChanged() { emit changed(QUuid(), Aspect::Offers); }

    // Marks
    [[nodiscard]] bool has(Mark mark, const QUuid& chatID) const { return chats(mark).contains(chatID); }
    [[nodiscard]] const QSet<QUuid>& chats(Mark mark) const;
    void add(Mark mark, const QUuid& chatID);
    void remove(Mark mark, const QUuid& chatID);


    // Entries whose delivery was seen through, by entry id.
    [[nodiscard]] const QSet<QUuid>& confirmedDeliveries() const { return m_confirmed; }
    void confirmDelivery(const QUuid& chatID, const QUuid& entryID);
    // The delivery no longer counts as seen through (its answer was cut); a resend that is
    // confirmed adds it again.
    void forgetDelivery(const QUuid& chatID, const QUuid& entryID);

    // Composer texts and waiting attachments, by composer key (a chat's or a product's id).
    [[nodiscard]] const QHash<QUuid, QString>& composerDrafts() const { return m_drafts; }
    [[nodiscard]] const QHash<QUuid, QList<Attachment>>& composerAttachments() const { return m_attachments; }
    [[nodiscard]] const QHash<QUuid, QUuid>& dictationSlots() const { return m_dictationSlots; }

    [[nodiscard]] QString draft(const QUuid& key) const { return m_drafts.value(key); }
    [[nodiscard]] bool hasDraft(const QUuid& key) const { return m_drafts.contains(key); }
    // An empty text removes the key.
    void setDraft(const QUuid& key, const QString& text);
    [[nodiscard]] QList<Attachment> attachments(const QUuid& key) const { return m_attachments.value(key); }
    // An empty list removes the key.
    void setAttachments(const QUuid& key, QList<Attachment> list);
    void appendAttachment(const QUuid& key, Attachment attachment);
    // The chat a product's dictation belongs to while it records, by product id.
    [[nodiscard]] std::optional<QUuid> dictationSlot(const QUuid& productID) const;
    void setDictationSlot(const QUuid& productID, const std::optional<QUuid>& key);

    // The chat foreman notes go to when none is named.
    [[nodiscard]] const std::optional<QUuid>& conversationTarget() const { return m_conversationTarget; }
    void setConversationTarget(const std::optional<QUuid>& chatID);

    // A chat's pipeline run, as the engine last told it.
    [[nodiscard]] std::optional<ChatRun> run(const QUuid& chatID) const;
    void setRun(const QUuid& chatID, const std::optional<ChatRun>& run);

    // Explanations asked for, by explanation key, and why the last one failed.
    [[nodiscard]] const QSet<QString>& explainInFlight() const { return m_explainInFlight; }
    [[nodiscard]] const QHash<QString, QString>& explainErrors() const { return m_explainErrors; }
    void beginExplain(const QString& key);
    void endExplain(const QString& key);
    void setExplainError(const QString& key, const QString& text);


    // The folders a chat's checks elsewhere run in now, and a count of finished checks.
    [[nodiscard]] QSet<QString> checkingElsewhere(const QUuid& chatID) const { return m_checkingElsewhere.value(chatID); }
    void addCheckingElsewhere(const QUuid& chatID, const QString& folder);
    void removeCheckingElsewhere(const QUuid& chatID, const QString& folder);
    [[nodiscard]] int elsewhereRevision() const { return m_elsewhereRevision; }
    void bumpElsewhereRevision(const QUuid& chatID);

signals:
    void changed(const QUuid& chatID, orvane::ChatState::Aspect aspect);

private:
    [[nodiscard]] QSet<QUuid>& marked(Mark mark);

    QSet<QUuid> m_stopping;
    QSet<QUuid> m_superseded;
    QSet<QUuid> m_generatingReport;
    QSet<QUuid> m_movingFolder;
    QSet<QUuid> m_confirmed;
    QHash<QUuid, QString> m_drafts;
    QHash<QUuid, QList<Attachment>> m_attachments;
    QHash<QUuid, QUuid> m_dictationSlots;
    std::optional<QUuid> m_conversationTarget;
    QHash<QUuid, ChatRun> m_runs;
    QSet<QString> m_explainInFlight;
    QHash<QString, QString> m_explainErrors;

    QHash<QUuid, QSet<QString>> m_checkingElsewhere;
    int m_elsewhereRevision = 0;
};

} // namespace orvane
