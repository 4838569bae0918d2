#pragma once

#include "kit/ToastCard.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

namespace orvane::kit {

class ToastShadows;

// Where the notices come from; each missing one stands for an empty list that never changes.
struct ToastNeighbours {
    // The notices in order, oldest first.
    std::function<QList<ToastMessage>()> toasts;
    // Removes the notice with this id (a card's close button, action or timer).
    std::function<void(const QUuid& id)> dismiss;
    // Calls `changed` after every change of the notices while `receiver` lives.
    std::function<void(QObject* receiver, std::function<void()> changed)> watch;
};

// The column of toast cards over a host widget's top trailing corner, oldest on top. It
// covers only its cards (clicks elsewhere reach the screen below) and keeps each card by
// its notice's id, so a merged notice keeps its card.
class ToastStack final : public QWidget {
    Q_OBJECT
public:
    ToastStack(ToastNeighbours neighbours, QWidget* host, ToastTimings timings = {});

    [[nodiscard]] QList<ToastCard*> cards() const;
    [[nodiscard]] ToastCard* card(const QUuid& id) const { return m_cards.value(id); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void relayout();
    void enter(ToastCard* card);
    void leave(ToastCard* card);

    ToastNeighbours m_neighbours;
    QWidget* m_host;
    ToastTimings m_timings;
    ToastShadows* m_shadows;
    QHash<QUuid, ToastCard*> m_cards;
    QList<QUuid> m_order;
};

} // namespace orvane::kit
