#pragma once

// The engine's files as its own tests hold them to (tests/fixtures/engine): one file serves the
// engine script's test and the application reader's.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <gtest/gtest.h>

namespace orvane::test {

// The fixture's bytes; a missing one fails the test that asked for it.
inline QByteArray engineFixture(const char* name)
{
    QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The fixture with one of its members set as the test needs it (a live process, a real path).
inline QByteArray engineFixtureWith(const char* name, const char* member, const QJsonValue& value)
{
    QJsonObject object = QJsonDocument::fromJson(engineFixture(name)).object();
    object.insert(QLatin1StringView(member), value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace orvane::test
