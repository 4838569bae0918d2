/*
 * Answers screenshot requests one at a time. The timer's tick starts a pass, which lists and reads
 * the folder elsewhere and hands its finds to take() on the main thread. take() settles unreadable
 * requests and owed replies at once, then sends the first valid request to the single worker. When
 * the picture is done, the reply is written on the main thread and a new pass picks up the rest.
 * The two busy flags keep passes and pictures from overlapping, and the maps of ids keep a request
 * from being carried out twice.
 */
#include "screen/CaptureService.h"

#include "capture/ScreenCapture.h"
#include "core/services/RunServices.h"
#include "capture/ScriptedDesktop.h"
#include "capture/X11Desktop.h"
#include "engine/process/Background.h"
#include "model/common/RunContext.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace orvane {

CaptureService::CaptureService(QObject* parent)
    : ModelService(QStringLiteral("capture-requests"), parent)
    , m_writeReply(&RequestFolderService::writeAnswerBytes)
{
    m_worker.setMaxThreadCount(1);
}

// The heartbeat stays at the end: its last "since" tells a reader the service is gone.
CaptureService::~CaptureService()
{
    m_timer.stop();
    // Blocks until a picture in progress has finished, so no job is left on the pool when the
    // members go.
    m_worker.waitForDone();
}

void CaptureService::placeIn(RunServices& services, std::function<QStringList()> outRoots)
{
    auto service = std::make_unique<CaptureService>();
    service->setOutRoots(std::move(outRoots));
    services.screenshots = service.get();
    services.screenshotsService = std::move(service);
}

void CaptureService::followSettings(const AppSettings& now, const AppSettings* previous)
{
    (void)now;
    (void)previous;
}

void CaptureService::start(const QString& engineStateDir)
{
    // The base start comes first because the last line dereferences the request folder. The first
    // heartbeat is written here, so the pass count begins at zero.
    RequestFolderService::start(engineStateDir);
    m_passes = 0;
    writeHeartbeat();
    m_timer.start(*requestFolder());
}

void CaptureService::stop()
{
    m_timer.stop();
    removeHeartbeat();
    RequestFolderService::stop();
}

void CaptureService::setDesktop(std::shared_ptr<DesktopSession> desktop)
{
    m_desktop = std::move(desktop);
}

void CaptureService::setOutRoots(std::function<QStringList()> roots)
{
    m_outRoots = std::move(roots);
}

void CaptureService::setReplyWriter(ReplyWriter writer)
{
    // An empty writer brings the standard one back, so m_writeReply can be called without a check.
    m_writeReply = writer ? std::move(writer) : ReplyWriter(&RequestFolderService::writeAnswerBytes);
}

// Chosen on first use: a desktop that was handed in wins, then the scripted one under tests, then
// X11. The choice is kept for later requests.
std::shared_ptr<DesktopSession> CaptureService::desktop()
{
    if (!m_desktop && RunContext::underTests()) {
        // Tests never take pictures of the desktop they run on; those that capture hand one in.
        auto nothing = std::make_shared<ScriptedDesktop>();
        nothing->unavailableText = QStringLiteral("no desktop under tests");
        m_desktop = nothing;
    }
    if (!m_desktop)
        m_desktop = std::make_shared<X11Desktop>();
    return m_desktop;
}

std::expected<QImage, QString> CaptureService::capture(DesktopSession& desktop, const std::optional<QString>& region,
                                                       std::optional<qint64> windowPid)
{
    return ScreenCapture::capture(desktop, region, windowPid);
}

void CaptureService::tick()
{
    pollRequests();
    // Counts ticks, including those where pollRequests returned at once. The heartbeat is
    // rewritten on ticks 12, 24 and so on, which is every 4.8 seconds at the 400 ms interval.
    if (++m_passes % kPassesPerHeartbeat == 0)
        writeHeartbeat();
}

void CaptureService::answer(const QString& id, const QString& replyPath, const QJsonObject& reply, const QString& secret)
{
    answerWith(id, replyPath, RequestFolderService::answerBytes(replyPath, reply, secret).value_or(QByteArray("{}")));
}

// Failed bytes are kept so a later pass writes the same reply without taking another picture. The
// argument may refer to the kept entry itself, so it must not be used after remove().
void CaptureService::answerWith(const QString& id, const QString& replyPath, const QByteArray& bytes)
{
    const bool written = m_writeReply(replyPath, bytes);
    if (written)
        m_unwritten.remove(id);
    else
        m_unwritten.insert(id, bytes);
    emit handled(id, written);
}

namespace {

QJsonObject notReadable()
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QString::fromLatin1(ScreenCapture::kNotReadable)}};
}

} // namespace

void CaptureService::pollRequests()
{
    const std::optional<QString> folder = requestFolder();
    if (!folder || m_busy || m_passRunning)
        return;
    // Set before the pass starts and cleared in its callback, so ticks in between return at the
    // check above.
    m_passRunning = true;
    const auto rules = [this] {
        RequestPass::Rules rules;
        rules.maxBytes = kMaxRequestBytes;
        rules.wellFormed = [](const QByteArray& bytes) { return ScreenCapture::readRequest(bytes).has_value(); };
        rules.junkReply = notReadable();
        rules.skip = m_inFlight;
        rules.prove = m_askers.prover([](const QString& text) {
            return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), text}};
        });
        return rules;
    };
    RequestPass::start(this, *folder, requestListing(), rules, [this](const RequestPass::Found& found) {
        m_passRunning = false;
        // The service may have been stopped while the folder was being read; the finds are then
        // dropped.
        if (running())
            take(found.requests);
    });
}

// Starts at most one picture per call. Given an unreadable request, then A and B, it answers the
// first, starts A and returns; B is found again by the pass that follows A.
void CaptureService::take(const QList<RequestPass::Request>& requests)
{
    for (const RequestPass::Request& entry : requests) {
        const QString& id = entry.id;
        const QString& replyPath = entry.reply;
        if (m_inFlight.contains(id))
            continue;
        if (const auto kept = m_unwritten.constFind(id); kept != m_unwritten.constEnd()) {
            // Carried out already: only its reply is still owed.
            answerWith(id, replyPath, *kept);
            continue;
        }
        const std::optional<QByteArray>& bytes = entry.bytes;
        const std::optional<ScreenCapture::Request> request = entry.acceptable && bytes ? ScreenCapture::readRequest(*bytes) : std::nullopt;
        if (!request) {
            answer(id, replyPath, notReadable(), entry.secret);
            continue;
        }
        // The run the proving session works in spends one screenshot, counted on the worker.
        QJsonObject asked = m_askers.proving() ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
        // Without proving, the object is empty, so the secret is empty, there is no run and
        // nothing is counted.
        const std::optional<AskingRuns::Run> run = m_askers.runOf(AskingRuns::takeSecret(asked));
        QStringList roots = m_outRoots ? m_outRoots() : QStringList{};
        // The parent of the request folder is always allowed too: for /state/capture-requests that
        // is /state.
        if (const auto folder = requestFolder())
            roots << QFileInfo(*folder).absolutePath();
        m_inFlight.insert(id);
        m_busy = true;
        runInBackground(
            &m_worker, this,
            [desktop = desktop(), request = *request, roots, run, spent = m_askers.spent()] {
                if (run) {
                    if (const auto refused = spent->take(*run, QStringLiteral("screenshots")))
                        return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), *refused}};
                }
                return ScreenCapture::handle(*desktop, request, roots);
            },
            [this, id, replyPath, secret = entry.secret](const QJsonObject& reply) {
                // Both marks are cleared before the reply and the next pass: pollRequests returns
                // at once while m_busy is set, and an id still in flight would be skipped when its
                // unwritten reply is due again.
                m_inFlight.remove(id);
                m_busy = false;
                answer(id, replyPath, reply, secret);
                // The pass goes on with the requests after this one.
                pollRequests();
            });
        return;
    }
}

} // namespace orvane
