#include "agents/advice/CodexUpgrade.h"

#include "engine/files/ChatReportRequest.h"
#include "engine/process/ProcessRunner.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

namespace orvane {

namespace codexupgrade {

// npm's own folder first, so the node beside it runs it.
const QString kViewScript =
    QStringLiteral("PATH=\"$(dirname -- \"$1\"):$PATH\" \"$1\" view @openai/codex version 2>/dev/null");
constexpr double kViewLimit = 20;
constexpr qint64 kKeepSeconds = 21'600;
constexpr qsizetype kMaxVersionLength = 32;

} // namespace codexupgrade

CodexUpgrade::Cache& CodexUpgrade::Cache::shared()
{
    static Cache cache;
    return cache;
}

std::optional<QString> CodexUpgrade::Cache::lookup(const QString& key, const QDateTime& now) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.stored.secsTo(now) >= codexupgrade::kKeepSeconds)
        return std::nullopt;
    return found->second.text;
}

void CodexUpgrade::Cache::store(const QString& key, const QString& text, const QDateTime& now)
{
    std::lock_guard guard(m_lock);
    m_entries[key] = Entry{text, now};
}

CodexUpgrade::CodexUpgrade(Clock clock)
    : m_clock(std::move(clock))
{
}

bool CodexUpgrade::isVersionLike(const QString& text)
{
    if (text.isEmpty() || text.size() > codexupgrade::kMaxVersionLength || !text.at(0).isNumber())
        return false;
    for (const QChar c : text) {
        if (!c.isNumber() && !c.isLetter() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

std::optional<QString> CodexUpgrade::npmVersion(const QString& output)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]+"));
    const QStringList lines = output.split(lineBreaks, Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    const QString version = lines.last().trimmed();
    if (!isVersionLike(version))
        return std::nullopt;
    return version;
}

void CodexUpgrade::latestVersion(const QString& npmPath, QObject* context, Version done) const
{
    const QString key = QStringLiteral("npm:") + npmPath;
    if (const auto kept = Cache::shared().lookup(key, timeNow(m_clock))) {
        QMetaObject::invokeMethod(context, [kept, done = std::move(done)] {
            if (done)
                done(kept);
        }, Qt::QueuedConnection);
        return;
    }
    RunRequest request{
        .script = codexupgrade::kViewScript,
        .args = {npmPath},
        .timeout = codexupgrade::kViewLimit,
        .stdinBytes = QByteArray(),
    };
    ProcessRunner::run(std::move(request), context, [key, clock = m_clock, done = std::move(done)](const CommandResult& result) {
        std::optional<QString> version;
        if (result.launched && result.endedBy.isExited() && result.exitCode == 0)
            version = npmVersion(result.stdout);
        if (version)
            Cache::shared().store(key, *version, timeNow(clock));
        if (done)
            done(version);
    });
}

QString CodexUpgrade::upgradeCommand(const QString& npmPath)
{
    const QString folder = QFileInfo(npmPath).path();
    return QStringLiteral("PATH=") + ChatReportRequest::shellQuoted(folder) + QStringLiteral(":\"$PATH\" ")
        + ChatReportRequest::shellQuoted(npmPath) + QStringLiteral(" install -g @openai/codex@latest");
}

} // namespace orvane
