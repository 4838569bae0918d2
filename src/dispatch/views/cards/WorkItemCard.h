#pragma once

#include "dispatch/cards/CardReads.h"
#include "dispatch/cards/WorkItemCardFacts.h"
#include "model/work/WorkItem.h"

#include <QWidget>

class QMenu;
class QToolButton;

namespace orvane {

class TaskCard;
class TaskCardServices;
namespace kit {
class Card;
}

// One work item: its state, urgency, deadline and counts, a row per stream, the variants
// row and the item's buttons (priority, close, ask for changes, report). An item of at most
// one stream whose task exists is drawn as that task's card instead. Everything is worked out
// afresh from the stores on each change (of the backlog, one that names a task it reads); the
// card keeps no state of its own. Main thread only.
class WorkItemCard final : public QWidget {
    Q_OBJECT
public:
    // `services` outlive the card.
    WorkItemCard(const WorkItem& item, TaskCardServices& services, QWidget* parent = nullptr);

    // Takes the item as the store holds it now and redraws what changed.
    void refresh();

    [[nodiscard]] const WorkItemCardLook& look() const { return m_look; }
    // The task card drawn in the item's place, or null.
    [[nodiscard]] TaskCard* taskCard() const { return m_taskCard; }
    [[nodiscard]] QToolButton* priorityButton() const { return m_priority; }
    [[nodiscard]] int builds() const { return m_builds; }
    [[nodiscard]] const CardReads& reads() const { return m_reads; }

    static constexpr int kLeadingInset = 25;

private:
    void rebuild();
    [[nodiscard]] QWidget* header(QWidget* parent) const;
    [[nodiscard]] QWidget* variantsRow(QWidget* parent);
    [[nodiscard]] QWidget* footer(QWidget* parent);

    WorkItem m_item;
    TaskCardServices& m_services;
    WorkItemCardLook m_look;
    CardReads m_reads;
    bool m_readOnly = false;
    bool m_built = false;
    int m_builds = 0;

    kit::Card* m_card = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_close = nullptr;
    TaskCard* m_taskCard = nullptr;
    QToolButton* m_priority = nullptr;
};

} // namespace orvane
