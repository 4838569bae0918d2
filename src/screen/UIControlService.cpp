#include "screen/UIControlService.h"

#include "capture/AtspiAccessibility.h"
#include "capture/ScriptedDesktop.h"
#include "capture/UIActions.h"
#include "capture/UIJournal.h"
#include "capture/X11Desktop.h"
#include "capture/XTestInput.h"
#include "core/services/RunServices.h"
#include "model/product/AppSettings.h"
#include "engine/process/Background.h"
#include "model/common/RunContext.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace orvane {

namespace {

QJsonObject uiReply(const ActionResult& result)
{
    if (result.failed)
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), result.text}};
    return {{QStringLiteral("ok"), true}, {QStringLiteral("result"), result.text}};
}

} // namespace

UIControlService::UIControlService(QObject* parent)
    : ModelService(QStringLiteral("ui-requests"), parent)
    , m_writeReply(&RequestFolderService::writeAnswerBytes)
{
    m_worker.setMaxThreadCount(1);
}

UIControlService::~UIControlService()
{
    m_timer.stop();
    m_worker.waitForDone();
    removeHeartbeat();
}

void UIControlService::placeIn(RunServices& services)
{
    auto service = std::make_unique<UIControlService>();
    services.uiControl = service.get();
    services.uiControlService = std::move(service);
}

void UIControlService::followSettings(const AppSettings& now, const AppSettings* previous)
{
    (void)previous;
    setEnabled(now.workersMayDriveApps);
}

void UIControlService::start(const QString& engineStateDir)
{
    RequestFolderService::start(engineStateDir);
    m_passes = 0;
    writeServiceFile();
    refreshTrusted();
    m_timer.start(*requestFolder());
}

void UIControlService::stop()
{
    m_timer.stop();
    removeHeartbeat();
    RequestFolderService::stop();
}

void UIControlService::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    writeServiceFile();
}

void UIControlService::setBackends(Backends backends)
{
    m_backends = std::move(backends);
}

void UIControlService::setReplyWriter(ReplyWriter writer)
{
    m_writeReply = writer ? std::move(writer) : ReplyWriter(&RequestFolderService::writeAnswerBytes);
}

UIControlService::Backends& UIControlService::backends()
{
    if (RunContext::underTests() && !m_backends.desktop) {
        // Tests never reach the desktop they run on; those that drive one hand it in.
        auto nothing = std::make_shared<ScriptedDesktop>();
        nothing->unavailableText = QStringLiteral("no desktop under tests");
        auto untrusted = std::make_shared<ScriptedAccessibility>();
        untrusted->isTrusted = false;
        m_backends = {nothing, std::make_shared<RecordedInput>(), untrusted};
    }
    if (!m_backends.desktop || !m_backends.input || !m_backends.accessibility) {
        const X11Desktop::Session session = X11Desktop::sessionOf(QProcessEnvironment::systemEnvironment());
        if (!m_backends.desktop)
            m_backends.desktop = std::make_shared<X11Desktop>(session);
        if (!m_backends.input)
            m_backends.input = std::make_shared<XTestInput>(session.display, session.wayland);
        if (!m_backends.accessibility)
            m_backends.accessibility = std::make_shared<AtspiAccessibility>();
    }
    return m_backends;
}

QString UIControlService::journalPath() const
{
    const auto folder = requestFolder();
    return folder ? QFileInfo(*folder).absolutePath() + QStringLiteral("/ui-actions.log") : QString();
}

void UIControlService::writeServiceFile()
{
    writeHeartbeat({{QStringLiteral("trusted"), m_trusted}, {QStringLiteral("enabled"), m_enabled}});
}

// Asked on the worker: reaching the accessibility bus may wait.
void UIControlService::refreshTrusted()
{
    runInBackground(
        &m_worker, this, [accessibility = backends().accessibility] { return accessibility->trusted(); },
        [this](bool trusted) {
            const bool changed = trusted != m_trusted;
            m_trusted = trusted;
            if (changed && running())
                writeServiceFile();
        });
}

void UIControlService::tick()
{
    pollRequests();
    if (++m_passes % kPassesPerHeartbeat == 0) {
        writeServiceFile();
        refreshTrusted();
    }
}

void UIControlService::answer(const QString& id, const QString& replyPath, const QJsonObject& reply, const QString& secret)
{
    answerWith(id, replyPath, RequestFolderService::answerBytes(replyPath, reply, secret).value_or(QByteArray("{}")));
}

void UIControlService::answerWith(const QString& id, const QString& replyPath, const QByteArray& bytes)
{
    const bool written = m_writeReply(replyPath, bytes);
    if (written)
        m_unwritten.remove(id);
    else
        m_unwritten.insert(id, bytes);
    emit handled(id, written);
}

namespace {

// A JSON object naming its action: anything else is answered as unreadable.
std::optional<QJsonObject> uiRequest(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(QLatin1String("action")).isString())
        return std::nullopt;
    return document.object();
}

} // namespace

void UIControlService::pollRequests()
{
    const std::optional<QString> folder = requestFolder();
    if (!folder || m_busy || m_passRunning)
        return;
    m_passRunning = true;
    const auto rules = [this] {
        RequestPass::Rules rules;
        rules.maxBytes = kMaxRequestBytes;
        rules.wellFormed = [](const QByteArray& bytes) { return uiRequest(bytes).has_value(); };
        rules.junkReply = uiReply({QStringLiteral("request is not readable"), true});
        rules.skip = m_inFlight;
        rules.prove = m_askers.prover([](const QString& text) { return uiReply({text, true}); });
        return rules;
    };
    RequestPass::start(this, *folder, requestListing(), rules, [this](const RequestPass::Found& found) {
        m_passRunning = false;
        if (running())
            take(found.requests);
    });
}

void UIControlService::take(const QList<RequestPass::Request>& requests)
{
    for (const RequestPass::Request& entry : requests) {
        const QString& id = entry.id;
        const QString& replyPath = entry.reply;
        if (m_inFlight.contains(id))
            continue;
        if (const auto kept = m_unwritten.constFind(id); kept != m_unwritten.constEnd()) {
            // Carried out and journalled already: only its reply is still owed, so no click
            // or typing happens twice.
            answerWith(id, replyPath, *kept);
            continue;
        }
        std::optional<QJsonObject> parsed = entry.acceptable ? uiRequest(entry.bytes) : std::nullopt;
        if (!parsed) {
            answer(id, replyPath, uiReply({QStringLiteral("request is not readable"), true}), entry.secret);
            continue;
        }
        const QString secret = AskingRuns::takeSecret(*parsed);
        const QJsonObject& request = *parsed;
        if (!m_enabled) {
            answer(id, replyPath, uiReply({QStringLiteral("UI control is switched off in Orvane's settings"), true}), entry.secret);
            continue;
        }
        const QString action = request.value(QLatin1String("action")).toString();
        // Acting on another application is spent from the proving session's run's budget,
        // counted on the worker; looking is not.
        static const QSet<QString> acting{QStringLiteral("click"), QStringLiteral("drag"), QStringLiteral("type"),
                                          QStringLiteral("key"), QStringLiteral("menu")};
        const std::optional<AskingRuns::Run> run = acting.contains(action) ? m_askers.runOf(secret) : std::nullopt;
        const QString journal = journalPath();
        m_inFlight.insert(id);
        m_busy = true;
        runInBackground(
            &m_worker, this,
            [backends = backends(), action, request, run, spent = m_askers.spent()] {
                UIActions actions(*backends.desktop, *backends.input, *backends.accessibility);
                if (run) {
                    if (const auto refused = spent->take(*run, QStringLiteral("ui_interactions")))
                        return std::make_pair(ActionResult{*refused, true}, actions.target(request));
                }
                ActionResult result = actions.perform(action, request);
                return std::make_pair(std::move(result), actions.target(request));
            },
            [this, id, replyPath, action, request, journal, secret = entry.secret](const std::pair<ActionResult, QString>& done) {
                m_inFlight.remove(id);
                m_busy = false;
                const auto& [result, target] = done;
                const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
                UIJournal::append(journal, UIJournal::line(now, action, target, request, result.text, result.failed));
                answer(id, replyPath, uiReply(result), secret);
                pollRequests();
            });
        return;
    }
}

} // namespace orvane
