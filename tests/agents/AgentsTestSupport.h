#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace orvane::test {

// A file of tests/agents/fixtures.
inline QString agentFixture(const char* name)
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/agents/fixtures/") + QString::fromLatin1(name);
}

// The recorded real agent output ("../shared/realdata" beside the sources, or
// ORVANE_REALDATA_DIR); empty when absent.
inline QString realDataFolder()
{
    if (const QString set = qEnvironmentVariable("ORVANE_REALDATA_DIR"); !set.isEmpty())
        return set;
    QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR"));
    while (dir.cdUp()) {
        if (QFileInfo(dir.filePath(QStringLiteral("shared/realdata"))).isDir())
            return dir.filePath(QStringLiteral("shared/realdata"));
    }
    return {};
}

inline QString jsonLine(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace orvane::test
