#include "core/services/AccountBrowser.h"

#include "browser/BrowserBrokerThread.h"
#include "browser/ChromePipe.h"
#include "model/common/UiText.h"
#include "persistence/JSONFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QThread>
#include <QUrl>

namespace orvane {

namespace {

// The reason runs are given while the user signs in; looked up like an interface text.
QString accountBrowserSigningInReason()
{
    return uiText("He is signing in to a site in Orvane's browser right now.");
}

QJsonObject accountBrowserFailure(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// The JSON object of a file, or nothing when it is not one.
std::optional<QJsonObject> accountBrowserObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

AccountBrowser::AccountBrowser(QString folder, QObject* parent)
    : AccountBrowser(std::move(folder), Options{}, parent)
{
}

AccountBrowser::AccountBrowser(QString folder, Options options, QObject* parent)
    : RequestFolderService(QStringLiteral("browser-requests"), parent)
    , m_folder(std::move(folder))
    , m_options(std::move(options))
    , m_broker(std::make_unique<BrowserBrokerThread>(m_options.timing, m_options.clock))
{
    m_sites = BrowserSitesFile(m_folder).read();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        pass();
        if (m_started)
            m_timer.start(m_options.pollMilliseconds);
    });
}

AccountBrowser::~AccountBrowser()
{
    *m_alive = false;
    m_timer.stop();
}

template <typename T>
void AccountBrowser::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

QDateTime AccountBrowser::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
}

void AccountBrowser::start(const QString& engineStateDir)
{
    RequestFolderService::start(engineStateDir);
    m_stateDir = engineStateDir;
    m_started = true;
    if (!m_configured) {
        m_configured = true;
        assign(m_chrome, m_options.locate ? m_options.locate() : ChromePipe::locateChrome());
        const QString profile = QDir(m_folder).filePath(QStringLiteral("profile"));
        const std::optional<QString> chrome = m_chrome;
        const QStringList extra = m_options.extraArguments;
        auto opener = [chrome, profile](QStringList arguments) -> BrowserBroker::TransportFactory {
            return [chrome, profile, arguments]() -> std::shared_ptr<CDPTransport> {
                auto opened = ChromePipe::openTransport(chrome, profile, arguments);
                return opened ? *opened : nullptr;
            };
        };
        BrowserBroker::TransportFactory ordinary =
            m_options.makeTransport ? m_options.makeTransport : opener(extra);
        BrowserBroker::TransportFactory quiet = m_options.makeQuietTransport
                                                    ? m_options.makeQuietTransport
                                                    : opener(QStringList{QStringLiteral("--headless=new")} + extra);
        const std::weak_ptr<bool> alive = m_alive;
        const QPointer<AccountBrowser> self(this);
        m_broker->call([&](BrowserBroker& broker) {
            broker.makeTransport = ordinary;
            broker.makeQuietTransport = quiet;
            // Handlers only move to the main thread; they never wait for it.
            broker.onChange = [alive, self](const std::vector<BrowserBroker::Lease>& leases) {
                if (alive.expired())
                    return;
                QMetaObject::invokeMethod(
                    qApp,
                    [self, leases] {
                        if (self)
                            self->onLeases(leases);
                    },
                    Qt::QueuedConnection);
            };
            // Sign-in requests are not raised yet; the page is left to the run.
            broker.onSignInNeeded = [](const QUrl&, const BrowserBroker::Run&) {};
        });
    }
    applyEnabled(m_asked);
    if (m_options.pollMilliseconds > 0)
        m_timer.start(m_options.pollMilliseconds);
}

void AccountBrowser::applyEnabled(bool asked)
{
    m_asked = asked;
    if (!m_started)
        return;
    assign(m_enabled, asked && m_chrome.has_value());
    if (m_enabled)
        switchOn();
    else
        switchOff();
    writeServiceFile();
}

void AccountBrowser::switchOn()
{
    if (m_port == 0) {
        const quint16 preferred = m_options.preferredPort;
        assign(m_port, m_broker->query<quint16>([preferred](BrowserBroker& broker) { return broker.listen(preferred); }));
    }
    std::optional<QString> reason;
    if (m_mode == Mode::SigningIn)
        reason = accountBrowserSigningInReason();
    const auto old = m_broker->query<std::shared_ptr<CDPTransport>>(
        [&reason](BrowserBroker& broker) { return broker.takeBrowser(reason); });
    if (old) {
        old->close();
        const QDeadlineTimer deadline(8000);
        while (old->isRunning() && !deadline.hasExpired())
            QThread::msleep(50);
    }
    const QStringList blocked = blockedHosts();
    m_broker->post([blocked](BrowserBroker& broker) { broker.setBlocked(blocked); });
    refreshRuns();
}

void AccountBrowser::switchOff()
{
    m_broker->call([](BrowserBroker& broker) { broker.stop(); });
    assign(m_port, quint16(0));
    assign(m_leases, std::vector<BrowserBroker::Lease>{});
}

void AccountBrowser::stop()
{
    m_timer.stop();
    m_started = false;
    m_broker->call([](BrowserBroker& broker) { broker.stop(); });
    if (m_stateDir)
        QFile::remove(serviceFilePath());
    RequestFolderService::stop();
    // A later start (the engine state folder moved) listens again.
    m_port = 0;
}

void AccountBrowser::pass()
{
    pollRequests();
    ++m_passes;
    if (m_passes % 4 == 0)
        refreshRuns();
    if (m_passes % 10 == 0)
        writeServiceFile();
}

void AccountBrowser::followChrome()
{
    if (m_mode == Mode::SigningIn)
        return;
    const bool running = m_broker->query<bool>([](BrowserBroker& broker) { return broker.chromeRunning(); });
    assign(m_mode, running ? Mode::Working : Mode::Idle);
}

void AccountBrowser::onLeases(const std::vector<BrowserBroker::Lease>& leases)
{
    assign(m_leases, leases);
    followChrome();
}

void AccountBrowser::refreshRuns()
{
    if (!m_enabled || !m_stateDir || !m_instances)
        return;
    const QDir instancesDir(QDir(*m_stateDir).filePath(QStringLiteral("instances")));
    std::vector<BrowserBroker::Run> runs;
    QHash<QString, BrowserBroker::Run> made;
    for (const Instance& instance : m_instances()) {
        if (!instance.watchdogAlive && instance.hasDoneResult)
            continue;
        const QString path = instancesDir.filePath(instance.slug + QStringLiteral("/browser.json"));
        const auto bytes = storefile::readRegularFile(path, kMaxRequestBytes);
        if (!bytes) {
            // Missing, or not a regular file: no access.
            continue;
        }
        const std::optional<QJsonObject> object = accountBrowserObject(*bytes);
        if (!object) {
            // The engine may be rewriting the file: a run already admitted keeps its place.
            const auto kept = m_lastRuns.constFind(instance.slug);
            if (kept != m_lastRuns.constEnd()) {
                runs.push_back(*kept);
                made.insert(instance.slug, *kept);
            }
            continue;
        }
        const QJsonValue token = object->value(QStringLiteral("token"));
        if (!token.isString() || token.toString().size() < kShortestToken)
            continue;
        QString title = instance.chatTitle.value_or(QString());
        if (!instance.chatTitle)
            title = QFileInfo(QDir::cleanPath(instance.projectPath)).fileName();
        const QJsonValue unattended = object->value(QStringLiteral("unattended"));
        BrowserBroker::Run run{token.toString(), instance.slug, title, unattended.isBool() && unattended.toBool()};
        runs.push_back(run);
        made.insert(instance.slug, run);
    }
    m_lastRuns = made;
    m_broker->post([runs](BrowserBroker& broker) { broker.setRuns(runs); });
    followChrome();
}

QStringList AccountBrowser::blockedHosts() const
{
    QStringList hosts;
    for (const BrowserSite& site : m_sites)
        if (!site.withoutMe)
            hosts << site.host;
    return hosts;
}

QJsonArray AccountBrowser::siteEntries() const
{
    QJsonArray entries;
    for (const BrowserSite& site : m_sites)
        entries.append(QJsonObject{{QStringLiteral("host"), site.host},
                                   {QStringLiteral("withoutMe"), site.withoutMe},
                                   {QStringLiteral("signedOut"), site.signedOut}});
    return entries;
}

QString AccountBrowser::serviceFilePath() const
{
    return m_stateDir ? QDir(*m_stateDir).filePath(QStringLiteral("browser/service.json")) : QString();
}

void AccountBrowser::writeServiceFile()
{
    if (!m_stateDir)
        return;
    QDir().mkpath(QDir(*m_stateDir).filePath(QStringLiteral("browser")));
    const QJsonObject file{{QStringLiteral("blocked"), QJsonArray::fromStringList(blockedHosts())},
                           {QStringLiteral("enabled"), m_enabled && m_port != 0},
                           {QStringLiteral("pid"), qint64(QCoreApplication::applicationPid())},
                           {QStringLiteral("port"), int(m_port)},
                           {QStringLiteral("sites"), siteEntries()}};
    writeFile(serviceFilePath(), file);
}

void AccountBrowser::pollRequests()
{
    const std::optional<QString> folder = requestFolder();
    if (!folder)
        return;
    forgetOldPairs(*folder);
    for (const RequestFiles::Entry& entry : requestEntries()) {
        const QString name = QFileInfo(entry.path).fileName();
        const QString id = name.chopped(5);
        if (m_inFlight.contains(id))
            continue;
        const QString reply = QDir(*folder).filePath(id + QStringLiteral(".done"));
        QByteArray bytes;
        if (entry.acceptable) {
            const std::optional<QByteArray> read = readRequest(entry.path, kMaxRequestBytes);
            bytes = read.value_or(QByteArray());
            if (!read || !accountBrowserObject(bytes)) {
                // A request still being written is read again at a later pass.
                const QDateTime modified = QFileInfo(entry.path).lastModified();
                if (modified.isValid() && modified.msecsTo(now()) < kUnsettledMs)
                    continue;
            }
        }
        m_inFlight.insert(id);
        const QJsonObject answer = handleRequest(bytes);
        writeFile(reply, answer);
        m_inFlight.remove(id);
    }
}

void AccountBrowser::forgetOldPairs(const QString& folder)
{
    const QDir dir(folder);
    const QDateTime limit = now().addSecs(-kKeepRepliesSeconds);
    for (const QFileInfo& reply : dir.entryInfoList({QStringLiteral("*.done")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive)) {
        if (reply.isSymLink() || reply.lastModified() >= limit)
            continue;
        // The request goes first: a request left without its reply would be answered again.
        const QString request = dir.filePath(reply.completeBaseName() + QStringLiteral(".json"));
        if (QFileInfo::exists(request) && !QFile::remove(request))
            continue;
        QFile::remove(reply.filePath());
    }
}

QJsonObject AccountBrowser::handleRequest(const QByteArray& bytes)
{
    const std::optional<QJsonObject> request = accountBrowserObject(bytes);
    const QJsonValue op = request ? request->value(QStringLiteral("op")) : QJsonValue();
    const QJsonValue tokenValue = request ? request->value(QStringLiteral("token")) : QJsonValue();
    if (!op.isString() || !tokenValue.isString())
        return accountBrowserFailure(QStringLiteral("unreadable request"));
    const QString token = tokenValue.toString();
    refreshRuns();
    const std::vector<BrowserBroker::Lease> leases =
        m_broker->query<std::vector<BrowserBroker::Lease>>([](BrowserBroker& broker) { return broker.leases(); });

    if (op == QStringLiteral("release")) {
        const bool released = m_broker->query<bool>([&token](BrowserBroker& broker) { return broker.release(token); });
        return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("released"), released}};
    }
    if (op == QStringLiteral("status")) {
        QJsonObject reply{{QStringLiteral("ok"), true},
                          {QStringLiteral("enabled"), m_enabled},
                          {QStringLiteral("sites"), siteEntries()}};
        if (!m_enabled) {
            reply.insert(QStringLiteral("state"), QStringLiteral("off"));
        } else if (m_mode == Mode::SigningIn) {
            reply.insert(QStringLiteral("state"), QStringLiteral("unavailable"));
            reply.insert(QStringLiteral("reason"), accountBrowserSigningInReason());
        } else {
            bool yours = false;
            QStringList others;
            for (const BrowserBroker::Lease& lease : leases) {
                if (lease.run.token == token)
                    yours = true;
                else
                    others << lease.run.title;
            }
            reply.insert(QStringLiteral("state"), yours ? QStringLiteral("yours") : QStringLiteral("free"));
            // Other runs' titles and tab counts are told only to runs the engine let in.
            const bool known = m_broker->query<bool>(
                [&token](BrowserBroker& broker) { return broker.run(token).has_value(); });
            if (known) {
                const qsizetype tabs =
                    m_broker->query<qsizetype>([&token](BrowserBroker& broker) { return broker.tabs(token).size(); });
                reply.insert(QStringLiteral("others"), QJsonArray::fromStringList(others));
                reply.insert(QStringLiteral("tabs"), qint64(tabs));
            }
        }
        return reply;
    }
    if (op == QStringLiteral("signIn")) {
        if (!m_enabled)
            return accountBrowserFailure(QStringLiteral("Orvane's browser is off."));
        const QJsonValue urlValue = request->value(QStringLiteral("url"));
        const QUrl url(urlValue.toString(), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!urlValue.isString() || !url.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
            || url.host().isEmpty())
            return accountBrowserFailure(QStringLiteral("sign-in needs the address of the site's page, http(s)://") + QChar(0x2026));
        const bool known =
            m_broker->query<bool>([&token](BrowserBroker& broker) { return broker.run(token).has_value(); });
        if (!known)
            return accountBrowserFailure(QStringLiteral("this run may not use Orvane's browser now"));
        if (m_mode == Mode::SigningIn)
            return QJsonObject{{QStringLiteral("ok"), true},
                               {QStringLiteral("asked"), false},
                               {QStringLiteral("reason"), accountBrowserSigningInReason()}};
        // Sign-in requests are not raised yet, so nobody is asked.
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("asked"), false},
                           {QStringLiteral("reason"), QStringLiteral("Orvane did not ask him.")}};
    }
    return accountBrowserFailure(QStringLiteral("unknown op ") + op.toString());
}

} // namespace orvane
