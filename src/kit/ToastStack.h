#pragma once

#include "kit/ToastCard.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

namespace orvane::kit {

class ToastShadows;

// The column of toast cards over a host widget's top trailing corner, oldest on top. It
// covers only its cards (clicks elsewhere reach the screen below) and keeps each card by
// its notice's id, so a merged notice keeps its card.
class ToastStack final : public QWidget {
    Q_OBJECT
public:
    ToastStack(AppModel& model, QWidget* host, ToastTimings timings = {});

    [[nodiscard]] QList<ToastCard*> cards() const;
    [[nodiscard]] ToastCard* card(const QUuid& id) const { return m_cards.value(id); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void relayout();
    void enter(ToastCard* card);
    void leave(ToastCard* card);

    AppModel& m_model;
    QWidget* m_host;
    ToastTimings m_timings;
    ToastShadows* m_shadows;
    QHash<QUuid, ToastCard*> m_cards;
    QList<QUuid> m_order;
};

} // namespace orvane::kit
