#pragma once

#include "model/run/AutomationRun.h"
#include "model/run/WatchState.h"
#include "model/work/WorkCopy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace orvane {

class TimeWords;

// What a run's agent is told: the heading and first message of the run's chat (interface
// language) and the run prompt (fixed Russian), with everything that came from outside
// fenced as data. Pure functions of their arguments.
class AutomationBrief final {
public:
    // The prompt of a run on a branch or a check-only run.
    struct Context {
        QString automationName;
        int briefRevision = 1;
        // The heading of the run's reason at its creation.
        QString reasonText;
        WorkCopy copy;
        QString buildCache;
        // The automation's ended runs, newest first, without this one.
        std::vector<AutomationRun> pastRuns;
        std::vector<WatchItem> items;
        bool untrustedPayload = false;
        bool checkOnly = false;
        bool keptFolder = false;
        // No value counts as true.
        std::optional<bool> writesReport;
        // The fence of the event data; a fresh random one when empty.
        QString fence;
    };

    // The prompt of a job in the automation's own folder.
    struct JobContext {
        QString automationName;
        int briefRevision = 1;
        QString reasonText;
        QString folder;
        QStringList readFolders;
        QStringList tools;
        bool writesReport = false;
        std::vector<AutomationRun> pastRuns;
        std::vector<WatchItem> items;
        QString fence;
    };

    // At most this many items are listed in the first message and the event data.
    static constexpr int kListedItems = 20;
    static constexpr int kPastRuns = 6;
    static constexpr int kFactLength = 300;
    static constexpr int kDetailLength = 4000;
    // Item titles are shown on one line of at most this many characters.
    static constexpr int kTitleLength = 200;

    // The heading line of a run, with the absolute day and time (it stays in the chat, so
    // no "Today"). `date` is used only for a start by hand.
    [[nodiscard]] static QString heading(const AutomationRun::Reason& reason, const QDateTime& date,
                                         const TimeWords& words);
    [[nodiscard]] static QString heading(const AutomationRun::Reason& reason, const QDateTime& date);
    // The run chat's first message: the trimmed brief, an empty line, the heading and the
    // first 20 item titles, each quoted on one line.
    [[nodiscard]] static QString runMessage(const QString& brief, const AutomationRun::Reason& reason,
                                            const std::vector<WatchItem>& items, const QDateTime& date,
                                            const TimeWords& words);
    [[nodiscard]] static QString runMessage(const QString& brief, const AutomationRun::Reason& reason,
                                            const std::vector<WatchItem>& items, const QDateTime& date);

    [[nodiscard]] static QString text(const Context& context);
    [[nodiscard]] static QString jobText(const JobContext& context);
    // Where the run works; with `bare` false it starts with its own heading.
    [[nodiscard]] static QString copySection(const WorkCopy& copy, const QString& buildCache, bool bare);
    // The facts of earlier runs and the fenced event data. `zone` dates the past runs.
    [[nodiscard]] static QStringList contextLines(const std::vector<AutomationRun>& pastRuns,
                                                  const std::vector<WatchItem>& items, bool untrustedPayload,
                                                  const QString& fence, const QTimeZone& zone = QTimeZone::systemTimeZone());
    [[nodiscard]] static QString mergeSteps(const WorkCopy& copy);
    [[nodiscard]] static QString resultWord(const AutomationRun& run);

    // A fence no outside text can guess: 16 random hexadecimal digits.
    [[nodiscard]] static QString newFence();
    // An outside title on one line, at most `kTitleLength` characters.
    [[nodiscard]] static QString oneLine(const QString& text, int length = kTitleLength);
};

} // namespace orvane
