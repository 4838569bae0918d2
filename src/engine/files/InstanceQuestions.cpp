#include "engine/files/InstanceQuestions.h"

#include "base/HeldFolder.h"
#include "engine/files/DecisionKey.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/SupervisorPaths.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace orvane {

InstanceQuestions::InstanceQuestions(QString stateDir, DecisionKey& key)
    : m_stateDir(std::move(stateDir))
    , m_key(key)
{
}

std::optional<PendingUserQuestion> InstanceQuestions::pendingQuestion(const QString& instanceFolder)
{
    const auto object = enginefiles::readObject(instanceFolder + QStringLiteral("/ask-user.json"));
    if (!object)
        return std::nullopt;
    return PendingUserQuestion::fromAskUserJson(*object);
}

std::optional<CodexDecision> InstanceQuestions::codexDecision(const QString& instanceFolder)
{
    const auto object = enginefiles::readObject(instanceFolder + QStringLiteral("/codex-decision.json"));
    if (!object)
        return std::nullopt;
    return CodexDecision::fromJson(*object);
}

QString InstanceQuestions::signedMessage(const QString& instanceFolder, const QString& requestID, const QString& choice,
                                         double answeredAt)
{
    // Whole seconds, as the engine floors the number it reads back.
    const QString seconds = QString::number(static_cast<qint64>(std::floor(answeredAt)));
    const QString runID = enginefiles::readTrimmedText(instanceFolder + QStringLiteral("/run-id")).value_or(QString());
    QString dispatchID;
    if (const auto dispatch = enginefiles::readObject(instanceFolder + QStringLiteral("/dispatch.json"))) {
        const QJsonValue id = dispatch->value(QStringLiteral("id"));
        if (id.isString())
            dispatchID = id.toString();
    }
    return QStringList{requestID, choice, seconds, runID, dispatchID}.join(u'|');
}

bool InstanceQuestions::answerCodexDecision(const QString& slug, const QString& requestID, const QString& choice,
                                            const QDateTime& now) const
{
    if (!SupervisorPaths::isPlainComponent(slug))
        return false;
    const QString folder = m_stateDir + QStringLiteral("/instances/") + slug;
    if (!QFileInfo(folder).isDir())
        return false;
    (void)m_key.publish(m_stateDir);
    const double answeredAt = double(now.toMSecsSinceEpoch()) / 1000.0;
    const auto signature = m_key.sign(signedMessage(folder, requestID, choice, answeredAt));
    if (!signature)
        return false;
    QJsonObject answer;
    answer.insert(QStringLiteral("request_id"), requestID);
    answer.insert(QStringLiteral("choice"), choice);
    answer.insert(QStringLiteral("answered_at"), answeredAt);
    answer.insert(QStringLiteral("signature"), *signature);
    const QByteArray bytes = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // The instance folder is the worker's: never written through a link planted there.
    return !HeldFolder::writeFile(folder + QStringLiteral("/codex-decision-answer.json"), bytes).has_value();
}

} // namespace orvane
