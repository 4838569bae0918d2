/*
 * Appends the grouped pipeline library to a menu as titled sections of checkable actions, taking
 * grouping, titles and enabled state from the `pipelinechoice` and `pipelinepicking` helpers.
 */
#include "pipelines/views/picker/PipelineMenuItems.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineChoice.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/picker/PipelinePicking.h"

#include <QAction>
#include <QMenu>

namespace orvane {

void PipelineMenuItems::addTo(QMenu& menu, const QList<PipelineSummary>& library,
                              const std::optional<QString>& selected, QObject* context,
                              std::function<void(const QString&)> choose)
{
    for (const pipelinechoice::MenuGroup& group :
         pipelinechoice::menuGroups(library, selected, pipelinelayout::ukrainian())) {
        menu.addSection(group.kind == pipelinechoice::MenuGroup::Kind::BuiltIn ? uiText("Built in") : uiText("Yours"));
        for (const pipelinechoice::MenuItem& item : group.items) {
            // Pipeline names come from files: an "&" in them is no shortcut.
            QAction* action =
                menu.addAction(pipelinepicking::menuItemTitle(item).replace(QLatin1Char('&'), QStringLiteral("&&")));
            // Carries the unaltered id, whereas the title has its ampersands doubled: "R&D" is
            // passed as "R&&D" and displayed as "R&D".
            action->setObjectName(QStringLiteral("pipeline:") + item.id);
            action->setCheckable(true);
            action->setChecked(item.checked);
            action->setEnabled(item.enabled());
            const QString id = item.id;
            // The lambda holds its own copies of `choose` and the id, so it does not depend on
            // this call's arguments. `context` receives the queued call, and destroying it drops
            // the connection and any call still waiting.
            QObject::connect(action, &QAction::triggered, context, [choose, id] { choose(id); }, Qt::QueuedConnection);
        }
    }
}

} // namespace orvane
