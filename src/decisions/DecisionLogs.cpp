#include "decisions/DecisionLogs.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/JSONFile.h"
#include "persistence/Persistence.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane {

namespace {

QString keyOfText(const QString& path)
{
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(12).toHex());
}

// The key earlier logs were filed under: the path cleaned as text, links left as named. A
// report reached through a linked folder had a second key there.
QString textKey(const QString& reportPath)
{
    return keyOfText(QDir::cleanPath(reportPath));
}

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

QString DecisionLogs::canonical(const QString& reportPath)
{
    return CanonicalPaths::canonicalPath(reportPath);
}

QString DecisionLogs::logKey(const QString& reportPath)
{
    return keyOfText(canonical(reportPath));
}

bool DecisionLogs::sameReport(const QString& one, const QString& other)
{
    return one == other || canonical(one) == canonical(other);
}

QString DecisionLogs::fileOf(const QString& key) const
{
    return QDir(m_folder).filePath(key + QStringLiteral(".json"));
}

std::optional<DecisionAnswerLog> DecisionLogs::readFile(const QString& key) const
{
    std::optional<DecisionAnswerLog> log;
    // A file that is not a log is set aside under the writer's lock before anything can be
    // written over it.
    const storefile::Reading reading = storefile::read(m_writer, fileOf(key), [&log](const QJsonValue& json) {
        log = DecisionAnswerLog::fromJson(json);
        return log ? std::nullopt : std::optional<QString>(QStringLiteral("not an answer log"));
    });
    if (reading.status != LoadStatus::Loaded)
        return std::nullopt;
    if (!log->unread.elements.empty() || !log->unread.values.empty())
        qCWarning(lcState) << "answer log" << key << "holds values that cannot be read; they are kept as they are";
    return log;
}

DecisionAnswerLog DecisionLogs::answerLog(const QString& reportPath)
{
    const QString key = logKey(reportPath);
    if (const auto cached = m_records.constFind(key); cached != m_records.cend())
        return *cached;
    std::optional<DecisionAnswerLog> log = readFile(key);
    if (!log && !QFileInfo::exists(fileOf(key))) {
        if (const QString earlier = textKey(reportPath); earlier != key)
            log = readFile(earlier);
    }
    if (!log)
        log = DecisionAnswerLog{};
    // Saved under the report's one key from now on.
    log->reportPath = canonical(reportPath);
    m_records.insert(key, *log);
    return *log;
}

bool DecisionLogs::write(const QString& key, const DecisionAnswerLog& log)
{
    Persistence::makePrivateFolder(m_folder);
    const QJsonObject object = log.toJson();
    const bool written = m_writer.writeNow(fileOf(key), [object]() -> std::optional<QByteArray> {
        auto bytes = json::write(object);
        return bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
    });
    if (!written)
        qCWarning(lcState) << "answer log not written:" << fileOf(key);
    return written;
}

bool DecisionLogs::saveLog(const DecisionAnswerLog& log)
{
    DecisionAnswerLog kept = log;
    kept.reportPath = canonical(log.reportPath);
    const QString key = keyOfText(kept.reportPath);
    m_records.insert(key, kept);
    ++m_version;
    emit saved(kept.reportPath);
    return write(key, kept);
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
    // Anchored whole: "$" alone would also take a key followed by a line feed.
    static const QRegularExpression keyPattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{24}")));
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

bool DecisionLogs::canKeep(const QString& reportPath)
{
    return write(logKey(reportPath), answerLog(reportPath));
}

} // namespace orvane
