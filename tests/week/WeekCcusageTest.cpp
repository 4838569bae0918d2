// The collector's tokens and sessions of a week built from real Claude Code transcripts,
// compared with what ccusage counts over the same files, day by day.
#include "week/WeekCollector.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QDateTime kCcusageMonday = QDateTime(QDate(2026, 12, 21), QTime(1, 0), Qt::UTC);

struct DayTokens {
    qint64 input = 0, output = 0, cacheRead = 0, cacheWrite = 0;
    bool operator==(const DayTokens&) const = default;
};

// Copies every recorded transcript into a Claude Code projects folder, its times moved into
// the week of 21 December: each source on a day of its own (files of one source repeat each
// other's answers, which must not fall on two days), its files 20 minutes apart from 01:00.
QString buildRecordedWeek(const QString& projects)
{
    const QDir recorded(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/fixtures/week/transcripts"_s);
    const QStringList names = recorded.entryList({u"*.jsonl"_s}, QDir::Files, QDir::Name);
    EXPECT_GE(names.size(), 30);
    QStringList sourcesSeen;
    std::map<QString, int> inSource;
    for (int i = 0; i < names.size(); ++i) {
        const QString source = names[i].section(u"__"_s, 2, 2);
        if (!sourcesSeen.contains(source))
            sourcesSeen << source;
        const QDateTime begins = kCcusageMonday.addDays(2 * sourcesSeen.indexOf(source)).addSecs(1200 * inSource[source]++);
        const QByteArray bytes = readFile(recorded.filePath(names[i]));
        std::optional<qint64> shift;
        QByteArray moved;
        for (const QByteArray& line : bytes.split('\n')) {
            QJsonObject o = QJsonDocument::fromJson(line).object();
            const QDateTime at = QDateTime::fromString(o.value(u"timestamp"_s).toString(), Qt::ISODateWithMs);
            if (o.isEmpty() || !at.isValid()) {
                if (!line.isEmpty())
                    moved += line + '\n';
                continue;
            }
            if (!shift)
                shift = at.msecsTo(begins);
            o.insert(u"timestamp"_s, at.addMSecs(*shift).toUTC().toString(Qt::ISODateWithMs));
            moved += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        }
        const QString folder = projects + u"/-recorded-"_s + QString::number(i);
        QDir().mkpath(folder);
        writeFile(folder + u'/' + names[i], moved);
    }
    return projects;
}

TEST(WeekCcusage, TheWeeksTokensAndSessionsPerDayAgreeWithCcusageOverTheSameTranscripts)
{
    QProcess install;
    install.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/scripts/install-ccusage.sh"_s, {});
    ASSERT_TRUE(install.waitForFinished(300000));
    if (install.exitCode() == 77)
        GTEST_SKIP() << install.readAllStandardError().toStdString();
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString ccusage = QString::fromUtf8(install.readAllStandardOutput()).trimmed()
                            + u"/node_modules/ccusage/dist/index.js"_s;

    const QString config = makeTempDir(u"week-ccusage"_s) + u"/.claude"_s;
    const QString projects = buildRecordedWeek(config + u"/projects"_s);

    QProcess counter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"CLAUDE_CONFIG_DIR"_s, config);
    counter.setProcessEnvironment(environment);
    counter.start(u"node"_s, {ccusage, u"daily"_s, u"--json"_s, u"--offline"_s, u"--timezone"_s, u"UTC"_s,
                              u"--since"_s, u"20261221"_s, u"--until"_s, u"20261227"_s});
    ASSERT_TRUE(counter.waitForFinished(120000));
    ASSERT_EQ(counter.exitCode(), 0) << counter.readAllStandardError().toStdString();
    const QJsonArray days = QJsonDocument::fromJson(counter.readAllStandardOutput()).object().value(u"daily"_s).toArray();
    ASSERT_FALSE(days.isEmpty());
    std::map<int, DayTokens> theirs;
    for (const QJsonValue& value : days) {
        const QJsonObject d = value.toObject();
        const int day = int(QDate(2026, 12, 21).daysTo(QDate::fromString(d.value(u"date"_s).toString(), Qt::ISODate)));
        theirs[day] = {d.value(u"inputTokens"_s).toInteger(), d.value(u"outputTokens"_s).toInteger(),
                       d.value(u"cacheReadTokens"_s).toInteger(), d.value(u"cacheCreationTokens"_s).toInteger()};
    }

    QProcess sessionCounter;
    sessionCounter.setProcessEnvironment(environment);
    sessionCounter.start(u"node"_s, {ccusage, u"session"_s, u"--json"_s, u"--offline"_s, u"--timezone"_s, u"UTC"_s,
                                     u"--since"_s, u"20261221"_s, u"--until"_s, u"20261227"_s});
    ASSERT_TRUE(sessionCounter.waitForFinished(120000));
    ASSERT_EQ(sessionCounter.exitCode(), 0) << sessionCounter.readAllStandardError().toStdString();
    // ccusage names a session after its folder, which holds one recorded file here. The week
    // counts only sessions with a finished turn, which transcripts without turn lines (print
    // runs, older versions) never have.
    std::map<int, qint64> theirSessions, theirSessionsWithTurns;
    for (const QJsonValue& value : QJsonDocument::fromJson(sessionCounter.readAllStandardOutput())
                                       .object()
                                       .value(u"sessions"_s)
                                       .toArray()) {
        const QJsonObject session = value.toObject();
        const int day =
            int(QDate(2026, 12, 21).daysTo(QDate::fromString(session.value(u"lastActivity"_s).toString(), Qt::ISODate)));
        ++theirSessions[day];
        const QDir folder(projects + u'/' + session.value(u"sessionId"_s).toString());
        for (const QString& name : folder.entryList({u"*.jsonl"_s}, QDir::Files)) {
            if (readFile(folder.filePath(name)).contains("\"subtype\":\"turn_duration\""))
                ++theirSessionsWithTurns[day];
        }
    }
    ASSERT_FALSE(theirSessions.empty());

    WeekCollector::Sources sources{projects, config + u"/codex"_s, config + u"/decisions.jsonl"_s,
                                   config + u"/conversations.json"_s, false};
    WeekCollector collector(sources);
    // The week so far at the end of each day, less the day before, is that day's share.
    std::map<int, DayTokens> ours;
    std::map<int, qint64> ourSessions;
    DayTokens before;
    qint64 sessionsBefore = 0;
    for (int day = 0; day < 7; ++day) {
        const QDateTime endOfDay = QDateTime(QDate(2026, 12, 22 + day), QTime(0, 0), Qt::UTC).addMSecs(-1);
        const WeekRaw raw = collector.collect(endOfDay, QTimeZone::utc());
        const DayTokens upTo{raw.tokensIn, raw.tokensOut, raw.cacheRead, raw.cacheWrite};
        ours[day] = {upTo.input - before.input, upTo.output - before.output, upTo.cacheRead - before.cacheRead,
                     upTo.cacheWrite - before.cacheWrite};
        before = upTo;
        ourSessions[day] = raw.sessions - sessionsBefore;
        sessionsBefore = raw.sessions;
    }
    for (const auto& [day, tokens] : ours) {
        if (!theirs.contains(day))
            EXPECT_EQ(tokens, DayTokens{}) << "day " << day << " has tokens only here";
    }
    for (const auto& [day, tokens] : theirs) {
        EXPECT_EQ(ours[day].input, tokens.input) << day;
        EXPECT_EQ(ours[day].cacheRead, tokens.cacheRead) << day;
        EXPECT_EQ(ours[day].cacheWrite, tokens.cacheWrite) << day;
        // ccusage keeps the first line of an answer written over several lines; the week
        // keeps its final counts, so it may only see more output.
        EXPECT_GE(ours[day].output, tokens.output) << day;
    }
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(ourSessions[day], theirSessionsWithTurns[day]) << "sessions of day " << day;
        EXPECT_LE(ourSessions[day], theirSessions[day]) << "sessions of day " << day;
    }
    EXPECT_GT(sessionsBefore, 0);
}

} // namespace
} // namespace orvane::test
