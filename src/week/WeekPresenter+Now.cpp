/*
 * Builds the faces that depend on the present moment, the usage limits and the work running now,
 * and puts every face together into one snapshot. The limits come from `capacity`, the work from
 * `running`, and both are measured against `now`, the same instant the snapshot is stamped with.
 * Limit meters are collected first; the summary line and the spoken text are then picked from the
 * finished list. The methods change nothing in the presenter, so building a snapshot again from
 * the same inputs repeats the work without side effects.
 */
#include "week/WeekPresenter.h"

#include "model/common/UiText.h"
#include "model/snapshot/LimitPace.h"
#include "persistence/TimeWords.h"

#include <cmath>

namespace orvane {

namespace {

// Halves away from zero.
qint64 nearestWhole(double value)
{
    return qint64(std::llround(value));
}

qint64 heldToPercent(qint64 value)
{
    // Keeps a share drawable when the reported use passes 100 or the time left is longer than the
    // window.
    return std::clamp<qint64>(value, 0, 100);
}

} // namespace

// Makes up to two meters per agent that is present, the five-hour window before the weekly one, in
// the order Claude, then Codex. That order also settles which weekly meter the summary falls back
// on.
LimitsFace WeekPresenter::limitsFace() const
{
    LimitsFace face;
    face.title = uiText("Limits");
    struct Agent {
        const char* name;
        const UsageSnapshot& usage;
    };
    for (const Agent& agent : {Agent{"Claude", capacity.claude}, Agent{"Codex", capacity.codex}}) {
        if (!agent.usage.present)
            continue;
        struct Window {
            std::optional<UsageWindow> window;
            bool weekly;
            double minutes;
        };
        // The last value is the window's length in minutes, 5 × 60 and 7 × 24 × 60; the elapsed
        // share is worked out from it.
        for (const Window& w : {Window{agent.usage.fiveHour, false, 300}, Window{agent.usage.sevenDay, true, 10080}}) {
            if (!w.window)
                continue;
            const UsageWindow& window = *w.window;
            // A window that started afresh since its use was read, or that holds nothing yet.
            if ((window.usedPercent <= 0 && !window.resetsAt) || (window.resetsAt && *window.resetsAt <= now))
                continue;
            WeekMeter meter;
            meter.engine = QString::fromLatin1(agent.name);
            meter.label = meter.engine + QStringLiteral(" · ")
                          + locale.toLower(w.weekly ? uiText("Weekly") : uiText("Session"));
            meter.weekly = w.weekly;
            const qint64 percent = nearestWhole(window.usedPercent);
            meter.used = heldToPercent(percent);
            meter.usedText = QString::number(meter.used) + u'%';
            // Pace needs a reset time; a used window without one still gets its meter, only with
            // no pace. Example: a five-hour window with 90 minutes left has 5400 of 18000 s to go,
            // so 70% has elapsed.
            if (window.resetsAt && *window.resetsAt > now) {
                const double left = double(now.msecsTo(*window.resetsAt)) / 1000.0;
                meter.elapsed = heldToPercent(nearestWhole(100.0 * (1.0 - left / (w.minutes * 60.0))));
                const qint64 ahead = meter.used - *meter.elapsed;
                // Within three points either way counts as even. With 70 elapsed, 73 used is even
                // and 74 is ahead.
                meter.paceKey = ahead > 3 ? QStringLiteral("ahead") : ahead < -3 ? QStringLiteral("behind") : QStringLiteral("even");
                meter.pace = LimitPace{int(*meter.elapsed), *meter.paceKey}.words();
            }
            // Judged on the rounded figure, so the colour agrees with the number shown: 74.5
            // rounds to 75 and is already a warning.
            meter.severity = percent < 75 ? QStringLiteral("ok") : percent < 90 ? QStringLiteral("warn") : QStringLiteral("bad");
            meter.resets = TimeWords::timeUntil(window.resetsAt, now, locale);
            face.meters.push_back(std::move(meter));
        }
    }
    // Points into `face.meters`, so nothing may be added to that list from here until the line is
    // written. Claude's weekly meter is preferred, then the first weekly one of another agent.
    const WeekMeter* chosen = nullptr;
    for (const WeekMeter& m : face.meters) {
        if (m.engine == QLatin1String("Claude") && m.weekly) {
            chosen = &m;
            break;
        }
    }
    if (!chosen) {
        for (const WeekMeter& m : face.meters) {
            if (m.weekly) {
                chosen = &m;
                break;
            }
        }
    }
    // Stays an empty string when there is no weekly meter or the chosen one has no pace.
    face.line = chosen && chosen->pace ? chosen->engine + QStringLiteral(": ") + *chosen->pace : QString();
    if (face.meters.empty())
        face.empty = uiText("Not known yet — it fills in when something runs");
    QStringList spoken;
    for (const WeekMeter& m : face.meters) {
        if (m.weekly)
            spoken.append(m.engine + u' ' + m.usedText + (m.pace ? QStringLiteral(", ") + *m.pace : QString()));
    }
    face.spoken = spoken.join(QStringLiteral("; "));
    if (face.spoken.isEmpty())
        face.spoken = face.empty.value_or(QString());
    return face;
}

// Splits the running work into what is under way and what waits for the user. Both kinds are
// listed in `runs` in their given order, but only the first kind enters the main count and the
// spoken names.
NowFace WeekPresenter::nowFace() const
{
    NowFace face;
    qint64 working = 0;
    qint64 waiting = 0;
    QStringList names;
    for (const WeekNowLine& line : running) {
        WeekRun run;
        run.name = line.name;
        run.waiting = line.waiting;
        if (line.waiting) {
            run.time = uiText("waits for you");
            ++waiting;
        } else {
            if (line.since) {
                // `shortDuration` gives an empty text below a minute, so work just begun, or with
                // a start later than `now`, is shown as one minute.
                run.time = shortDuration(std::max(60.0, double(line.since->msecsTo(now)) / 1000.0));
                run.sinceMs = line.since->toMSecsSinceEpoch();
            }
            ++working;
            names.append(line.name);
        }
        face.runs.push_back(std::move(run));
    }
    face.title = uiText("Now");
    face.longTitle = uiText("Working now");
    face.count = integer(working);
    face.unit = countWord("%lld agents", working);
    if (waiting > 0)
        face.waiting = countText("%lld runs wait for you", waiting);
    face.empty = uiText("Nobody is working right now");
    face.spoken = working > 0 ? countText("%lld agents", working) + QStringLiteral(": ") + names.join(QStringLiteral(", "))
                              : face.empty;
    // `face.waiting` is set under this same condition above, which is what makes reading it here
    // valid.
    if (waiting > 0)
        face.spoken += QStringLiteral(". ") + *face.waiting;
    return face;
}

WeekSnapshot WeekPresenter::snapshot() const
{
    WeekSnapshot s;
    s.v = 1;
    s.generatedMs = now.toMSecsSinceEpoch();
    s.week = raw.isoWeek;
    s.period = period();
    s.days = dayNames();
    s.today = raw.today;
    s.off = off;
    // These texts are matched to their fields by position alone; swapping two would still build
    // and show the wrong words.
    s.words = {uiText("Weekly statistics are off"), uiText("The widget counts nothing until they are on."),
               uiText("Turn on in Orvane"),         uiText("Orvane is closed"),
               uiText("The Mac is out of reach"),   uiText("this calendar week"),
               uiText("now")};
    s.autonomy = autonomyFace();
    s.outcomes = outcomesFace();
    s.receipt = receiptFace();
    s.rhythm = rhythmFace();
    s.volume = volumeFace();
    s.limits = limitsFace();
    s.now = nowFace();
    return s;
}

} // namespace orvane
