#pragma once

#include "chat/controls/ChatClosure.h"
#include "chat/reports/OutcomeAction.h"
#include "phonelink/ComposerOptionsDTO.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/projection/LinkProjection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// What a chat's header shows, as the application sees it now.
struct LinkChatHeaderFacts {
    // One report the chat's session made, in stored order.
    struct Report {
        QString path;
        // The title of its questions when the folder holds decisions that parse; none else.
        std::optional<QString> questions;
    };

    QUuid chatID;
    QString title;
    bool archived = false;
    StatusDTO status;
    std::optional<QString> activity;
    std::optional<QString> degradation;
    int queueCount = 0;
    bool busy = false;
    bool hasEarlier = false;
    // Empty while the chat works.
    QList<OutcomeAction> outcomes;
    // The chat has work newer than its last report.
    bool reportStale = false;
    QList<Report> reports;
    ComposerOptionsDTO composer;
    std::optional<ChatClosure> closure;
};

// What the chat-level buttons do on this computer. Each handler looks its cause up when it
// runs, not when the header was built.
class LinkChatActions {
public:
    virtual ~LinkChatActions() = default;
    [[nodiscard]] virtual LinkProjection::Handler stop(const QUuid& chatID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler merge(const QUuid& chatID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler markDone(const QUuid& chatID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler discard(const QUuid& chatID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler markReviewed(const QUuid& chatID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler makeReport(const QUuid& chatID) = 0;
    [[nodiscard]] virtual LinkProjection::Handler runAgain(const QUuid& chatID, const QUuid& automationID) = 0;
};

// The phone's record of an open chat: which of its entries it carries, the header with its
// buttons, and the cut of a history page. Main thread only.
class LinkChatRecord final {
public:
    // Entries a chat record carries, the newest ones.
    static constexpr qsizetype kEntries = 60;
    // A history page holds 1 … 200 entries, 40 unless asked otherwise.
    static constexpr qint64 kPageMin = 1;
    static constexpr qint64 kPageMax = 200;
    static constexpr qint64 kPageDefault = 40;

    // Positions [start, end) in a chat's visible entries, oldest first.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        // Visible entries lie before `start`.
        bool hasEarlier = false;
        bool operator==(const Span&) const = default;
    };

    // The newest `kEntries` of `count` entries.
    [[nodiscard]] static Span newest(qsizetype count);
    // The page that ends just before the entry at `before` (the newest page when none), of
    // `limit` entries kept within 1 … 200 (40 when none).
    [[nodiscard]] static Span page(qsizetype count, std::optional<qsizetype> before, std::optional<qint64> limit);
    [[nodiscard]] static qint64 pageSize(std::optional<qint64> limit);

    // The header, its buttons' handlers and report ids entered in `into`.
    [[nodiscard]] static QJsonObject header(const LinkChatHeaderFacts& facts, LinkChatActions& actions,
                                            LinkProjection& into);
    // The whole record: ids, the header's fields and the entries, oldest first.
    [[nodiscard]] static QJsonObject chat(const QUuid& chatID, const QUuid& productID, const QJsonObject& header,
                                          const QJsonArray& entries);
    // The report id of the chat's report numbered `index`.
    [[nodiscard]] static QString reportID(const QUuid& chatID, qsizetype index);
};

} // namespace orvane
