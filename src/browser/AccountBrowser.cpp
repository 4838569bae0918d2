#include "browser/AccountBrowser.h"

#include "base/HeldFolder.h"
#include "base/LatestWrites.h"
#include "browser/BrowserBrokerThread.h"
#include "browser/ChromePipe.h"
#include "browser/SignInWindow.h"
#include "core/AppModelParts.h"
#include "model/product/AppSettings.h"
#include "model/common/UiText.h"
#include "persistence/JSONFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace orvane {

namespace {

// The reason runs are given while the user signs in; looked up like an interface text.
QString accountBrowserSigningInReason()
{
    return uiText("He is signing in to a site in Orvane's browser right now.");
}

// The arguments with the sandbox switch added when Chrome runs without its sandbox.
QStringList withSandboxSwitch(QStringList arguments, bool withoutSandbox)
{
    if (withoutSandbox)
        for (const QString& argument : ChromePipe::sandboxArguments(0))
            if (!arguments.contains(argument))
                arguments.append(argument);
    return arguments;
}

QString accountBrowserNoPort()
{
    return uiText("No port on this computer's loopback was free for it.");
}

QString accountBrowserProfileHeld()
{
    return uiText("Another Chrome has Orvane's browser profile open, perhaps another copy of Orvane.");
}

QString accountBrowserEndedAtOnce()
{
    return uiText("Chrome did not start, or ended as soon as it started.");
}

QString accountBrowserTokenInFile()
{
    return uiText("The request shows the run's browser token in a file every agent can read, so Orvane refuses it. "
                  "Ask with the engine's own browser command, which keeps the token out of files.");
}

QString accountBrowserAskTheBroker()
{
    return uiText("While Orvane's browser is on, a run asks it directly, proven by its own token: "
                  "ask again with the engine's browser command.");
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

// A SHA-256 digest as the engine writes it: 64 lower-case hex digits.
bool isTokenDigest(const QString& text)
{
    return text.size() == 64
           && std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// A regular file's device, inode, size and times to the nanosecond (a rewrite or a rename
// over it moves its status-change time); empty for anything else.
QByteArray browserFileStamp(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const qint64 fields[] = {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size), qint64(info.st_mtim.tv_sec),
                             qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec), qint64(info.st_ctim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char*>(fields), sizeof(fields));
}

} // namespace

AccountBrowser::AccountBrowser(QString folder, QObject* parent)
    : AccountBrowser(std::move(folder), Options{}, parent)
{
}

AccountBrowser::AccountBrowser(QString folder, Options options, QObject* parent)
    : ModelService(QStringLiteral("browser-requests"), parent)
    , m_folder(std::move(folder))
    , m_options(std::move(options))
    , m_broker(std::make_unique<BrowserBrokerThread>(m_options.timing, m_options.clock))
{
    m_sites = m_sitesFile.read();
    if (m_options.pollMilliseconds > 0)
        m_wake.emplace([this] { loopPass(); }, std::chrono::milliseconds(m_options.pollMilliseconds));
}

void AccountBrowser::placeIn(AppModelParts& parts, const QString& stateFolder)
{
    auto browser = std::make_unique<AccountBrowser>(QDir(stateFolder).filePath(QStringLiteral("browser")));
    parts.browser = browser.get();
    parts.browserService = std::move(browser);
}

AccountBrowser::~AccountBrowser()
{
    *m_alive = false;
    if (m_wake)
        m_wake->stop();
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
        assign(m_withoutSandbox, m_options.withoutSandbox ? m_options.withoutSandbox() : ChromePipe::runsWithoutSandbox());
        const QString profile = QDir(m_folder).filePath(QStringLiteral("profile"));
        const std::optional<QString> chrome = m_chrome;
        // As root, Chromium starts only without its sandbox.
        const QStringList extra = withSandboxSwitch(m_options.extraArguments, m_withoutSandbox);
        auto opener = [chrome, profile](QStringList arguments) -> BrowserBroker::TransportFactory {
            return [chrome, profile, arguments]() -> std::shared_ptr<CDPTransport> {
                auto opened = ChromePipe::openTransport(chrome, profile, arguments);
                return opened ? *opened : nullptr;
            };
        };
        BrowserBroker::TransportFactory ordinary =
            m_options.makeTransport ? m_options.makeTransport
                                    : opener(ChromePipe::drivenArguments(ChromePipe::Windows::Shown) + extra);
        BrowserBroker::TransportFactory quiet =
            m_options.makeQuietTransport ? m_options.makeQuietTransport
                                         : opener(ChromePipe::drivenArguments(ChromePipe::Windows::None) + extra);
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
            // A run's request goes to this thread to be answered, and its answer back to the
            // broker's.
            broker.onRequest = [alive, self](const QString& digest, const QByteArray& body, BrowserBroker::Answer answer) {
                if (alive.expired())
                    return;
                QMetaObject::invokeMethod(
                    qApp,
                    [self, digest, body, answer] {
                        if (!self)
                            return;
                        const QJsonObject reply = self->answerRun(body, digest);
                        self->m_broker->post([answer, reply](BrowserBroker&) { answer(reply); });
                    },
                    Qt::QueuedConnection);
            };
            broker.onSignInNeeded = [alive, self](const QUrl& url, const BrowserBroker::Run& run) {
                if (alive.expired())
                    return;
                QMetaObject::invokeMethod(
                    qApp,
                    [self, url, run] {
                        if (self)
                            self->onSignInPage(url, run);
                    },
                    Qt::QueuedConnection);
            };
        });
    }
    applyEnabled(m_asked);
    if (const std::optional<QString> folder = requestFolder(); folder && m_wake) {
        m_lastLoopPass = loopNow();
        m_wake->start(*folder);
    }
}

void AccountBrowser::followSettings(const AppSettings& now, const AppSettings* previous)
{
    if (!previous || previous->accountBrowserEnabled != now.accountBrowserEnabled)
        applyEnabled(now.accountBrowserEnabled);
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
    // Only while the user signs in does a Chrome come back here; it ends by its own
    // escalation, and nothing waits for it on this thread.
    if (old)
        old->close();
    const QStringList blocked = blockedHosts();
    m_broker->post([blocked](BrowserBroker& broker) { broker.setBlocked(blocked); });
    refreshRuns();
    followChrome();
}

void AccountBrowser::switchOff()
{
    m_broker->call([](BrowserBroker& broker) { broker.stop(); });
    assign(m_port, quint16(0));
    assign(m_leases, std::vector<BrowserBroker::Lease>{});
    assign(m_trouble, std::optional<QString>());
}

void AccountBrowser::stop()
{
    if (m_wake)
        m_wake->stop();
    m_started = false;
    m_broker->call([](BrowserBroker& broker) { broker.stop(); });
    if (m_stateDir) {
        // After the writes asked before, on the same writer: the removal wins.
        heartbeatWriter().put(serviceFilePath(), [path = serviceFilePath(), written = m_writtenServiceFile] {
            HeldFolder::removePath(path);
            written->reset();
        });
    }
    RequestFolderService::stop();
    // A later start (the engine state folder moved) listens again.
    m_port = 0;
}

void AccountBrowser::pass()
{
    passes(1);
}

void AccountBrowser::loopPass()
{
    if (!m_started)
        return;
    const auto at = loopNow();
    const auto pause = std::chrono::milliseconds(std::max(1, m_options.pollMilliseconds));
    // The time left over stays for the next pass: passes a little more or less than a pause
    // apart keep the count in step with the time.
    qint64 covered = std::max<qint64>(0, qint64((at - m_lastLoopPass) / pause));
    if (covered >= kMostPassesCovered) {
        covered = kMostPassesCovered;
        m_lastLoopPass = at;
    } else {
        m_lastLoopPass += covered * pause;
    }
    passes(covered);
}

std::chrono::steady_clock::time_point AccountBrowser::loopNow() const
{
    return m_options.loopClock ? m_options.loopClock() : std::chrono::steady_clock::now();
}

void AccountBrowser::passes(qint64 count)
{
    pollRequests();
    const qint64 before = m_passes;
    m_passes += count;
    // Whether the passes counted now reach another multiple of `every`.
    const auto reached = [before, this](qint64 every) { return m_passes / every != before / every; };
    if (reached(4))
        refreshRuns();
    if (reached(10))
        writeServiceFile();
    if (reached(120) && isSignInCheckDue(now()))
        QTimer::singleShot(0, this, [this] { checkSignIns(false); });
}

void AccountBrowser::followChrome()
{
    // Read without waiting for the broker's thread: this runs every pass.
    const auto [running, failed] = m_broker->chrome();
    followTrouble(failed, running);
    if (m_mode == Mode::SigningIn)
        return;
    assign(m_mode, running ? Mode::Working : Mode::Idle);
}

void AccountBrowser::followTrouble(bool chromeFailed, bool chromeRunning)
{
    std::optional<QString> trouble;
    if (m_enabled && m_port == 0) {
        trouble = accountBrowserNoPort();
    } else if (m_enabled && !chromeRunning && m_mode != Mode::SigningIn) {
        // Another Chrome on the profile (another copy of Orvane) takes every start of ours.
        if (SignInWindow::profileLocked(QDir(m_folder).filePath(QStringLiteral("profile"))))
            trouble = accountBrowserProfileHeld();
        else if (chromeFailed)
            trouble = accountBrowserEndedAtOnce();
    }
    assign(m_trouble, trouble);
}

void AccountBrowser::onLeases(const std::vector<BrowserBroker::Lease>& leases)
{
    assign(m_leases, leases);
    if (m_signInRequest && m_signInRequest->automatic) {
        const QString token = m_signInRequest->runToken;
        const bool held = std::any_of(leases.begin(), leases.end(),
                                      [&token](const BrowserBroker::Lease& lease) { return lease.run.token == token; });
        if (!held)
            dismissSignInRequest();
    }
    followChrome();
}

void AccountBrowser::refreshRuns()
{
    if (!m_enabled || !m_stateDir || !m_instances)
        return;
    struct Wanted {
        QString slug;
        QString title;
        bool userChat = false;
    };
    std::vector<Wanted> wanted;
    for (const Instance& instance : m_instances()) {
        if (!instance.watchdogAlive && instance.hasDoneResult)
            continue;
        QString title = instance.chatTitle.value_or(QString());
        if (!instance.chatTitle)
            title = QFileInfo(QDir::cleanPath(instance.projectPath)).fileName();
        wanted.push_back({instance.slug, title, instance.userChat});
    }
    const QString instancesDir = QDir(*m_stateDir).filePath(QStringLiteral("instances"));
    const QPointer<AccountBrowser> self(this);
    const std::weak_ptr<bool> alive = m_alive;
    // Only a pending sign-in request needs the runs back here: the refresh every few seconds
    // wakes this thread no more than that.
    const bool askingSignIn = m_signInRequest.has_value();
    // The runs' files are read on the broker's thread, which takes the runs: an agent writes
    // them, and a busy disk or a run file that is a pipe holds up no window.
    m_broker->post([wanted = std::move(wanted), instancesDir, last = m_lastRuns, self, alive,
                    askingSignIn](BrowserBroker& broker) {
        const QDir folder(instancesDir);
        std::vector<BrowserBroker::Run> runs;
        QHash<QString, BrowserBroker::Run> made;
        for (const Wanted& instance : wanted) {
            const QString path = folder.filePath(instance.slug + QStringLiteral("/browser.json"));
            const auto bytes = storefile::readRegularFile(path, kMaxRequestBytes);
            if (!bytes) {
                // Missing, or not a regular file: no access.
                continue;
            }
            const std::optional<QJsonObject> object = accountBrowserObject(*bytes);
            if (!object) {
                // The engine may be rewriting the file: a run already admitted keeps its place.
                const auto kept = last->constFind(instance.slug);
                if (kept != last->constEnd()) {
                    runs.push_back(*kept);
                    made.insert(instance.slug, *kept);
                }
                continue;
            }
            // The file holds the digest of the run's token, never the token: a file with a token in
            // the clear (an older engine's) admits nobody, as every agent could have read it.
            const QJsonValue digest = object->value(QStringLiteral("tokenSha256"));
            if (!digest.isString() || !isTokenDigest(digest.toString()))
                continue;
            // An agent can rewrite its run's file: the file may say a run works without the user,
            // but only the application's own knowledge (a chat the user works in) makes it one
            // that works with him.
            const QJsonValue unattended = object->value(QStringLiteral("unattended"));
            const bool withoutUser = !instance.userChat || (unattended.isBool() && unattended.toBool());
            BrowserBroker::Run run{digest.toString(), instance.slug, instance.title, withoutUser};
            runs.push_back(run);
            made.insert(instance.slug, run);
        }
        *last = made;
        broker.setRuns(runs);
        if (!askingSignIn || alive.expired())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [self, slugs = QStringList(made.keys())] {
                if (self)
                    self->runsRefreshed(slugs);
            },
            Qt::QueuedConnection);
    });
    followChrome();
}

void AccountBrowser::runsRefreshed(const QStringList& slugs)
{
    if (m_signInRequest && !slugs.contains(m_signInRequest->runSlug))
        dismissSignInRequest();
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
    const QJsonObject file{{QStringLiteral("blocked"), QJsonArray::fromStringList(blockedHosts())},
                           {QStringLiteral("enabled"), m_enabled && m_port != 0},
                           {QStringLiteral("pid"), qint64(QCoreApplication::applicationPid())},
                           {QStringLiteral("port"), int(m_port)},
                           {QStringLiteral("sites"), siteEntries()}};
    const QString path = serviceFilePath();
    const QString folder = QDir(*m_stateDir).filePath(QStringLiteral("browser"));
    // On the heartbeat writer, after what was asked of the file before: a busy disk holds the
    // synced write for a second.
    heartbeatWriter().put(path, [path, folder, file, written = m_writtenServiceFile] {
        // The file holds no time: the same content in the file written last says all a rewrite would.
        if (*written && (*written)->content == file && (*written)->stamp == browserFileStamp(path))
            return;
        written->reset();
        (void)HeldFolder::open(folder, HeldFolder::Create::Yes);
        if (writeFile(path, file)) {
            if (QByteArray stamp = browserFileStamp(path); !stamp.isEmpty())
                *written = WrittenServiceFile{file, std::move(stamp)};
        }
    });
}

void AccountBrowser::pollRequests()
{
    const std::optional<QString> folder = requestFolder();
    // No request to answer and no reply to clear away, and nothing changed.
    if (!folder || requestListing()->quiet(*folder, RequestFolderListing::Held::Nothing))
        return;
    forgetOldPairs(*folder);
    std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)> prove;
    if (m_neighbours.prover) {
        using Verdict = RequestProof::Verdict;
        prove = m_neighbours.prover({accountBrowserFailure(RequestProof::refusal(Verdict::unproven)),
                                     accountBrowserFailure(RequestProof::refusal(Verdict::wrongProof)),
                                     accountBrowserFailure(RequestProof::refusal(Verdict::secretInside)),
                                     accountBrowserFailure(RequestProof::refusal(Verdict::replayed)),
                                     accountBrowserFailure(RequestProof::refusal(Verdict::stale))});
    }
    QList<RequestFiles::Entry> entries = requestEntries();
    // A reply beside a proven request is an answer only when it proves the service to the
    // asking session: another agent's text at that name holds the answer back no more.
    if (prove && !m_enabled) {
        const std::optional<HeldFolder> held = HeldFolder::open(*folder);
        for (const RequestFiles::Entry& entry : requestListing()->answered(*folder)) {
            const QString id = QFileInfo(entry.path).fileName().chopped(5);
            const std::optional<QByteArray> bytes = entry.acceptable ? readRequest(entry.path, kMaxRequestBytes) : std::nullopt;
            const std::optional<QJsonObject> asked = bytes ? accountBrowserObject(*bytes) : std::nullopt;
            if (!held || !asked || asked->contains(QStringLiteral("token")) || m_inFlight.contains(id))
                continue;
            const RequestPass::Rules::Proof proof = prove(id, *bytes);
            const std::optional<QByteArray> reply = held->read(id + QStringLiteral(".done"), kMaxRequestBytes);
            if (proof.writer && (!reply || !RequestProof::answerProven(*reply, id, proof.secret.toUtf8())))
                entries.append(entry);
        }
    }
    for (const RequestFiles::Entry& entry : std::as_const(entries)) {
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
        // The asking session is proven when a prover is at hand, and its answer is proven to it.
        QString secret;
        QJsonObject answer;
        std::optional<RequestPass::Rules::Proof> proof;
        // A token in the clear, and any request while the broker takes them, get their own
        // refusals, which act for no one.
        const std::optional<QJsonObject> asked = accountBrowserObject(bytes);
        if (prove && asked && !asked->contains(QStringLiteral("token")) && !m_enabled)
            proof = prove(id, bytes);
        if (proof && !proof->writer) {
            answer = proof->refusal;
            secret = proof->secret;
        } else {
            if (proof) {
                if (proof->taken)
                    proof->taken();
                secret = proof->secret;
                bytes = proof->bytes.value_or(bytes);
            }
            answer = handleRequest(bytes);
        }
        writeAnswer(reply, answer, secret);
        m_inFlight.remove(id);
    }
}

void AccountBrowser::forgetOldPairs(const QString& folder)
{
    const QDir dir(folder);
    const QDateTime limit = now().addSecs(-kKeepRepliesSeconds);
    // The kept listing: a folder that did not change since the last pass is not read again.
    for (const QString& name : requestListing()->replies(folder)) {
        const QFileInfo reply(dir.filePath(name));
        if (reply.isSymLink() || !reply.isFile() || reply.lastModified() >= limit)
            continue;
        // The request goes first: a request left without its reply would be answered again.
        const QString request = dir.filePath(reply.completeBaseName() + QStringLiteral(".json"));
        if (!HeldFolder::removePath(request))
            continue;
        HeldFolder::removePath(reply.filePath());
    }
}

QJsonObject AccountBrowser::handleRequest(const QByteArray& bytes)
{
    const std::optional<QJsonObject> request = accountBrowserObject(bytes);
    const QJsonValue op = request ? request->value(QStringLiteral("op")) : QJsonValue();
    if (!op.isString())
        return accountBrowserFailure(QStringLiteral("unreadable request"));
    // Every agent reads this folder: a token written here may be anyone's by now.
    if (request->contains(QStringLiteral("token")))
        return accountBrowserFailure(accountBrowserTokenInFile());
    // A file proves no run (a digest is in every run's file): what it gets needs none.
    if (m_enabled)
        return accountBrowserFailure(accountBrowserAskTheBroker());
    return answer(*request, QString());
}

QJsonObject AccountBrowser::answerRun(const QByteArray& body, const QString& digest)
{
    const std::optional<QJsonObject> request = accountBrowserObject(body);
    if (!request || !request->value(QStringLiteral("op")).isString())
        return accountBrowserFailure(QStringLiteral("unreadable request"));
    return answer(*request, digest);
}

QJsonObject AccountBrowser::answer(const QJsonObject& request, const QString& token)
{
    const QJsonValue op = request.value(QStringLiteral("op"));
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
        } else if (m_trouble) {
            reply.insert(QStringLiteral("state"), QStringLiteral("unavailable"));
            reply.insert(QStringLiteral("reason"), uiText("Orvane's browser cannot start: %@", {*m_trouble}));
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
        const QJsonValue urlValue = request.value(QStringLiteral("url"));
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
        const std::optional<BrowserBroker::Run> run =
            m_broker->query<std::optional<BrowserBroker::Run>>([&token](BrowserBroker& broker) { return broker.run(token); });
        if (run)
            requestSignIn(url, *run, false);
        if (m_signInRequest && m_signInRequest->url.host() == url.host())
            return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("asked"), true}};
        return QJsonObject{{QStringLiteral("ok"), true},
                           {QStringLiteral("asked"), false},
                           {QStringLiteral("reason"), QStringLiteral("Orvane did not ask him.")}};
    }
    return accountBrowserFailure(QStringLiteral("unknown op ") + op.toString());
}

// Sign-in requests and the sign-in window.

void AccountBrowser::refreshPhone()
{
    if (m_neighbours.refreshPhone)
        m_neighbours.refreshPhone();
}

void AccountBrowser::onSignInPage(const QUrl& url, const BrowserBroker::Run& run)
{
    const QString token = run.token;
    if (!m_broker->query<bool>([&token](BrowserBroker& broker) { return broker.isConnected(token); }))
        return;
    requestSignIn(url, run, true);
}

bool AccountBrowser::isGoogleHost(const QUrl& url)
{
    const QString host = url.host();
    return host == QStringLiteral("google.com") || host.endsWith(QStringLiteral(".google.com"));
}

QString AccountBrowser::shownHost(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded);
    QStringList shown;
    for (const QString& label : host.split(u'.')) {
        bool foreign = false;
        bool latin = false;
        std::optional<QChar::Script> script;
        bool mixed = false;
        for (const QChar c : label) {
            if (c.unicode() < 0x80) {
                latin = latin || c.isLetter();
                continue;
            }
            foreign = true;
            const QChar::Script each = c.script();
            if (each == QChar::Script_Common || each == QChar::Script_Inherited)
                continue;
            if (script && *script != each)
                mixed = true;
            script = each;
        }
        if (foreign && (mixed || latin || (script && *script == QChar::Script_Latin)))
            shown << QString::fromLatin1(QUrl::toAce(label));
        else
            shown << label;
    }
    return shown.join(u'.');
}

QUrl AccountBrowser::windowAddress(const SignInRequest& request)
{
    if (!request.automatic || isGoogleHost(request.url))
        return request.url;
    QUrl google;
    google.setScheme(QStringLiteral("https"));
    google.setHost(QStringLiteral("accounts.google.com"));
    google.setPath(QStringLiteral("/ServiceLogin"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("continue"), QString::fromUtf8(request.url.toEncoded()));
    google.setQuery(query);
    return google;
}

QString AccountBrowser::signInHint(bool google)
{
    if (google)
        return uiText("Google does not let anyone sign in to a browser an agent is driving. Sign in in the window "
                      "that opens: the same browser of Orvane's, with nobody driving it. The run goes on with your "
                      "sign-in.");
    return uiText("Sign in in the window that opens: the same browser of Orvane's, with nobody driving it. The run "
                  "goes on with your sign-in.");
}

void AccountBrowser::requestSignIn(const QUrl& url, const BrowserBroker::Run& run, bool automatic)
{
    if (!m_enabled || m_mode == Mode::SigningIn || url.host().isEmpty())
        return;
    const QString token = run.token;
    const std::optional<BrowserBroker::Run> known =
        m_broker->query<std::optional<BrowserBroker::Run>>([&token](BrowserBroker& broker) { return broker.run(token); });
    if (!known)
        return;
    if (m_signInRequest && m_signInRequest->url.host() == url.host() && m_signInRequest->runToken == known->token)
        return;
    SignInRequest request{url, known->slug, known->title, known->token, automatic, now()};
    m_signInRequest = request;
    emit changed();
    if (m_neighbours.postToast) {
        ToastMessage notice;
        notice.title = uiText("%@ needs you to sign in", {shownHost(url)});
        notice.text = signInHint(isGoogleHost(url));
        notice.kind = ToastMessage::Kind::Info;
        notice.key = kSignInNoticeKey;
        const QPointer<AccountBrowser> self(this);
        const QUrl address = windowAddress(request);
        notice.actions = {ToastAction{QUuid::createUuid(), uiText("Sign in"), true, false,
                                      [self, address] {
                                          if (self)
                                              self->beginSignIn(std::nullopt, address);
                                      }},
                          ToastAction{QUuid::createUuid(), uiText("Later"), false, false, [] {}}};
        m_neighbours.postToast(notice);
    }
    refreshPhone();
}

void AccountBrowser::dismissSignInRequest()
{
    assign(m_signInRequest, std::optional<SignInRequest>());
    if (m_neighbours.dismissToasts)
        m_neighbours.dismissToasts(kSignInNoticeKey);
    refreshPhone();
}

void AccountBrowser::beginSignIn(const std::optional<BrowserSite>& site, const std::optional<QUrl>& url)
{
    if (!m_enabled || !m_chrome || m_mode == Mode::SigningIn)
        return;
    const int generation = ++m_signInGeneration;
    m_mode = Mode::SigningIn;
    m_signingIn = site;
    m_signInRequest.reset();
    // The window's address: kept for the launch after the wait.
    QString address = QStringLiteral("about:blank");
    if (url)
        address = QString::fromUtf8(url->toEncoded());
    else if (site)
        address = site->url;
    m_signInAddress = address;
    emit changed();
    if (m_neighbours.dismissToasts)
        m_neighbours.dismissToasts(kSignInNoticeKey);
    // The request is gone: the phone must not go on showing it.
    refreshPhone();
    const QString reason = accountBrowserSigningInReason();
    std::shared_ptr<CDPTransport> old = m_broker->query<std::shared_ptr<CDPTransport>>(
        [&reason](BrowserBroker& broker) { return broker.takeBrowser(reason); });
    assign(m_leases, std::vector<BrowserBroker::Lease>{});
    if (!old) {
        openSignInWindow(generation);
        return;
    }
    old->close();
    awaitTakenChrome(std::move(old), generation);
}

void AccountBrowser::awaitTakenChrome(std::shared_ptr<CDPTransport> transport, int generation)
{
    // Looked at on a timer: the interface stays free while the runs' Chrome ends.
    auto* poll = new QTimer(this);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    const int limit = m_options.takeWaitMilliseconds;
    connect(poll, &QTimer::timeout, this, [this, poll, started, transport, generation, limit] {
        if (transport->isRunning() && started->elapsed() < limit && generation == m_signInGeneration)
            return;
        poll->stop();
        poll->deleteLater();
        openSignInWindow(generation);
    });
    poll->start(m_options.takeWaitStepMilliseconds);
}

void AccountBrowser::openSignInWindow(int generation)
{
    // Signing in ended meanwhile ("Done signing in" during the wait): nothing opens, or the
    // runs' browser would get the address and the sign-in would be recorded for nothing.
    if (generation != m_signInGeneration || m_mode != Mode::SigningIn)
        return;
    const QString profile = QDir(m_folder).filePath(QStringLiteral("profile"));
    ChromePipe::prepareProfile(profile);
    if (SignInWindow::profileLocked(profile)) {
        leaveSigningIn();
        postLaunchFailure(uiText("Another Chrome still has Orvane's browser profile open."));
        return;
    }
    const QStringList arguments = ChromePipe::launchArguments(profile, ChromePipe::Restore::LastSession)
                                  + withSandboxSwitch(m_options.signInArguments, m_withoutSandbox)
                                  + QStringList{m_signInAddress};
    const QPointer<AccountBrowser> self(this);
    const QDateTime launchedAt = QDateTime::currentDateTimeUtc();
    auto launched = SignInWindow::launch(*m_chrome, arguments, [self, generation, launchedAt] {
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, launchedAt] {
                if (self)
                    self->signInWindowEnded(generation, launchedAt);
            },
            Qt::QueuedConnection);
    });
    if (!launched) {
        leaveSigningIn();
        postLaunchFailure(QString::fromLocal8Bit(std::strerror(launched.error())));
        return;
    }
    m_signInWindow = *launched;
    writeServiceFile();
}

void AccountBrowser::signInWindowEnded(int generation, const QDateTime& launchedAt)
{
    if (generation != m_signInGeneration || m_mode != Mode::SigningIn)
        return;
    if (launchedAt.msecsTo(QDateTime::currentDateTimeUtc()) < m_options.quickExitMilliseconds) {
        // It handed the address to another Chrome of the same profile and left: nobody signed in.
        leaveSigningIn();
        postLaunchFailure(uiText("Its window closed at once: another Chrome may have the same profile open."));
        return;
    }
    endSignIn();
}

void AccountBrowser::postLaunchFailure(const QString& detail)
{
    if (!m_neighbours.postToast)
        return;
    ToastMessage notice;
    notice.text = uiText("Orvane could not open its browser.");
    notice.kind = ToastMessage::Kind::Error;
    notice.detail = detail;
    m_neighbours.postToast(notice);
}

void AccountBrowser::endSignIn()
{
    if (m_mode != Mode::SigningIn)
        return;
    // Only a window that opened can have been signed in in.
    if (m_signingIn && m_signInWindow)
        markSignedIn(m_signingIn->id, now());
    leaveSigningIn();
}

void AccountBrowser::leaveSigningIn()
{
    ++m_signInGeneration;
    // Let go, not stopped: the user may still be looking at it.
    m_signInWindow.reset();
    m_signingIn.reset();
    m_mode = Mode::Idle;
    emit changed();
    if (m_enabled)
        m_broker->call([](BrowserBroker& broker) { broker.takeBrowser(std::nullopt); });
    // The runs are told at once why the browser cannot start, if it cannot.
    followChrome();
    writeServiceFile();
}

bool AccountBrowser::signInWindowRunning() const
{
    return m_signInWindow && m_signInWindow->isRunning();
}

void AccountBrowser::finishSignIn()
{
    if (signInWindowRunning()) {
        m_signInWindow->quit();
        return;
    }
    endSignIn();
}

void AccountBrowser::markSignedIn(const QUuid& siteID, const QDateTime& at)
{
    for (BrowserSite& site : m_sites) {
        if (site.id != siteID)
            continue;
        site.signedInAt = at;
        site.signedOut = false;
        site.checkedAt.reset();
        m_failedVisits.remove(siteID);
        emit changed();
        saveSites();
        return;
    }
}

} // namespace orvane
