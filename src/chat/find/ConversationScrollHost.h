#pragma once

#include "chat/find/FindSession.h"
#include "chat/find/TailFollow.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// What the conversation view's timed scrolling reads and asks of its view: the chat shown,
// its entries, the follow and find state, and scrolls by identity. Each wake-up of a wait
// reads the current values through it. Main thread only.
class ConversationScrollHost {
public:
    virtual ~ConversationScrollHost() = default;

    [[nodiscard]] virtual std::optional<QUuid> shownChatID() const = 0;
    // The ids of the entries shown, in conversation order.
    [[nodiscard]] virtual std::vector<QUuid> entryIDs() const = 0;
    [[nodiscard]] virtual const TailFollow& follow() const = 0;
    [[nodiscard]] virtual const FindSession& findSession() const = 0;
    [[nodiscard]] virtual bool scrollingByHand() const = 0;

    // Discards every row and builds the stack afresh.
    virtual void rebuildRows() = 0;
    virtual void scrollRowToTop(const QUuid& entryID) = 0;
    virtual void scrollRowToCentre(const QUuid& entryID) = 0;
    // A row, block or occurrence anchor ("find.…"); a missing anchor falls back to its row.
    virtual void scrollAnchorToTop(const QString& anchor) = 0;
    virtual void scrollToBottom() = 0;
    virtual void scrollToFindPlace(const FindPlace& place) = 0;
};

} // namespace orvane
