#include "engine/files/ChatReportRequest.h"

#include "base/FilePaths.h"
#include "base/HeldFolder.h"
#include "engine/files/EngineFiles.h"
#include "persistence/CanonicalPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

const char* const kTextA =
    "# ОКРЕМИЙ ХІД: ЛИШЕ ЗВІТ\n"
    "\n"
    "Language: the report is written in the language the person has been writing to you in this\n"
    "conversation — not the language of this file, and not the language of the message that asked\n"
    "for it, which the app sent.\n"
    "\n"
    "Це не нова задача, не продовження розробки й не аудит усього продукту. Код, гілку, коміти та\n"
    "робочі файли НЕ змінюй. Зроби зрозумілий команді звіт лише про вже виконану роботу в поточному\n"
    "діалозі: простими словами, що зроблено, як це працює і як перевірено.\n"
    "\n"
    "Ти залишаєшся в тій самій Claude-сесії, тому використовуй її повний контекст і свій фінальний\n"
    "підсумок. Насамперед знайди й повторно використай реальні кадри/відео, які вже були зроблені для\n"
    "цієї роботи у `";

const char* const kTextB =
    "`; скопіюй потрібні файли до теки маніфесту й прив'яжи їх до\n"
    "конкретних пунктів. Не замінюй наявні кадри фразою про те, що схему збірки не знайдено.\n\n";

const char* const kTextC = "\n\nПочатковий запит користувача (це межі звіту, а не привід перевіряти весь продукт):\n";

const char* const kTextD =
    "\n\nВАЖЛИВО ДЛЯ ЦЬОГО DIRECT CHAT: останню команду без аргументів із контракту не використовуй,\n"
    "бо тут немає dispatch-запису. Коли маніфест і кадри повністю готові, виклич рівно:\n\n    ";

const char* const kTextE = "\n\nНе завершуй відповідь, доки команда не надрукує шлях до готового `index.html`.";

const char* const kRelayHead =
    "[ORVANE] The app asks for a report on the work already done in this conversation — only the report: do not change "
    "the product and do not start a new audit. The full contract is in:";
const char* const kRelayTail =
    "Read it all, follow it and return the path of the finished index.html. Write the report, and your reply, in the "
    "language the person has been writing to you in.";

QString standardized(const QString& path)
{
    QString p = QDir::cleanPath(path);
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// Where request folders lie, below the project folder.
QString requestsBelow()
{
    return QStringLiteral("artifacts/.requests");
}

QString requestName(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

// The request's folder and files for a project folder already standardized: one layout for a
// request made now and one made before a restart.
ChatReportRequest laidOut(const QString& project, const QUuid& id)
{
    ChatReportRequest request;
    request.id = id;
    request.artifactsRoot = project + QStringLiteral("/artifacts");
    request.directory = project + QLatin1Char('/') + requestsBelow() + QLatin1Char('/') + requestName(id);
    request.instructionFile = request.directory + QStringLiteral("/REPORT-REQUEST.md");
    request.artifactPointer = request.directory + QStringLiteral("/artifact-path");
    return request;
}

} // namespace

bool ChatReportWait::another(bool queued, double deliveredLimitSeconds)
{
    if (afterQueue >= deliveredLimitSeconds || inQueue >= kQueuedRounds)
        return false;
    (queued ? inQueue : afterQueue) += 1;
    return true;
}

bool ChatReportRequest::isRelayMessage(const QString& text)
{
    return text.trimmed().startsWith(QString::fromUtf8(kRelayHead));
}

QString ChatReportRequest::failureCode(const ChatReportFailure& failure)
{
    const QString base = QStringLiteral("chat.report_failed.");
    return std::visit(
        [&](const auto& f) -> QString {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, ChatReportFailure::NotAccepted>)
                return base + QStringLiteral("not_accepted.") + enumRaw(f.tier);
            else if constexpr (std::is_same_v<F, ChatReportFailure::NoRequest>)
                return base + QStringLiteral("no_request");
            else if constexpr (std::is_same_v<F, ChatReportFailure::TimedOut>)
                return base + QStringLiteral("timed_out");
            else
                return base + QStringLiteral("not_delivered");
        },
        failure.value);
}

QStringList ChatReportRequest::directorRequest(const QString& chatTitle, const QString& firstMessage)
{
    const QString title = chatTitle.trimmed();
    return {QStringLiteral("Назва діалогу: ") + (title.isEmpty() ? QStringLiteral("Звіт про результат") : title),
            QStringLiteral("<director-request>\n") + firstMessage.trimmed() + QStringLiteral("\n</director-request>")};
}

QString ChatReportRequest::shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ChatReportRequest::finishingCommand(const QString& directory, const QString& projectFolder)
{
    // "$IDIR" stays for the worker's shell to expand.
    return QStringLiteral("$IDIR/artifact ") + shellQuoted(directory) + QLatin1Char(' ') + shellQuoted(projectFolder);
}

QString ChatReportRequest::requestText(const QString& artifactsRoot, const QStringList& director, const QString& filledDirective,
                                       const QString& directory, const QString& projectFolder)
{
    return QString::fromUtf8(kTextA) + artifactsRoot + QString::fromUtf8(kTextB) + director.value(0) + QString::fromUtf8(kTextC)
           + director.value(1) + QStringLiteral("\n\n") + filledDirective + QString::fromUtf8(kTextD)
           + finishingCommand(directory, projectFolder) + QString::fromUtf8(kTextE);
}

std::optional<ChatReportRequest> ChatReportRequest::existing(const QString& projectPath, const QUuid& id)
{
    const QString project = standardized(projectPath);
    if (project.isEmpty() || id.isNull())
        return std::nullopt;
    const ChatReportRequest request = laidOut(project, id);
    if (!QFileInfo(request.instructionFile).isFile())
        return std::nullopt;
    return request;
}

std::optional<ChatReportRequest> ChatReportRequest::prepare(const QString& projectPath, const QString& engineFolder,
                                                            const QString& language, const QString& chatTitle,
                                                            const QString& firstMessage, const QUuid& id)
{
    const QString project = standardized(projectPath);
    if (project.isEmpty() || !QFileInfo::exists(project))
        return std::nullopt;

    ChatReportRequest request = laidOut(project, id);

    QFile directiveFile(engineFolder + QStringLiteral("/supervisor/REPORT-DIRECTIVE.md"));
    if (!directiveFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString directive = QString::fromUtf8(directiveFile.readAll());
    // A directive that cannot tell the worker where to work is no directive.
    if (!directive.contains(QLatin1String("{{DIR}}")))
        return std::nullopt;
    directive.replace(QLatin1String("{{DIR}}"), request.directory);
    directive.replace(QLatin1String("{{LANG}}"), language);
    directive.replace(QLatin1String("{{CONTINUING}}"), QString());

    const QString text = requestText(request.artifactsRoot, directorRequest(chatTitle, firstMessage), directive,
                                     request.directory, project);
    // The worker writes the project: ".requests" and the request's folder are held without
    // following a link at either (an "artifacts" the user linked elsewhere is followed).
    const auto requests = HeldFolder::open(QFileInfo(request.directory).path(), HeldFolder::Create::Yes);
    const auto folder = requests ? requests->child(requestName(id), HeldFolder::Create::Yes) : std::nullopt;
    if (!folder)
        return std::nullopt;
    if (folder->write(QFileInfo(request.instructionFile).fileName(), text.toUtf8(), 0644)) {
        request.discard();
        return std::nullopt;
    }

    request.relayMessage = QString::fromUtf8(kRelayHead) + QLatin1Char('\n') + request.instructionFile + QLatin1Char('\n')
                           + QString::fromUtf8(kRelayTail);
    return request;
}

std::optional<QString> ChatReportRequest::finishedReport() const
{
    // The worker writes the pointer in the project: never a blocking open, never an unbounded read.
    const auto pointer = enginefiles::readBytes(artifactPointer, 64 * 1024);
    if (!pointer)
        return std::nullopt;
    const QString named = QString::fromUtf8(*pointer).trimmed();
    // A relative path would be taken against the application's own folder: not a page of the worker's.
    if (named.isEmpty() || !QDir::isAbsolutePath(named))
        return std::nullopt;
    const QString page = QFileInfo(standardized(named)).canonicalFilePath();
    const QString root = QFileInfo(artifactsRoot).canonicalFilePath();
    if (page.isEmpty() || root.isEmpty() || !FilePaths::isInside(page, root, FilePaths::FolderItself::Outside))
        return std::nullopt;
    const QFileInfo info(page);
    if (info.fileName() != QLatin1String("index.html") || !info.isFile() || info.size() <= 0)
        return std::nullopt;
    return page;
}

bool ChatReportRequest::discard() const
{
    const QFileInfo folder(directory);
    const auto requests = HeldFolder::open(folder.path());
    if (!requests)
        return !QFileInfo(folder.path()).exists();
    return requests->remove(folder.fileName());
}

ChatReportRequest::DeliveryState ChatReportRequest::deliveryState(const QString& projectPath,
                                                                  const std::vector<SupervisorInstance>& instances) const
{
    if (instances.empty())
        return DeliveryState::Unknown;
    const QString target = CanonicalPaths::canonicalPath(projectPath);
    const auto it = std::find_if(instances.begin(), instances.end(), [&](const SupervisorInstance& instance) {
        return CanonicalPaths::canonicalPath(instance.projectPath) == target;
    });
    if (it == instances.end())
        return DeliveryState::Unknown;
    const auto holds = [&](const std::vector<QUuid>& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (holds(it->failedMessageIDs))
        return DeliveryState::Failed;
    if (holds(it->queuedMessageIDs))
        return DeliveryState::Queued;
    return DeliveryState::Unknown;
}

} // namespace orvane
