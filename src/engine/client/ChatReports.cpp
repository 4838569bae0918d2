#include "engine/client/ChatReports.h"

#include "base/FilePaths.h"
#include "base/HeldFolder.h"
#include "engine/client/ClientCore.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EngineNames.h"
#include "model/common/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

ChatReports::ChatReports(ClientCore& client)
    : m_client(client)
{
}

ChatReportTurn* ChatReports::requestReportTurn(ChatReportTurn::Arguments arguments, QObject* context,
                                                   std::function<void(const ChatReportTurn::Result&)> done,
                                                   std::chrono::milliseconds round) const
{
    auto* turn = new ChatReportTurn(m_client, std::move(arguments), round, context, std::move(done));
    // Started on the next turn of the event loop, so a result is never handed over inside this call.
    QMetaObject::invokeMethod(turn, &ChatReportTurn::start, Qt::QueuedConnection);
    return turn;
}

std::optional<QString> ChatReports::reportFolder(const QString& reportName) const
{
    if (reportName.size() > kLongestName || !EngineNames::isSafeName(reportName))
        return std::nullopt;
    // A folder that is a link leading out of "reports" would have the page written there.
    return enginefiles::canonicalInside(m_client.paths().stateDir + QStringLiteral("/reports/") + reportName,
                                        m_client.paths().stateDir + QStringLiteral("/reports"));
}

std::optional<QString> ChatReports::reportArtifactPath(const QString& reportName,
                                                   const std::optional<QString>& projectPath) const
{
    const auto found = reportFolder(reportName);
    if (!found)
        return std::nullopt;
    const QString folder = *found;
    // The run or its worker writes the pointer: never a blocking open, never an unbounded read.
    const auto pointer = enginefiles::readBytes(folder + QStringLiteral("/artifact-path"), kPointerBytes);
    if (!pointer)
        return std::nullopt;
    const QString named = QString::fromUtf8(*pointer).trimmed();
    if (named.isEmpty() || !QDir::isAbsolutePath(named))
        return std::nullopt;
    const QString page = QFileInfo(named).canonicalFilePath();
    if (page.isEmpty())
        return std::nullopt;
    const QFileInfo info(page);
    if (!info.isFile() || info.size() <= 0 || !page.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return std::nullopt;
    const bool inReportFolder = enginefiles::resolvesInside(page, folder);
    const bool inProjectArtifacts =
        projectPath && !projectPath->isEmpty() && enginefiles::resolvesInside(page, *projectPath + QStringLiteral("/artifacts"));
    if (!inReportFolder && !inProjectArtifacts)
        return std::nullopt;
    return page;
}

std::optional<QString> ChatReports::chatReportFile(const QString& reportName, const std::optional<QString>& projectPath,
                                                   const QString& fallbackTitle, const ReportPageBuilder& buildPage) const
{
    if (auto named = reportArtifactPath(reportName, projectPath))
        return named;
    const auto found = reportFolder(reportName);
    if (!found || !buildPage)
        return std::nullopt;
    const QString folder = *found;
    const auto manifestBytes = enginefiles::readBytes(folder + QStringLiteral("/report.json"));
    if (!manifestBytes)
        return std::nullopt;
    const auto parsed = json::parse(*manifestBytes);
    if (!parsed)
        return std::nullopt;
    const auto manifest = ReportManifest::fromJson(*parsed);
    if (!manifest || !manifest->hasContent())
        return std::nullopt;
    const QString pagePath = folder + QStringLiteral("/report.html");
    // The report folder is the worker's: the page replaces whatever is at its name.
    if (HeldFolder::writeFile(pagePath, buildPage(*manifest, fallbackTitle).toUtf8(), 0644))
        return std::nullopt;
    return pagePath;
}

} // namespace orvane
