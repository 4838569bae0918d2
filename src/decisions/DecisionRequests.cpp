#include "decisions/DecisionRequests.h"

#include "base/BoundedFile.h"
#include "base/FilePaths.h"
#include "base/HeldFolder.h"
#include "core/services/RequestFiles.h"
#include "core/services/RequestFolderService.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/ReportPage.h"
#include "engine/process/Background.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <mutex>

#include <sys/stat.h>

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

struct Request {
    QString path;
    // The asking session's secret; empty when the request has none. A project the request
    // names counts for nothing: the asking chat's own folder is the project.
    QString turn;
};

std::optional<Request> readableRequest(const std::optional<QByteArray>& bytes)
{
    // Any thread: the worker tells requests from junk with it.
    const auto object = bytes ? json::parseObject(*bytes) : std::nullopt;
    if (!object)
        return std::nullopt;
    const QJsonValue path = object->value(QLatin1String("path"));
    const QJsonValue turn = object->value(QLatin1String("turn"));
    if (!path.isString())
        return std::nullopt;
    return Request{path.toString(), turn.isString() ? turn.toString() : QString()};
}

// The entry itself, never what a link points at; none when there is nothing there.
std::optional<struct stat> entryAt(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// The page of a Markdown report, written on a pool thread: the report read bounded, as the
// regular file it was checked to be. A failed write keeps whatever page was there. The agent
// writes the folder and may have swapped anything in since the check: the folder is held
// once, the report read and the page made aside in it and renamed over its name, so nothing
// is ever written through a link.
void writeTwin(const QString& report, const QString& page, const QString& title)
{
    const auto folder = HeldFolder::open(QFileInfo(report).path());
    const auto markdown = folder ? folder->read(QFileInfo(report).fileName(), DecisionRequests::kMaxMarkdownBytes) : std::nullopt;
    if (!markdown) {
        qCWarning(lcState) << "markdown report not read:" << report;
        return;
    }
    const QByteArray html = ReportPage::fromMarkdown(title, QString::fromUtf8(*markdown)).toUtf8();
    if (const auto failure = folder->write(QFileInfo(page).fileName(), html, 0644))
        qCWarning(lcState) << "report page not written:" << page << ":" << *failure;
}

struct CheckedReport {
    std::optional<QString> refusal;
    PageKind kind = PageKind::Other;
    QString report;
    QString page;
    QString title;
};

// The checks of a report with decisions, made on a worker: the report inside the asking
// chat's folder, decisions beside it, and a page that is there or can be made.
std::mutex& checkProbeMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& checkProbe()
{
    static std::function<void()> probe;
    return probe;
}

CheckedReport checkReport(const QString& folder, const QString& path)
{
    std::function<void()> probe;
    {
        const std::lock_guard lock(checkProbeMutex());
        probe = checkProbe();
    }
    if (probe)
        probe();
    const auto refused = [](const QString& why) {
        CheckedReport checked;
        checked.refusal = why;
        return checked;
    };
    const QString project = FilePaths::resolvedExisting(folder);
    const QString report = FilePaths::resolvedExisting(QDir(project).filePath(path));
    const QString outside = uiText("Only what is inside a project folder Orvane knows can be shared.");
    if (!FilePaths::isInside(report, project, FilePaths::FolderItself::Outside))
        return refused(outside);
    const QStringList parts = report.mid(project.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.startsWith(QLatin1Char('.')); }))
        return refused(uiText("Hidden files and folders are never shared."));

    const auto decisionBytes = DecisionFiles::read(report);
    if (!decisionBytes)
        return refused(QStringLiteral("no decisions.json next to ") + QFileInfo(report).fileName());
    const auto set = DecisionSet::parse(*decisionBytes);
    if (!set)
        return refused(set.error().message);

    const QString nothing = uiText("There is nothing at that path to share.");
    const PageKind kind = pageKind(report);
    const QString page = kind == PageKind::Markdown ? twinPage(report) : report;
    switch (kind) {
    case PageKind::Html:
        if (!QFileInfo(page).isFile())
            return refused(nothing);
        break;
    case PageKind::Markdown: {
        // The Markdown itself must be there, a regular file of a size worth rendering.
        const auto markdown = entryAt(report);
        if (!markdown || !S_ISREG(markdown->st_mode) || qint64(markdown->st_size) > DecisionRequests::kMaxMarkdownBytes)
            return refused(nothing);
        // The page is written by name: a link there would carry the write out of the project,
        // and a page someone else wrote there is theirs.
        if (const auto existing = entryAt(page)) {
            if (S_ISLNK(existing->st_mode))
                return refused(outside);
            const auto head = BoundedFile::readHead(page, ReportPage::kHeadBytes);
            if (!S_ISREG(existing->st_mode) || !head || !ReportPage::madeHere(*head))
                return refused(QFileInfo(page).fileName() + QStringLiteral(" is already there and was not made from the Markdown report"));
        }
        break;
    }
    case PageKind::Other:
        return refused(QStringLiteral("a report with decisions is an .html or .md file"));
    }

    CheckedReport checked;
    checked.kind = kind;
    checked.report = report;
    checked.page = page;
    checked.title = set->title;
    return checked;
}

} // namespace

DecisionRequests::DecisionRequests(ConversationStore& conversations, RequestFolderService& service, DecisionLogs& logs,
                                   DecisionNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_conversations(conversations)
    , m_service(service)
    , m_logs(logs)
    , m_neighbours(neighbours)
    , m_writeReply([](const QString& path, const QByteArray& bytes) {
        // Agents write the request folder: the reply replaces whatever is at its name.
        return !HeldFolder::writeFile(path, bytes, 0600).has_value();
    })
{
    connect(&m_service, &RequestFolderService::runningChanged, this, &DecisionRequests::followService);
    followService();
}

DecisionRequests::~DecisionRequests() = default;

qint64 DecisionRequests::now() const
{
    if (m_ticks)
        return m_ticks();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DecisionRequests::followService()
{
    // A move of the engine state folder is a stop and a start: the old heartbeat goes first.
    m_service.removeHeartbeat();
    m_running = m_service.running();
    if (!m_running) {
        m_timer.stop();
        return;
    }
    m_passes = 0;
    m_service.writeHeartbeat();
    m_timer.start(*m_service.requestFolder());
}

void DecisionRequests::pass()
{
    if (!m_running)
        return;
    // A wake while a pass runs starts none, so a slow pass never has the next one queued behind it.
    pollRequests();
    if (++m_passes % kPassesPerHeartbeat == 0)
        m_service.writeHeartbeat();
}

bool DecisionRequests::settled(const RequestPass::Request& request)
{
    if (request.modifiedNs < 0)
        return false;
    const QString& path = request.path;
    const qint64 size = request.size;
    const qint64 modified = request.modifiedNs;
    const auto seen = m_settling.constFind(path);
    if (seen == m_settling.constEnd() || seen->size != size || seen->modifiedNs != modified) {
        // Seen for the first time: a file left long ago is whole already.
        const qint64 age = QDateTime::currentMSecsSinceEpoch() - modified / 1000000;
        if (seen == m_settling.constEnd() && age >= kSettleTime.count())
            return true;
        m_settling.insert(path, Seen{size, modified, now()});
        return false;
    }
    return now() - seen->since >= kSettleTime.count();
}

void DecisionRequests::pollRequests(std::function<void()> done)
{
    const std::optional<QString> folder = m_service.requestFolder();
    if (!folder || m_passRunning) {
        if (done)
            done();
        return;
    }
    m_passRunning = true;
    const auto rules = [this] {
        RequestPass::Rules rules;
        rules.wellFormed = [](const QByteArray& bytes) { return readableRequest(bytes).has_value(); };
        // What stood still long ago and is no request is answered on the worker; what may still
        // be being written comes here, to wait until it stands still.
        rules.junkReply = requestRefusal(uiText("The request is not readable."));
        rules.settle = kSettleTime;
        // Who asks is the session whose proof the request carries, checked on the worker: a flood
        // of requests that prove none costs this thread nothing, and each chat has its share.
        rules.prove = m_neighbours.requestProver(
            {requestRefusal(RequestProof::refusal(RequestProof::Verdict::unproven)),
             requestRefusal(RequestProof::refusal(RequestProof::Verdict::wrongProof)),
             requestRefusal(RequestProof::refusal(RequestProof::Verdict::secretInside)),
             requestRefusal(RequestProof::refusal(RequestProof::Verdict::replayed)),
             requestRefusal(RequestProof::refusal(RequestProof::Verdict::stale))});
        rules.maxPerWriter = kRequestsPerWriter;
        for (const QString& path : std::as_const(m_inFlight))
            rules.skip.insert(QFileInfo(path).fileName().chopped(5));
        for (const QString& path : std::as_const(m_answered))
            rules.skip.insert(QFileInfo(path).fileName().chopped(5));
        return rules;
    };
    RequestPass::start(this, *folder, m_service.requestListing(), rules,
                       [this, done = std::move(done)](const RequestPass::Found& found) mutable {
                           take(found, std::move(done));
                       });
}

void DecisionRequests::take(const RequestPass::Found& found, std::function<void()> done)
{
    // The pass ends once every request it handled has its reply.
    auto pending = std::make_shared<int>(1);
    auto finish = std::make_shared<std::function<void()>>([this, done = std::move(done)] {
        m_passRunning = false;
        if (done)
            done();
    });
    const QPointer<DecisionRequests> self(this);
    const auto settleOne = [self, pending, finish] {
        if (--*pending == 0 && self)
            (*finish)();
    };
    QSet<QString> listed;
    for (const RequestPass::Request& entry : found.requests) {
        const QString& path = entry.path;
        listed.insert(path);
        if (!m_running || m_answered.contains(path) || m_inFlight.contains(path))
            continue;
        if (const auto waiting = m_unwritten.constFind(path); waiting != m_unwritten.constEnd()) {
            // Answered already: only the reply's write is tried again, after its pause.
            if (now() >= waiting->next)
                deliver(path, waiting->reply, waiting->secret);
            continue;
        }
        const std::optional<QByteArray> bytes = entry.acceptable ? entry.bytes : std::nullopt;
        if (!readableRequest(bytes) && !settled(entry))
            continue;
        m_settling.remove(path);
        m_inFlight.insert(path);
        ++*pending;
        handleRequest(bytes, [self, path, settleOne, secret = entry.secret](const QJsonObject& reply) {
            if (self) {
                self->m_inFlight.remove(path);
                self->deliver(path, reply, secret);
            }
            settleOne();
        });
    }
    // Files gone from the folder are forgotten (only after a pass that saw every name).
    if (!found.more) {
        for (auto it = m_settling.begin(); it != m_settling.end();)
            it = listed.contains(it.key()) ? std::next(it) : m_settling.erase(it);
        for (auto it = m_unwritten.begin(); it != m_unwritten.end();)
            it = listed.contains(it.key()) ? std::next(it) : m_unwritten.erase(it);
    }
    settleOne();
}

void DecisionRequests::deliver(const QString& request, const QJsonObject& reply, const QString& secret)
{
    const QString done = request.chopped(5) + QStringLiteral(".done");
    const auto bytes = RequestProof::answer(reply, QFileInfo(request).fileName().chopped(5), secret);
    const bool written = bytes && m_writeReply(done, *bytes);
    if (written) {
        m_unwritten.remove(request);
        m_answered.insert(request);
        return;
    }
    // The same reply is kept, so a request is handled once however often its write fails.
    Unwritten& waiting = m_unwritten[request];
    waiting.reply = reply;
    waiting.secret = secret;
    const qint64 pause = std::min<qint64>(kPollInterval.count() << std::min(waiting.attempts, 16), kLongestRetryPause.count());
    ++waiting.attempts;
    waiting.next = now() + pause;
    qCWarning(lcState) << "decision reply not written, tried again in" << pause << "ms:" << done;
}

void DecisionRequests::handleRequest(const std::optional<QByteArray>& bytes, Answered answered)
{
    const auto request = readableRequest(bytes);
    if (!request)
        return answered(requestRefusal(uiText("The request is not readable.")));

    // Only the asking session's secret says which chat asks; whatever can write this folder
    // could name any project.
    if (request->turn.isEmpty())
        return answered(requestRefusal(uiText("The request does not say which chat asks. Ask again in the chat.")));
    const std::optional<QUuid> chatID = m_neighbours.chatOfTurn(request->turn);
    const std::optional<Chat> chat = chatID ? m_conversations.chat(*chatID) : std::nullopt;
    if (!chat)
        return answered(requestRefusal(uiText("This chat's turn is over. Ask again in the chat.")));
    const std::optional<QString> folder = m_neighbours.chatFolder(*chat);
    if (!folder || folder->isEmpty())
        return answered(requestRefusal(uiText("No chat is working in that project now.")));

    // The report, its decisions and its page are files the agent writes: looked at on a
    // worker, never on the window's thread.
    const QPointer<DecisionRequests> self(this);
    runInBackground(
        nullptr, this, [folder = *folder, path = request->path] { return checkReport(folder, path); },
        [this, chat = *chat, answered = std::move(answered)](const CheckedReport& checked) {
            if (checked.refusal)
                return answered(requestRefusal(*checked.refusal));
            if (checked.kind == PageKind::Html)
                return answered(tie(chat, checked.page));
            const QString nothing = uiText("There is nothing at that path to share.");
            runInBackground(
                nullptr, this,
                [report = checked.report, page = checked.page, title = checked.title] {
                    writeTwin(report, page, title);
                    return QFileInfo(page).isFile();
                },
                [this, chat, page = checked.page, nothing, answered](bool made) {
                    if (!made)
                        return answered(requestRefusal(nothing));
                    answered(tie(chat, page));
                });
        });
}

void DecisionRequests::setCheckProbe(std::function<void()> probe)
{
    const std::lock_guard lock(checkProbeMutex());
    checkProbe() = std::move(probe);
}

QJsonObject DecisionRequests::tie(const Chat& chat, const QString& page)
{
    DecisionAnswerLog log = m_logs.answerLog(page);
    log.chatID = chat.id;
    m_logs.saveLog(log);
    m_conversations.noteReportPosted(chat.id, page);
    return {{QStringLiteral("ok"), true}, {QStringLiteral("chat"), chat.title}, {QStringLiteral("report"), page}};
}

std::optional<Chat> DecisionRequests::chatWorkingIn(const QString& projectFolder) const
{
    const QString canonical = CanonicalPaths::canonicalPath(projectFolder);
    QSet<QString> working;
    for (const SupervisorInstance& instance : m_neighbours.engineInstances()) {
        if (CanonicalPaths::canonicalPath(instance.projectPath) == canonical)
            working.insert(instance.slug);
    }
    if (working.isEmpty())
        return std::nullopt;
    for (const Chat& chat : m_conversations.chats()) {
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
    // The page by its canonical path, the one its log and its chat know it by.
    const QString resolved = FilePaths::resolvedExisting(file);
    QString page;
    switch (pageKind(resolved)) {
    case PageKind::Html:
        page = resolved;
        break;
    case PageKind::Markdown:
        page = twinPage(resolved);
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
