#pragma once

#include "chat/reports/OutcomeAction.h"
#include "model/run/AutomationRun.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;

// What the outcome row makes of each action and of the chat it belongs to. Main thread only
// for the lookups in the model; the rest is plain.
class OutcomeRules final {
public:
    enum class Role { Primary, Secondary, Danger };
    struct Button {
        QString title;
        Role role = Role::Secondary;
        QString help;
        // No button: the report is being written.
        bool progress = false;
        bool operator==(const Button&) const = default;
    };

    [[nodiscard]] static Button button(const OutcomeAction& action);
    [[nodiscard]] static QString discardTitle();
    // Whether the copy being thrown away is live; the message tells what goes with it.
    enum class Copy { NotLive, Live };
    [[nodiscard]] static QString discardMessage(Copy copy);

    // The automation run of the chat, if it has one that still exists.
    [[nodiscard]] static std::optional<AutomationRun> runOf(const ChatModel& model, const std::optional<QUuid>& chatID);
    // Whether the copy a throw-away would delete (the run's, else the chat's own) is live.
    [[nodiscard]] static bool discardedCopyIsLive(const ChatModel& model, const std::optional<QUuid>& chatID);
    // The title of the decision set beside the report, else the chat's title, else empty.
    [[nodiscard]] static QString reportTitle(const QString& reportPath, const QString& chatTitle);

    // A decisions file larger than this is not read.
    static constexpr qint64 kDecisionsLimit = 1 << 20;
};

} // namespace orvane
