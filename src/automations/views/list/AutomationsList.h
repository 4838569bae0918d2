#pragma once

#include "automations/presentation/AutomationPresentation.h"
#include "base/Clock.h"
#include "model/product/Product.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;
class ProductsStore;
class ProjectsStore;
class TimeWords;

// What the automations screen shows, worked out from the stores without a display: the
// groups of automations by product, the runs that wait for the user, each row's lines, the
// dots of a result strip and the lines of the availability note. Everything is read afresh
// on every call, nothing is cached, so a redraw after any store change shows the stores as
// they are. Main thread only.
class AutomationsList final {
public:
    struct Group {
        Product product;
        std::vector<Automation> automations;
    };

    // One dot of a result strip: small and faint for a quiet run, else the status tint.
    struct Dot {
        QUuid runID;
        bool quiet = false;
        AutomationColor tint = AutomationColor::InkTertiary;
        // The status, " · ", the day and time of the run.
        QString tooltip;
        bool operator==(const Dot&) const = default;
    };

    // A row's strip: its dots and the spoken value of the newest runs.
    struct Strip {
        std::vector<Dot> dots;
        QString spokenValue;
    };

    // One line of the availability note.
    enum class NoteSymbol { Computer, Battery, Cup, Branch };
    struct NoteLine {
        NoteSymbol symbol = NoteSymbol::Computer;
        QString text;
        bool amber = false;
        bool operator==(const NoteLine&) const = default;
    };

    // Whether a run's chat, when it has one, is in a phase that wants the user.
    using ChatWantsAnswer = std::function<bool(const AutomationRun&)>;

    struct Sources {
        const AutomationStore* automations = nullptr;
        const ProductsStore* products = nullptr;
        const ProjectsStore* projects = nullptr;
        const TimeWords* words = nullptr;
        Clock now;
        ChatWantsAnswer chatWantsAnswer;
    };

    explicit AutomationsList(Sources sources);

    static constexpr int kRowStripRuns = 14;
    static constexpr int kSpokenRuns = 5;
    static constexpr qint64 kWorkNearSeconds = 43'200;

    // Products in display order (pinned first), each with its automations in stored order;
    // a product without automations is left out, an automation without product is not listed.
    [[nodiscard]] std::vector<Group> groups() const;
    // Whether any automation is stored, also one whose product is gone.
    [[nodiscard]] bool hasAutomations() const;
    // The runs that wait for the user, latest created first; equal times keep their order.
    [[nodiscard]] std::vector<AutomationRun> waitingRuns() const;
    // The product a new automation starts in: the last opened one, none when none was opened.
    [[nodiscard]] std::optional<QUuid> lastOpenedProductID() const;

    // The row's status line and whether it reads in amber (off with a reason, or a watch error).
    [[nodiscard]] QString statusText(const Automation& automation) const;
    [[nodiscard]] static bool statusIsAmber(const Automation& automation);
    // What starts it, then " · " and its folder's project name while that project exists.
    [[nodiscard]] QString triggerLine(const Automation& automation) const;
    // The same in given words: a pass over every row reads the system's locale and zone once.
    [[nodiscard]] QString triggerLine(const Automation& automation, const AutomationPresentation& words) const;
    // The newest runs a row's strip shows, newest first.
    [[nodiscard]] std::vector<AutomationRun> stripRuns(const Automation& automation) const;

    [[nodiscard]] AutomationRunStatus status(const AutomationRun& run) const;
    // Its dots oldest first (left to right), for runs given newest first.
    [[nodiscard]] std::vector<Dot> dots(const std::vector<AutomationRun>& newestFirst) const;
    // The newest five as "status, day and time" joined by "; ".
    [[nodiscard]] QString spokenValue(const std::vector<AutomationRun>& newestFirst) const;
    // Both at once, each run's status and time worded once (a row's redraw).
    [[nodiscard]] Strip strip(const std::vector<AutomationRun>& newestFirst) const;
    // A run's time: when it finished, else when it was made.
    [[nodiscard]] static QDateTime runTime(const AutomationRun& run);
    [[nodiscard]] QString dayAndTime(const QDateTime& moment) const;

    // A run going or waiting to start when the user steps away, or an enabled schedule due
    // within twelve hours.
    [[nodiscard]] bool workIsNear() const;
    [[nodiscard]] static std::vector<NoteLine> noteLines(bool workNear, bool onBattery, bool keepAwake);

    // Whether the open-at-login row belongs in the header.
    [[nodiscard]] static bool showsOpenAtLogin(bool hasAutomations, bool developmentChannel)
    {
        return hasAutomations && !developmentChannel;
    }

    // The runs needing the user as the sidebar counts them: waiting for approval, changes
    // not yet merged or discarded, a failure not yet seen, a finished run that needs the user,
    // and a running one whose chat wants an answer.
    [[nodiscard]] static bool runNeedsUser(const AutomationRun& run, bool chatWantsAnswer);

private:
    [[nodiscard]] QDateTime now() const;

    Sources m_s;
};

} // namespace orvane
