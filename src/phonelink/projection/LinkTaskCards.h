#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/WorkState.h"
#include "phone/ActionDTO.h"
#include "phonelink/projection/LinkProjection.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// One button the computer offers on a task, as the phone is told of it.
struct LinkTaskAction {
    enum class Emphasis { Primary, Secondary, Quiet, Danger };
    QString id; // the computer's own id: "start", "report", "merge", …
    QString label; // already in the interface language
    Emphasis emphasis = Emphasis::Secondary;
    std::optional<QString> disabledReason;
};

// A task as its card shows it at this moment.
struct LinkTaskFacts {
    BacklogTask task;
    std::optional<QString> subtitle;
    WorkState state = WorkState::Planned;
    std::vector<LinkTaskAction> actions;
};

// The phone's task cards and the final actions of a finished task's report.
// Buttons that act on this computer get their handler from the caller; the
// builders only decide the wire form and which ids get one. Main thread only.
class LinkTaskCards final {
public:
    // The handler behind one of the task's buttons.
    using Invoke = std::function<LinkProjection::Handler(const LinkTaskAction& action)>;

    // The card record; its report buttons enter `into.reports`, its invoke
    // buttons `into.actions`. A card for an archived chat has no buttons.
    [[nodiscard]] static QJsonObject card(const LinkTaskFacts& facts, bool archived, LinkProjection& into,
                                          const Invoke& invoke);

    // The actions a finished task's report offers, in the computer's order, with
    // `enter` called for every one the phone may invoke. "open" is left out: it
    // opens a folder here.
    using Enter = std::function<void(const QString& id, const LinkTaskAction& action)>;
    [[nodiscard]] static QList<ActionDTO> finalActions(const QUuid& taskID, const std::vector<LinkTaskAction>& actions,
                                                       const Enter& enter);

    [[nodiscard]] static QString cardActionID(const QString& actionID, const QUuid& taskID);
    [[nodiscard]] static QString finalActionID(const QString& actionID, const QUuid& taskID);
    [[nodiscard]] static QString style(LinkTaskAction::Emphasis emphasis);
};

} // namespace orvane
