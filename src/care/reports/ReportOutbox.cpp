#include "care/reports/ReportOutbox.h"

#include "base/WholeFileWrite.h"
#include "model/common/Log.h"
#include "model/common/RunContext.h"
#include "persistence/JSONFile.h"
#include "persistence/Persistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

// 50 records of a few hundred bytes each; anything far larger is not an outbox of ours.
constexpr qint64 kMostOutboxBytes = qint64(4) * 1024 * 1024;

bool rejectedForGood(int status) { return status == 400 || status == 413 || status == 415 || status == 422; }

} // namespace

struct ReportOutbox::Pass {
    QUrl endpoint;
    std::int64_t generation = 0;
    QSet<QString> attempted;
    int delivered = 0;
    std::function<void(int)> done;
};

ReportOutbox::ReportOutbox(QString file, std::unique_ptr<ReportTransport> transport, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_transport(std::move(transport))
{
    load();
}

ReportOutbox& ReportOutbox::shared()
{
    // Lives until the process ends: a pass still running at quit is lost, its report stays
    // in the file for a later pass.
    static ReportOutbox* const outbox = new ReportOutbox(defaultFile(), std::make_unique<NetworkReportTransport>());
    return *outbox;
}

QString ReportOutbox::defaultFile()
{
    if (RunContext::underTests()) {
        // In the test process's own folder, which goes with it: a name in the shared temporary
        // folder stayed after the run, and a later process given the same number read it back.
        const QString root = qEnvironmentVariable("ORVANE_TEST_ROOT");
        return QDir(root.isEmpty() ? QDir::tempPath() : root)
            .filePath(QStringLiteral("orvane-test-report-outbox-%1.json").arg(QCoreApplication::applicationPid()));
    }
    return QDir(Persistence::stateFolder()).filePath(QStringLiteral("report-outbox.json"));
}

void ReportOutbox::load()
{
    const auto bytes = storefile::readRegularFile(m_file, kMostOutboxBytes);
    if (!bytes) {
        if (bytes.error().kind != storefile::RefusalKind::Missing)
            qCWarning(lcState).noquote() << "report outbox unreadable, starting empty:" << bytes.error().reason;
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    std::vector<IncidentReport> read;
    bool whole = document.isArray();
    for (const QJsonValue& element : document.array()) {
        auto report = IncidentReport::fromJson(element);
        if (!report) {
            whole = false;
            break;
        }
        read.push_back(std::move(*report));
    }
    if (!whole) {
        // Kept aside rather than overwritten by the next save: it may be a newer version's.
        (void)storefile::moveAside(m_file, QStringLiteral("not a list of incident reports"));
        return;
    }
    m_pending = std::move(read);
}

void ReportOutbox::save()
{
    if (m_pending.empty()) {
        QFile::remove(m_file);
        return;
    }
    QByteArray text("[");
    for (const IncidentReport& report : m_pending) {
        if (text.size() > 1)
            text += ',';
        text += report.encode();
    }
    text += ']';
    const QString folder = QFileInfo(m_file).absolutePath();
    // A folder made here is the user's only; an existing one (the temporary folder of a test
    // run) is left as it is.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        Persistence::makePrivateFolder(folder);
    // A failed write keeps the list in memory; the next save tries again.
    if (!WholeFileWrite::writeFile(m_file, text, WholeFileWrite::Mode::OwnerOnly))
        Persistence::makePrivateFile(m_file);
}

void ReportOutbox::enqueue(const IncidentReport& report)
{
    removeKey(report.key());
    m_pending.push_back(report);
    if (m_pending.size() > static_cast<std::size_t>(kMostPending))
        m_pending.erase(m_pending.begin(), m_pending.end() - kMostPending);
    save();
}

void ReportOutbox::discardAll()
{
    ++m_generation;
    m_pending.clear();
    QFile::remove(m_file);
}

void ReportOutbox::removeKey(const QString& key)
{
    std::erase_if(m_pending, [&key](const IncidentReport& r) { return r.key() == key; });
}

void ReportOutbox::flush(const std::optional<QUrl>& endpoint, std::function<void(int)> done)
{
    if (!endpoint || m_sending || m_pending.empty()) {
        if (done)
            done(0);
        return;
    }
    m_sending = true;
    auto pass = std::make_shared<Pass>();
    pass->endpoint = *endpoint;
    pass->generation = m_generation;
    pass->done = std::move(done);
    sendNext(pass);
}

void ReportOutbox::sendNext(const std::shared_ptr<Pass>& pass)
{
    // Read anew after every answer: a report queued during the pass goes in it too.
    const auto next = std::find_if(m_pending.begin(), m_pending.end(),
                                   [&pass](const IncidentReport& r) { return !pass->attempted.contains(r.key()); });
    if (next == m_pending.end()) {
        save();
        finish(pass);
        return;
    }
    const QString key = next->key();
    pass->attempted.insert(key);
    QNetworkRequest request(pass->endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    m_transport->post(request, next->encode(), [this, pass, key](int status) { answered(pass, key, status); });
}

void ReportOutbox::answered(const std::shared_ptr<Pass>& pass, const QString& key, int status)
{
    if (m_generation != pass->generation) {
        // Everything was discarded while the request was out: touch neither list nor file.
        finish(pass);
        return;
    }
    if (status >= 200 && status <= 299) {
        removeKey(key);
        ++pass->delivered;
        sendNext(pass);
    } else if (rejectedForGood(status)) {
        removeKey(key);
        sendNext(pass);
    } else {
        save();
        finish(pass);
    }
}

void ReportOutbox::finish(const std::shared_ptr<Pass>& pass)
{
    m_sending = false;
    if (pass->done)
        pass->done(pass->delivered);
}

} // namespace orvane
