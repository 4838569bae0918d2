#pragma once

#include "automations/presentation/AutomationPresentation.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/run/Automation.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace orvane {

class TimeWords;

// One line of the detail screen's summary card: a symbol, a text in a colour, and perhaps a
// one-line subtitle (shown middle-cut, whole in its tooltip) or a fix button under it.
struct SummaryLine {
    QString symbol;
    QString text;
    AutomationColor color = AutomationColor::InkSecondary;
    std::optional<QString> subtitle;
    struct Fix {
        // Opening an address, or choosing the folder of calendar files the watches read.
        enum class Action { OpenAddress, ChooseCalendarFolder };
        QString title;
        QUrl url;
        Action action = Action::OpenAddress;
        bool operator==(const Fix&) const = default;
    };
    std::optional<Fix> fix;
    bool operator==(const SummaryLine&) const = default;
};

// What the summary card and the "What it does" block say of an automation, in plain words.
// Record texts (names, paths, the brief, a watch error) are kept as stored.
class AutomationSummary final {
public:
    struct Inputs {
        std::optional<Product> product;
        std::optional<Project> project;
        // The next (at most three) runs of a scheduled, switched-on automation.
        std::vector<QDateTime> next;
        // Shown as "~".
        QString home;
    };

    [[nodiscard]] static std::vector<SummaryLine> settingsSummary(const Automation& automation, const Inputs& inputs,
                                                                  const TimeWords& words, const QLocale& interfaceLocale);
    [[nodiscard]] static std::vector<SummaryLine> watchStatus(const WatchState& watch, const TimeWords& words,
                                                              const QLocale& interfaceLocale);
    // "version %@" from the second revision on; none before.
    [[nodiscard]] static std::optional<QString> versionText(int briefRevision);
    // The fix a watch error offers on this computer; none where it has no such place.
    [[nodiscard]] static std::optional<SummaryLine::Fix> fixFor(WatchFix fix);

    static constexpr int kNextShown = 3;
};

} // namespace orvane
