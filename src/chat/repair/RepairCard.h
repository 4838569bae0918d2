#pragma once

#include "chat/repair/ChatRepair.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What the repair row under a message shows for each phase of its repair: the words, the
// mark, the colours and the buttons, without widgets. Pure; any thread.
namespace RepairCard {

enum class Mark { Wrench, Spinner, Checkmark, Clock, Warning, Hand };
enum class Tint { Accent, Positive, Info, Danger, Caution };
enum class Role { Primary, Secondary, Quiet };
enum class Action { Start, Stop, Dismiss, Resend, CheckReadiness };

struct Button {
    Action action;
    Role role;
    QString title;
    bool operator==(const Button&) const = default;
};

// The line under the headline.
enum class SecondLine { None, Note, Report, Elapsed };

struct Look {
    QString headline;
    SecondLine second = SecondLine::None;
    // The note or report text; the elapsed time is filled by the row at each tick.
    QString secondText;
    Mark mark = Mark::Wrench;
    Tint tint = Tint::Accent;
    std::vector<Button> buttons;
};

// The user's setting for error reports; only a repair that did not fix it reads it.
enum class ErrorReports { Kept, Shared };
[[nodiscard]] Look look(const ChatRepair& repair, ErrorReports reports);
// The first line: a fixed text by phase, or the phase's own words unchanged.
[[nodiscard]] QString headline(const ChatRepair& repair);
// The error, then the finding's product fault and the detail when not empty, a blank line apart.
[[nodiscard]] QString detailText(const ChatRepair& repair);
// What "Copy" puts on the clipboard: the headline, a blank line and the detail text.
[[nodiscard]] QString copyText(const ChatRepair& repair);

// The details button names what a press does; the copy button says for a moment that it copied.
enum class Details { Hidden, Shown };
enum class Copy { Ready, Done };
[[nodiscard]] QString detailsTitle(Details details);
[[nodiscard]] QString copyTitle(Copy copy);
[[nodiscard]] QString copyHelp();

} // namespace RepairCard

} // namespace orvane
