#pragma once

#include "dispatch/cards/WorkItemCardFacts.h"

#include <QWidget>

namespace orvane {

class TaskCardServices;

// One stream of a work item: its state mark, number and title, what it does or waits for, how
// long it has run and the button to its task's details. Main thread only.
class StreamRow final : public QWidget {
    Q_OBJECT
public:
    // `services` outlive the row.
    StreamRow(const StreamLook& look, TaskCardServices& services, QWidget* parent = nullptr);

    [[nodiscard]] const StreamLook& look() const { return m_look; }

private:
    StreamLook m_look;
};

} // namespace orvane
