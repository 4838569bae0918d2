/*
 * Writes a temporary tree of transcripts whose size the caller chooses, and fills a presenter
 * without any files. The corpus is complete once constructed: sources() then points a collector at
 * it, and grow() lengthens one transcript between two collections. The corpus fixes its own `now`,
 * and callers should collect with that value, because the records are dated from it.
 */
#pragma once

// A week of Claude Code transcripts at volume and a full week to present, shared by the week's
// volume test and its benchmark: answers and turns between large tool results, as sessions
// that read files and images write them.
#include "week/WeekCollector.h"
#include "week/WeekPresenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>

namespace orvane::weekvolume {

inline QString stamp(const QDateTime& at)
{
    // UTC makes the text end in Z, with three digits of milliseconds.
    return at.toUTC().toString(Qt::ISODateWithMs);
}

inline QByteArray jsonLine(const QJsonObject& o)
{
    // Compact JSON holds no line breaks of its own, so each record is exactly one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Owns the temporary folder, which is deleted with the object, so paths taken from sources() are
// good only while the corpus lives.
struct Corpus {
    static constexpr int kProjects = 50;
    static constexpr int kFilesPerProject = 4;

    QTemporaryDir root;
    QString projects;
    // The transcript that grow() appends to: the last one written, session 3 of project 49.
    QString grown;
    QDateTime now = QDateTime::currentDateTime();
    qint64 bytes = 0;
    int grownLines = 0;

    explicit Corpus(qint64 megabytes)
    {
        // The requested size shared among 200 files, at least one byte so that each file gets one
        // round. For 32 MB that is 167772 bytes.
        const qint64 perFile = std::max<qint64>(1, megabytes * 1024 * 1024 / (kProjects * kFilesPerProject));
        projects = root.path() + QStringLiteral("/projects");
        const QByteArray filler(256 * 1024, 'x');
        // Inside this week even just after Monday midnight.
        const QDateTime weekStart = WeekCalendar::bounds(now, QTimeZone::systemTimeZone()).front();
        // Ten minutes ago, unless that falls in last week: on Monday at 00:03 it would be Sunday
        // 23:53, so one second past the week's start is taken.
        const QDateTime at = std::max(now.addSecs(-600), weekStart.addSecs(1));
        for (int p = 0; p < kProjects; ++p) {
            const QString cwd = QStringLiteral("/home/bench/project-%1").arg(p);
            // The folder is named after the working directory with each slash turned into a dash.
            const QString folder = projects + QStringLiteral("/-home-bench-project-%1").arg(p);
            QDir().mkpath(folder);
            for (int f = 0; f < kFilesPerProject; ++f) {
                QFile file(folder + QStringLiteral("/session-%1.jsonl").arg(f));
                file.open(QIODevice::WriteOnly);
                qint64 written = 0;
                // The size is checked between rounds, so a file ends with a whole round and may
                // pass its share. At 32 MB one round with its 256 KiB filler already exceeds
                // 167772 bytes, so each file holds a single round and the corpus comes to about 50
                // MB.
                for (int n = 0; written < perFile; ++n) {
                    // Project, file and round make the id unique, as in "p3-f1-0", and the
                    // suffixes -a and -t keep the two records of a round apart.
                    const QString id = QStringLiteral("p%1-f%2-%3").arg(p).arg(f).arg(n);
                    QByteArray lines = jsonLine(
                        {{"type", "assistant"}, {"timestamp", stamp(at)}, {"cwd", cwd}, {"sessionId", id},
                         {"uuid", id + QStringLiteral("-a")},
                         {"message", QJsonObject{{"id", id}, {"model", "claude-bench"},
                                                 {"usage", QJsonObject{{"input_tokens", 100}, {"output_tokens", 50}}}}}});
                    lines += jsonLine({{"type", "system"}, {"subtype", "turn_duration"}, {"timestamp", stamp(at)},
                                       {"uuid", id + QStringLiteral("-t")}, {"durationMs", 30000}});
                    // Joined by hand instead of through QJsonObject. This stays valid JSON because
                    // the stamp and the filler of x need no escaping.
                    lines += "{\"type\":\"user\",\"timestamp\":\"" + stamp(at).toLatin1()
                             + "\",\"message\":{\"content\":[{\"type\":\"tool_result\",\"content\":\"" + filler + "\"}]}}\n";
                    file.write(lines);
                    written += lines.size();
                }
                bytes += written;
                grown = file.fileName();
            }
        }
    }

    [[nodiscard]] WeekCollector::Sources sources() const
    {
        // Only the projects folder is created here; the other three paths name nothing that the
        // corpus writes.
        return {projects, root.path() + QStringLiteral("/codex"), root.path() + QStringLiteral("/decisions.jsonl"),
                root.path() + QStringLiteral("/conversations.json"), false};
    }

    // One more finished turn at the end of one transcript.
    void grow()
    {
        QFile file(grown);
        file.open(QIODevice::Append);
        // The counter goes up first, so each call writes a uuid of its own. The record carries a
        // duration of one second and no token usage, so growth changes working time but not token
        // totals.
        file.write(jsonLine({{"type", "system"}, {"subtype", "turn_duration"}, {"timestamp", stamp(now.addSecs(-60))},
                             {"uuid", QStringLiteral("grown-%1").arg(++grownLines)}, {"durationMs", 1000}}));
    }
};

// Every day and hour of the week busy, and work running and waiting.
inline WeekPresenter fullWeek(const QDateTime& now)
{
    WeekPresenter presenter;
    presenter.raw = WeekRaw::empty(now, QTimeZone::systemTimeZone());
    // The figures rise by day and hour so that the days differ: agent time runs from 1 to 7 hours
    // and wall time is half of it.
    for (int d = 0; d < 7; ++d) {
        presenter.raw.agentSec[d] = 3600.0 * (d + 1);
        presenter.raw.wallSec[d] = 1800.0 * (d + 1);
        presenter.raw.costPerDay[d] = 12.5 * d;
        presenter.raw.added[d] = 100 * d;
        for (int h = 0; h < 24; ++h)
            presenter.raw.heatSec[d][h] = 60.0 * h;
    }
    presenter.raw.tokensIn = 12'345'678;
    // One line with a start 15 minutes back and one without any, so both states of the optional
    // are presented.
    presenter.running = {WeekNowLine{QStringLiteral("Shop"), now.addSecs(-900), false},
                         WeekNowLine{QStringLiteral("Blog"), std::nullopt, true}};
    presenter.now = now;
    return presenter;
}

} // namespace orvane::weekvolume
