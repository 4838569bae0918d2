/*
 * Turns the week's raw totals into three faces: the cost at API prices, the hours the agents
 * worked in, and the lines changed. Each method reads `raw`, fills a fresh face and leaves the
 * presenter as it was, so they can run in any order. The per-day lists hold seven entries, with
 * none for a day that `upToToday` turns down, which keeps a day still to come apart from a day
 * with zero. Sums are taken first and worded last, through the presenter's number and text
 * helpers.
 */
#include "week/WeekPresenter.h"

#include "model/common/UiText.h"

#include <array>
#include <cmath>
#include <numeric>

namespace orvane {

namespace {

qint64 wholeMinutes(double seconds)
{
    // Casting NaN or infinity to an integer is undefined, so such a value becomes 0. Otherwise the
    // nearest minute: 89 s gives 1, 90 s gives 2.
    return std::isfinite(seconds) ? static_cast<qint64>(std::round(seconds / 60)) : 0;
}

// The plan's name as a title: its first character upper-cased.
QString planTitle(const std::optional<QString>& plan)
{
    if (!plan)
        return QStringLiteral("\u2014");
    QString name = *plan;
    if (!name.isEmpty()) {
        // A character outside the basic plane takes two QChars; cutting after one would split the
        // pair.
        const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
        name = name.left(first).toUpper() + name.mid(first);
    }
    return name;
}

} // namespace

ReceiptFace WeekPresenter::receiptFace() const
{
    // The 0.0 makes the sum run in double; an integer 0 would drop the cents at each step.
    const double cost = std::accumulate(raw.costPerDay.begin(), raw.costPerDay.end(), 0.0);
    const QString price = QStringLiteral("\u2248 ") + dollars(cost);

    ReceiptFace face;
    face.title = uiText("Receipt");
    face.longTitle = uiText("Receipt of the week");
    face.caption = uiText("at API prices");
    face.hero = price;
    face.rows = {
        {uiText("Agents' answers"), compact(raw.tokensOut)},
        {uiText("Read from cache"), compact(raw.cacheRead)},
        {uiText("Written to cache"), compact(raw.cacheWrite)},
        {uiText("Codex, tokens"), compact(raw.codexTokens)},
    };
    face.total = {uiText("Total, estimate"), price};
    face.note = raw.unpriced.isEmpty() ? uiText("an estimate, not spending")
                                       : uiText("an estimate, not spending; some models unpriced");
    face.tokens = raw.tokensOut < 1 ? uiText("No tokens spent yet") : uiText("%@ tokens", {compact(raw.tokensOut)});
    for (int day = 0; day < 7; ++day)
        face.perDay.push_back(upToToday(day) ? std::optional(raw.costPerDay.at(day)) : std::nullopt);
    face.footer = uiText("API prices · not spending · plan %@", {planTitle(capacity.claude.plan)});
    face.spoken = uiText("About %@ at API prices, an estimate", {dollars(cost)});
    return face;
}

RhythmFace WeekPresenter::rhythmFace() const
{
    // Folds the days into one total per hour of the day, so the peak is the busiest hour across
    // the week, not within one day.
    std::array<double, 24> byHour{};
    for (int day = 0; day < 7; ++day) {
        if (!upToToday(day))
            continue;
        for (int hour = 0; hour < 24; ++hour)
            byHour.at(hour) += raw.heatSec.at(day).at(hour);
    }
    // The earliest of equal totals wins.
    int peakHour = 0;
    for (int hour = 1; hour < 24; ++hour) {
        if (byHour.at(hour) > byHour.at(peakHour))
            peakHour = hour;
    }
    // With no work at all the search stays at hour 0, so an hour counts as a peak only from a full
    // minute. Without this an idle week would name midnight.
    const bool hasPeak = byHour.at(peakHour) >= 60;
    const qint64 active = activeDays();
    // `today` counts from zero: on the fourth day it is 3 and the text says 4.
    const QString days = QString::number(raw.today + 1);

    RhythmFace face;
    face.title = uiText("Rhythm");
    face.longTitle = uiText("Rhythm of the week");
    for (int day = 0; day < 7; ++day) {
        if (!upToToday(day)) {
            face.heat.emplace_back(std::nullopt);
            continue;
        }
        std::vector<qint64> minutes;
        for (const double seconds : raw.heatSec.at(day))
            minutes.push_back(wholeMinutes(seconds));
        // An idle day that has come still gets its list of zeros, unlike the empty entry of a
        // future day.
        face.heat.emplace_back(std::move(minutes));
    }
    face.peakLabel = uiText("peak");
    face.peak = hasPeak ? hourLabel(peakHour) : QStringLiteral("\u2014");
    face.activeLabel = uiText("days with work");
    face.active = integer(active);
    face.activeOf = QLatin1Char('/') + days;
    if (hasPeak) {
        face.line = uiText("peak %@ · active days %lld/%lld", {face.peak, QString::number(active), days});
        face.spoken = uiText("Busiest at %@, %lld active days of %lld", {face.peak, QString::number(active), days});
    } else {
        face.line = uiText("The agents have not worked this week yet");
        face.spoken = face.line;
    }
    return face;
}

VolumeFace WeekPresenter::volumeFace() const
{
    // Starting from a qint64 keeps the sum in 64 bits, whatever the size of a single day.
    const qint64 added = std::accumulate(raw.added.begin(), raw.added.end(), qint64{0});
    const qint64 removed = std::accumulate(raw.removed.begin(), raw.removed.end(), qint64{0});
    const QString files = countText("%lld files", raw.files);
    const QString commits = countText("%lld commits", raw.commits);

    VolumeFace face;
    face.title = uiText("Changes");
    face.longTitle = uiText("Code changes");
    face.added = QLatin1Char('+') + compact(added);
    face.removed = QStringLiteral("\u2212") + compact(removed);
    face.line = uiText("lines · %@", {files});
    face.detail = files + QStringLiteral(" \u00b7 ") + commits;
    for (int day = 0; day < 7; ++day) {
        // The order in the pair is fixed: added first, removed second.
        if (upToToday(day))
            face.perDay.emplace_back(std::vector<qint64>{raw.added.at(day), raw.removed.at(day)});
        else
            face.perDay.emplace_back(std::nullopt);
    }
    face.spoken = uiText("%@ lines added, %@ removed, %@", {integer(added), integer(removed), files});
    return face;
}

} // namespace orvane
