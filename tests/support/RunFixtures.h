#pragma once

// A pipeline run as the engine writes it (tests/fixtures/run-events, written by the engine's
// own test, tests/enginescripts/pipeline-run.test.sh): one fixture serves the engine script's
// test and the application's readers.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvane::test {

// Writes the fixture's events as the run `runID` of the engine state folder, its pipeline as
// the run's frozen snapshot, both made the given message's.
inline void writeRunFixture(const QString& engineState, const QString& runID, const char* name, const QUuid& message)
{
    const QString source = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/run-events/")
        + QLatin1StringView(name);
    QFile events(source + QStringLiteral(".jsonl"));
    QFile pipeline(source + QStringLiteral(".pipeline.json"));
    ASSERT_TRUE(events.open(QIODevice::ReadOnly) && pipeline.open(QIODevice::ReadOnly)) << name;
    const QString snapshot = engineState + QStringLiteral("/snapshots/") + runID;
    const QString run = engineState + QStringLiteral("/runs/") + runID;
    ASSERT_TRUE(QDir().mkpath(snapshot + QStringLiteral("/pipeline")) && QDir().mkpath(run));
    QFile frozen(snapshot + QStringLiteral("/pipeline/pipeline.json"));
    ASSERT_TRUE(frozen.open(QIODevice::WriteOnly) && frozen.write(pipeline.readAll()) > 0 && frozen.flush());
    QByteArray lines = events.readAll();
    lines.replace("\"RUN\"", "\"" + runID.toUtf8() + "\"");
    lines.replace("\"SNAPSHOT\"", "\"" + snapshot.toUtf8() + "\"");
    lines.replace("6F9619FF-8B86-D011-B42D-00C04FC964FF", message.toString(QUuid::WithoutBraces).toUpper().toUtf8());
    QFile written(run + QStringLiteral("/run-events.jsonl"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(lines) == lines.size() && written.flush());
}

} // namespace orvane::test
