#pragma once

#include "phone/ActionDTO.h"
#include "phonelink/ComposerOptionsDTO.h"
#include "phonelink/FileDTO.h"
#include "phonelink/LimitsDTO.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LiveDTO.h"
#include "week/WeekSnapshot.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

struct DirectChatPhase;
struct PreflightCheck;
enum class WorkState;
struct ReadinessDTO;

// A state as the phone shows it: a machine word, its display text, a tone and whether work runs.
struct StatusDTO {
    QString code;
    QString label;
    QString tone; // "neutral", "active", "good", "attention", "problem"
    bool active = false;

    // The work-state vocabulary, for products, work items and tasks.
    [[nodiscard]] static StatusDTO ofWork(WorkState state);
    // The chat-phase vocabulary; `title` is the phase's title line as the chat's header shows it.
    [[nodiscard]] static StatusDTO ofPhase(const DirectChatPhase& phase, const QString& title);
    // The phase's case name: "preparing", "waitingForLimit", ... "revivalFailed".
    [[nodiscard]] static QString phaseCode(const DirectChatPhase& phase);

    [[nodiscard]] static std::optional<StatusDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const StatusDTO&) const = default;
};

struct ChatSummaryDTO {
    QString id;
    QString productID;
    QString title;
    bool pinned = false;
    bool archived = false;
    qint64 createdAtMs = 0;
    qint64 updatedAtMs = 0;
    StatusDTO status;
    std::optional<QString> automation;

    // For a chat an automation run made: the automation's name, "Automation" when it was
    // deleted, nothing when the run's record is gone too (or the chat is no run's).
    [[nodiscard]] static std::optional<QString> automationOf(bool runRecorded,
                                                             const std::optional<QString>& automationName);

    [[nodiscard]] static std::optional<ChatSummaryDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ChatSummaryDTO&) const = default;
};

struct ProductDTO {
    static constexpr qsizetype kMaxAutomationChats = 30;

    QString id;
    QString name;
    QString initials;
    bool pinned = false;
    QString brief;
    std::optional<FileDTO> icon;
    std::optional<StatusDTO> status;
    std::optional<qint64> lastWorkedAtMs;
    QList<ChatSummaryDTO> chats;
    QList<ChatSummaryDTO> archivedChats;
    // Absent differs from empty; what the desktop sends always has the list.
    std::optional<QList<ChatSummaryDTO>> automationChats;

    // An automation-made chat and whether its run or its phase wants the user.
    struct AutomationChat {
        ChatSummaryDTO chat;
        bool wantsUser = false;
    };
    // Every chat that wants the user, in the order given, then the others in that order until
    // there are thirty in all.
    [[nodiscard]] static QList<ChatSummaryDTO> automationChatsOf(const QList<AutomationChat>& chats);

    [[nodiscard]] static std::optional<ProductDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ProductDTO&) const = default;
};

// One thing that needs the user.
struct AttentionDTO {
    QString id;
    QString productID; // empty for items of no product
    std::optional<QString> chatID;
    QString kind;
    QString title;
    QString body;
    QString tone;
    qint64 atMs = 0;
    QList<ActionDTO> actions;
    std::optional<QString> code;

    static constexpr qsizetype kMaxListed = 8;

    // A chat whose phase wants the user ("chat", tone "attention") or failed ("failure", tone
    // "problem"); nothing for any other phase.
    [[nodiscard]] static std::optional<AttentionDTO> ofChatPhase(const QString& chatID, const QString& productID,
                                                                 const QString& chatTitle, const DirectChatPhase& phase,
                                                                 const QString& phaseTitle, qint64 atMs);
    // An open question card of a chat.
    [[nodiscard]] static AttentionDTO question(const QString& entryID, const QString& productID, const QString& chatID,
                                               const QString& chatTitle, const QString& headline, qint64 atMs);
    // A site in the controlled browser waiting for the user to sign in; `more` is the
    // browser's further sentence. Done at the desktop only.
    [[nodiscard]] static AttentionDTO signIn(const QString& chatID, const QString& productID, const QString& chatTitle,
                                             const QString& address, const QString& more, qint64 atMs);
    // A chat report whose decisions wait; opens the report's questions.
    [[nodiscard]] static AttentionDTO decide(const QString& chatID, const QString& productID, const QString& chatTitle,
                                             const QString& setTitle, const QString& revision, qint64 reportIndex,
                                             qint64 atMs);
    // A readiness check that stops all work; nothing for any other.
    [[nodiscard]] static std::optional<AttentionDTO> ofReadiness(const ReadinessDTO& check, qint64 atMs);
    // Names one a line, at most eight, then "and N more".
    [[nodiscard]] static QString listing(const QStringList& names);

    // Newest first; items of the same moment keep the order they were gathered in.
    [[nodiscard]] static QList<AttentionDTO> newestFirst(QList<AttentionDTO> items);

    [[nodiscard]] static std::optional<AttentionDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AttentionDTO&) const = default;
};

struct ReadinessDTO {
    QString id;
    QString title;
    QString detail;
    QString state; // "ready", "attention", "problem", "checking"
    QList<ActionDTO> actions;

    // Ready as "ready"; missing or unknown as "problem" when it stops all work, else
    // "attention"; checking as "checking".
    [[nodiscard]] static QString stateOf(const PreflightCheck& check);
    // The check in the interface language, with its fixes unless it is ready.
    [[nodiscard]] static ReadinessDTO of(const PreflightCheck& check, const QList<ActionDTO>& fixes);

    [[nodiscard]] static std::optional<ReadinessDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ReadinessDTO&) const = default;
};

// A task whose report waits for review.
struct FinishedDTO {
    QString id;
    QString productID;
    std::optional<QString> chatID;
    QString title;
    QString body;
    qint64 atMs = 0;
    std::optional<ActionDTO> report;

    // The record of a task in review: "done:" and its id, the body "Report ready" and the
    // action that opens its report.
    [[nodiscard]] static FinishedDTO of(const QString& taskID, const QString& productID,
                                        const std::optional<QString>& chatID, const QString& title, qint64 atMs);
    [[nodiscard]] static QList<FinishedDTO> newestFirst(QList<FinishedDTO> items);

    [[nodiscard]] static std::optional<FinishedDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const FinishedDTO&) const = default;
};

struct SummaryDTO {
    qint64 working = 0;
    qint64 waiting = 0;
    qint64 ready = 0;

    // `waiting` and `ready` are always the lengths of the two lists.
    [[nodiscard]] static SummaryDTO of(qint64 working, const QList<AttentionDTO>& attention,
                                       const QList<FinishedDTO>& finished);

    [[nodiscard]] static std::optional<SummaryDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const SummaryDTO&) const = default;
};

// The phone's start screen, sent whole whenever any part of it changed.
struct HomeDTO {
    LinkDesktop desktop;
    QList<ProductDTO> products;
    QList<AttentionDTO> attention;
    ComposerOptionsDTO composer;
    QList<ReadinessDTO> readiness;
    QList<FinishedDTO> finished;
    SummaryDTO summary;
    std::optional<LiveDTO> live;
    std::optional<LimitsDTO> limits;
    std::optional<PhoneAppsDTO> phoneApps;
    std::optional<WeekSnapshot> week;

    [[nodiscard]] static std::optional<HomeDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const HomeDTO&) const = default;
};

} // namespace orvane
