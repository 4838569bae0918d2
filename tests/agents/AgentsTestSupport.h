#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <vector>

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

// What the real programs wrote when run on loopback ("../shared/real-agents/recordings"
// beside the sources, or ORVANE_REAL_AGENTS_RECORDINGS); empty when absent.
inline QString realAgentRecordings()
{
    if (const QString set = qEnvironmentVariable("ORVANE_REAL_AGENTS_RECORDINGS"); !set.isEmpty())
        return set;
    QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR"));
    while (dir.cdUp()) {
        if (QFileInfo(dir.filePath(QStringLiteral("shared/real-agents/recordings"))).isDir())
            return dir.filePath(QStringLiteral("shared/real-agents/recordings"));
    }
    return {};
}

// One folder of recorded output: the realdata's own, or the recordings' of one version.
struct RecordedFolder {
    QString path;
    // "realdata", or the recordings' folder name ("claude-2.1.353", "codex-0.177").
    QString name;
    [[nodiscard]] bool isRealData() const { return name == QLatin1String("realdata"); }
};

// The recorded outputs of one program, the realdata's first: "claude-transcripts" or
// "codex-exec/agentcmd" of the realdata, and the recordings' folders whose names start with
// `recordingsPrefix` ("claude-", "codex-"). Absent ones are left out.
inline std::vector<RecordedFolder> recordedFolders(const char* realDataSub, const char* recordingsPrefix)
{
    std::vector<RecordedFolder> out;
    if (const QString real = realDataFolder(); !real.isEmpty()) {
        const QString path = real + QLatin1Char('/') + QLatin1String(realDataSub);
        if (QFileInfo(path).isDir())
            out.push_back({path, QStringLiteral("realdata")});
    }
    if (const QString recordings = realAgentRecordings(); !recordings.isEmpty()) {
        const QDir dir(recordings);
        for (const QString& name : dir.entryList({QLatin1String(recordingsPrefix) + QLatin1Char('*')}, QDir::Dirs, QDir::Name))
            out.push_back({dir.filePath(name), name});
    }
    return out;
}

inline std::vector<RecordedFolder> claudeTranscriptFolders() { return recordedFolders("claude-transcripts", "claude-"); }
inline std::vector<RecordedFolder> codexEventFolders() { return recordedFolders("codex-exec/agentcmd", "codex-"); }

inline QString jsonLine(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace orvane::test
