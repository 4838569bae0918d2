#pragma once

#include "model/chat/Chat.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"

#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// The words and the layout rule of the strip above a chat that works in a separate copy or
// belongs to an automation run. Pure.
class WorkCopyBarLines final {
public:
    static constexpr int kStackBelow = 560;

    // A run's chat always shows the bar; any other chat exactly while it has a copy id.
    [[nodiscard]] static bool shows(const std::optional<Chat>& chat);
    // Text above the buttons below 560 (once measured); one row otherwise.
    [[nodiscard]] static bool stacks(int width);
    [[nodiscard]] static QString title(const QString& automationName);
    // `copy` only while it is live; the status only once it has been loaded.
    [[nodiscard]] static QString detailLine(const std::optional<WorkCopy>& copy,
                                            const std::optional<WorkCopyStatus>& status, const QLocale& locale);
    // "%n changes" in the interface language's plural form.
    [[nodiscard]] static QString changes(int count, const QLocale& locale);
    // Whether the chat is answering.
    enum class Activity { Idle, Busy };
    // The status is loaded again whenever this changes: another copy, or the chat turning
    // busy or idle.
    [[nodiscard]] static QString statusKey(const std::optional<QUuid>& copyID, Activity activity);
};

} // namespace orvane
