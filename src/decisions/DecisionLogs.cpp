#include "decisions/DecisionLogs.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/JSONFile.h"
#include "persistence/Persistence.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane {

namespace {

// Far more than 40 items with every comment at its longest, sent many times.
constexpr qint64 kMaxLogBytes = qint64(16) * 1024 * 1024;

} // namespace

DecisionLogs::DecisionLogs(QString folder, QObject* parent)
    : DecisionLogs(std::move(folder), CoalescedWrites::shared(), parent)
{
}

DecisionLogs::DecisionLogs(QString folder, CoalescedWrites& writer, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_writer(writer)
{
}

QString DecisionLogs::standardized(const QString& reportPath)
{
    return QDir::cleanPath(reportPath);
}

QString DecisionLogs::logKey(const QString& reportPath)
{
    const QByteArray digest = QCryptographicHash::hash(standardized(reportPath).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(12).toHex());
}

QString DecisionLogs::fileOf(const QString& key) const
{
    return QDir(m_folder).filePath(key + QStringLiteral(".json"));
}

std::optional<DecisionAnswerLog> DecisionLogs::readFile(const QString& key) const
{
    const auto bytes = storefile::readUnwrittenFile(fileOf(key), kMaxLogBytes);
    if (!bytes)
        return std::nullopt;
    const auto parsed = json::parse(*bytes);
    return parsed ? DecisionAnswerLog::fromJson(*parsed) : std::nullopt;
}

DecisionAnswerLog DecisionLogs::answerLog(const QString& reportPath)
{
    const QString key = logKey(reportPath);
    if (const auto cached = m_records.constFind(key); cached != m_records.cend())
        return *cached;
    std::optional<DecisionAnswerLog> log = readFile(key);
    if (!log) {
        const QString file = fileOf(key);
        if (QFileInfo(file).isFile())
            (void)storefile::moveAside(file, QStringLiteral("not an answer log"));
        log = DecisionAnswerLog{};
        log->reportPath = standardized(reportPath);
    }
    m_records.insert(key, *log);
    return *log;
}

void DecisionLogs::saveLog(const DecisionAnswerLog& log)
{
    const QString key = logKey(log.reportPath);
    m_records.insert(key, log);
    ++m_version;
    emit saved(log.reportPath);
    Persistence::makePrivateFolder(m_folder);
    const QJsonObject object = log.toJson();
    const bool written = m_writer.writeNow(fileOf(key), [object]() -> std::optional<QByteArray> {
        auto bytes = json::write(object);
        return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
    });
    if (!written)
        qCWarning(lcState) << "answer log not written:" << fileOf(key);
}

void DecisionLogs::saveDraft(const std::optional<DecisionAnswers>& answers, const QString& reportPath)
{
    DecisionAnswerLog log = answerLog(reportPath);
    const DecisionAnswers draft = answers.value_or(DecisionAnswers{});
    const std::optional<bool> his = answers ? std::optional<bool>(true) : std::nullopt;
    if (log.draft == draft && log.draftIsHis == his)
        return;
    log.draft = draft;
    log.draftIsHis = his;
    saveLog(log);
}

QString DecisionLogs::reloadLog(const QString& reportPath)
{
    const QString key = logKey(reportPath);
    if (!readFile(key))
        saveLog(answerLog(reportPath));
    return QString::fromLatin1(kReferencePrefix) + key;
}

std::optional<QString> DecisionLogs::logForReference(const QString& reference) const
{
    static const QRegularExpression keyPattern(QStringLiteral("^[0-9a-f]{24}$"));
    const QString prefix = QString::fromLatin1(kReferencePrefix);
    if (!reference.startsWith(prefix))
        return std::nullopt;
    const QString key = reference.mid(prefix.size());
    if (!keyPattern.match(key).hasMatch())
        return std::nullopt;
    if (const auto cached = m_records.constFind(key); cached != m_records.cend())
        return cached->reportPath;
    if (const auto log = readFile(key))
        return log->reportPath;
    return std::nullopt;
}

} // namespace orvane
