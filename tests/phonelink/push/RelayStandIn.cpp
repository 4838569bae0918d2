/*
 * Runs a Python relay script as a child process and reads back what it received. The constructor
 * writes the scripted answers to a file, starts the script and blocks until a port number arrives
 * on its standard output. From then on the query methods learn about traffic only from log.jsonl,
 * which they read afresh on each call. A port of 0 means that no usable number came.
 */
#include "RelayStandIn.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace orvane::test {

RelayStandIn::RelayStandIn(const QJsonObject& script, const QList<QByteArray>& keys)
    : m_process(std::make_unique<QProcess>())
{
    // Counts instances within this test process, so two relays alive at once ask for different
    // folder names, relay-1 and relay-2.
    static int made = 0;
    m_folder = makeTempDir(QStringLiteral("relay-%1").arg(++made));
    writeFile(QDir(m_folder).filePath(QStringLiteral("script.json")), QJsonDocument(script).toJson());
    QStringList arguments{qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/phonelink/fixtures/relay.py"),
                          QDir(m_folder).filePath(QStringLiteral("script.json")),
                          QDir(m_folder).filePath(QStringLiteral("log.jsonl"))};
    for (const QByteArray& key : keys)
        arguments.append(QString::fromLatin1(key.toBase64()));
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("python3"), arguments);
    QByteArray line;
    waitFor("the relay stand-in's port", [&] {
        // A script that exits early ends the wait too; if it printed nothing, toUInt gives 0 and
        // running() answers false.
        if (m_process->state() == QProcess::NotRunning)
            return true;
        // Output can come in pieces: "54" and then "321\n" are joined before the number is read.
        line += m_process->readAllStandardOutput();
        return line.contains('\n');
    });
    m_port = quint16(line.trimmed().toUInt());
}

RelayStandIn::~RelayStandIn()
{
    m_process->kill();
    m_process->waitForFinished(30000);
}

QUrl RelayStandIn::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QList<QJsonObject> RelayStandIn::requests() const
{
    QList<QJsonObject> out;
    QFile file(QDir(m_folder).filePath(QStringLiteral("log.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line still being written has no end yet.
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // The empty piece after the last newline is no object either and drops out here.
        if (document.isObject())
            out.append(document.object());
    }
    return out;
}

QList<QJsonObject> RelayStandIn::requestsTo(const QString& path) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& request : requests()) {
        if (request.value(QLatin1String("path")).toString() == path)
            out.append(request);
    }
    return out;
}

bool RelayStandIn::waitForRequests(const QString& path, qsizetype count) const
{
    return waitFor("requests reaching the relay stand-in", [&] { return requestsTo(path).size() >= count; });
}

QByteArray randomSealKey()
{
    QByteArray key(32, Qt::Uninitialized);
    // bounded(256) excludes its upper end, so each byte is 0 to 255 and none stays uninitialized.
    for (char& c : key)
        c = char(QRandomGenerator::global()->bounded(256));
    return key;
}

} // namespace orvane::test
