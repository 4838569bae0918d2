#pragma once

#include "automations/draft/EditorNeeds.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace orvane {

class EditorViewServices;

// The editor's "What it will need": a row for each need of the draft with how it stands, over
// the note that nobody approves anything while a run goes. The editor works the needs out and
// checks them; this only shows them. Main thread only.
class AutomationNeedsSection final : public QWidget {
    Q_OBJECT
public:
    explicit AutomationNeedsSection(EditorViewServices& services, QWidget* parent = nullptr);

    // The rows for these needs, each with its state by the need's id (none yet: a spinner).
    void showNeeds(const std::vector<AutomationNeed>& needs, const QHash<QString, NeedState>& states);
    // No row is shown.
    [[nodiscard]] bool empty() const;

private:
    EditorViewServices& m_services;
    QVBoxLayout* m_needRows = nullptr;
};

} // namespace orvane
