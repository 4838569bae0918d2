#include "decisions/DecisionRequests.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "core/AppModel.h"
#include "core/services/RequestFolderService.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/ReportPage.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orvane {

namespace {

QJsonObject requestRefusal(const QString& error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

enum class PageKind { Html, Markdown, Other };

PageKind pageKind(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return PageKind::Html;
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return PageKind::Markdown;
    return PageKind::Other;
}

// The HTML twin of a Markdown report: its extension replaced.
QString twinPage(const QString& path)
{
    return path.chopped(QFileInfo(path).suffix().size()) + QStringLiteral("html");
}

} // namespace

DecisionRequests::DecisionRequests(AppModel& model, RequestFolderService& service, DecisionLogs& logs,
                                   DecisionNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_service(service)
    , m_logs(logs)
    , m_neighbours(neighbours)
{
    m_timer.setInterval(kPollInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        pollRequests();
        if (++m_passes % kPassesPerHeartbeat == 0)
            m_service.writeHeartbeat();
    });
    connect(&m_service, &RequestFolderService::runningChanged, this, &DecisionRequests::followService);
    followService();
}

DecisionRequests::~DecisionRequests() = default;

void DecisionRequests::followService()
{
    // A move of the engine state folder is a stop and a start: the old heartbeat goes first.
    m_service.removeHeartbeat();
    if (!m_service.running()) {
        m_timer.stop();
        return;
    }
    m_passes = 0;
    m_service.writeHeartbeat();
    m_timer.start();
}

void DecisionRequests::pollRequests()
{
    for (const QString& path : m_service.pendingRequests()) {
        const QString id = QFileInfo(path).fileName().chopped(5);
        const QString reply = QFileInfo(path).dir().filePath(id + QStringLiteral(".done"));
        if (m_inFlight.contains(id) || QFileInfo::exists(reply))
            continue;
        m_inFlight.insert(id);
        RequestFolderService::writeFile(reply, handleRequest(m_service.readRequest(path)));
        m_inFlight.remove(id);
    }
}

QJsonObject DecisionRequests::handleRequest(const std::optional<QByteArray>& bytes)
{
    const auto request = bytes ? json::parseObject(*bytes) : std::nullopt;
    const QJsonValue rawPath = request ? request->value(QLatin1String("path")) : QJsonValue();
    const QJsonValue rawProject = request ? request->value(QLatin1String("project")) : QJsonValue();
    if (!rawPath.isString() || !rawProject.isString() || rawProject.toString().isEmpty())
        return requestRefusal(uiText("The request is not readable."));

    const QString project = FilePaths::resolvedExisting(rawProject.toString());
    const QString report = FilePaths::resolvedExisting(QDir(project).filePath(rawPath.toString()));
    const QString outside = uiText("Only what is inside a project folder Orvane knows can be shared.");
    if (!FilePaths::isInside(report, project, FilePaths::FolderItself::Outside))
        return requestRefusal(outside);
    const QStringList parts = report.mid(project.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.startsWith(QLatin1Char('.')); }))
        return requestRefusal(uiText("Hidden files and folders are never shared."));

    const auto decisionBytes = DecisionFiles::read(report);
    if (!decisionBytes)
        return requestRefusal(QStringLiteral("no decisions.json next to ") + QFileInfo(report).fileName());
    const auto set = DecisionSet::parse(*decisionBytes);
    if (!set)
        return requestRefusal(set.error().message);

    QString page;
    switch (pageKind(report)) {
    case PageKind::Html:
        page = report;
        break;
    case PageKind::Markdown: {
        page = twinPage(report);
        // The twin is written by name: a link there would carry the write out of the project.
        if (QFileInfo(page).isSymLink())
            return requestRefusal(outside);
        const QString markdown = QString::fromUtf8(BoundedFile::read(report, kMaxMarkdownBytes).value_or(QByteArray()));
        const QByteArray html = ReportPage::fromMarkdown(set->title, markdown).toUtf8();
        if (!CoalescedWrites::shared().writeNow(page, [html]() -> std::optional<QByteArray> { return html; }))
            qCWarning(lcState) << "report page not written:" << page;
        break;
    }
    case PageKind::Other:
        return requestRefusal(QStringLiteral("a report with decisions is an .html or .md file"));
    }
    if (!QFileInfo(page).isFile())
        return requestRefusal(uiText("There is nothing at that path to share."));

    const std::optional<Chat> chat = chatWorkingIn(project);
    if (!chat)
        return requestRefusal(uiText("No chat is working in that project now."));

    DecisionAnswerLog log = m_logs.answerLog(page);
    log.chatID = chat->id;
    m_logs.saveLog(log);
    m_model.conversations().noteReportPosted(chat->id, page);
    return {{QStringLiteral("ok"), true}, {QStringLiteral("chat"), chat->title}, {QStringLiteral("report"), page}};
}

std::optional<Chat> DecisionRequests::chatWorkingIn(const QString& projectFolder) const
{
    const QString canonical = CanonicalPaths::canonicalPath(projectFolder);
    QSet<QString> working;
    for (const SupervisorInstance& instance : m_model.snapshot().instances) {
        if (CanonicalPaths::canonicalPath(instance.projectPath) == canonical)
            working.insert(instance.slug);
    }
    if (working.isEmpty())
        return std::nullopt;
    for (const Chat& chat : m_model.conversations().chats()) {
        if (!chat.session)
            continue;
        const auto instance = m_neighbours.engineInstance(*chat.session);
        if (instance && working.contains(instance->slug))
            return chat;
    }
    return std::nullopt;
}

bool DecisionRequests::reportHasDecisions(const QString& file)
{
    QString page;
    switch (pageKind(file)) {
    case PageKind::Html:
        page = file;
        break;
    case PageKind::Markdown:
        page = twinPage(file);
        break;
    case PageKind::Other:
        return false;
    }
    if (!QFileInfo(page).isFile())
        return false;
    const auto set = DecisionFiles::setOf(page);
    if (!set)
        return false;
    m_neighbours.openReport(page, set->title);
    return true;
}

} // namespace orvane
