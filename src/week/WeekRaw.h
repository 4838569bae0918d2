#pragma once

#include "week/WeekCalendar.h"
#include "week/WeekTranscript.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace orvane {

// The week's statistics before they are worded: when agents worked and how long, what they
// spent and changed, how runs ended and how often the user took part. Days run 0…6 from
// Monday. Built anew at every collection; never written anywhere.
struct WeekRaw {
    template <class T>
    using Days = std::array<T, 7>;

    WeekCalendar::Bounds bounds;
    int today = 0;
    QString isoWeek;
    // Parallel turns add up here, and count once in the clock's seconds.
    Days<double> agentSec{};
    Days<double> wallSec{};
    Days<std::array<double, 24>> heatSec{};
    Days<qint64> prompts{};
    Days<qint64> passed{};
    Days<qint64> debt{};
    Days<qint64> waiting{};
    Days<qint64> added{};
    Days<qint64> removed{};
    // US dollars at the prices the week's own cost records show.
    Days<double> costPerDay{};
    qint64 files = 0;
    qint64 tokensIn = 0;
    qint64 tokensOut = 0;
    qint64 cacheRead = 0;
    qint64 cacheWrite = 0;
    // Models without a known price that hold more than 1 % of the week's weighted tokens.
    QStringList unpriced;
    qint64 codexTokens = 0;
    qint64 commits = 0;
    qint64 tasksGiven = 0;
    qint64 codexConsults = 0;
    qint64 questions = 0;
    double longestSec = 0;
    std::optional<QString> longestProject;
    std::optional<QDateTime> longestEnd;
    qint64 peakParallel = 0;
    qint64 sessions = 0;

    // The empty record of the week that holds the instant.
    [[nodiscard]] static WeekRaw empty(const QDateTime& instant, const QTimeZone& zone);

    bool operator==(const WeekRaw&) const = default;
};

namespace weekcollector {

using TranscriptCache = std::map<QString, WeekTranscript>;
// A project's name for a working folder.
using ProjectName = std::function<QString(const QString& cwd)>;

// Folds the cached transcripts into the record: work up to `upTo` counts, each turn, answer
// and edit once however many transcripts hold it; service transcripts give only prices.
void buildRaw(WeekRaw& raw, const QDateTime& upTo, const QTimeZone& zone, const TranscriptCache& cache,
              const ProjectName& projectName, const QString& home);

} // namespace weekcollector

} // namespace orvane
