/*
 * Ties a proven request to the run that pays for it and counts what that run has spent. A caller
 * takes the secret out of the request, finds the run through the wiring and lets the shared
 * counter take one use. Empty wiring gives an empty prover or no run.
 */
#include "screen/AskingRuns.h"

#include "base/BoundedFile.h"
#include "model/common/UiText.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace orvane {

namespace {

constexpr qint64 kMaxRunFileBytes = qint64(256) * 1024;

QString budgetUsedUp(const QString& kind, qint64 limit)
{
    const QStringList values{QString::number(limit)};
    if (kind == QLatin1String("screenshots"))
        return uiText("This run's budget of %@ screenshots is used up; nothing was done.", values);
    return uiText("This run's budget of %@ actions on other applications is used up; nothing was done.", values);
}

} // namespace

RequestProof::Refusals AskingRuns::refusals(const std::function<QJsonObject(const QString& text)>& reply)
{
    using Verdict = RequestProof::Verdict;
    // The values are positional, so their order has to match the members of Refusals.
    return {reply(RequestProof::refusal(Verdict::unproven)), reply(RequestProof::refusal(Verdict::wrongProof)),
            reply(RequestProof::refusal(Verdict::secretInside)), reply(RequestProof::refusal(Verdict::replayed)),
            reply(RequestProof::refusal(Verdict::stale))};
}

AskingRuns::Prove AskingRuns::prover(const std::function<QJsonObject(const QString& text)>& reply) const
{
    return m_wiring.prover ? m_wiring.prover(refusals(reply), m_timeKey) : Prove();
}

// A missing or non-text "turn" gives an empty secret, which runOf answers with no run. Removing
// the key keeps the secret from travelling on with the request.
QString AskingRuns::takeSecret(QJsonObject& request)
{
    const QString secret = request.value(QLatin1String("turn")).toString();
    request.remove(QStringLiteral("turn"));
    return secret;
}

std::optional<AskingRuns::Run> AskingRuns::runOf(const QString& secret) const
{
    if (!m_wiring.runOf || secret.isEmpty())
        return std::nullopt;
    return m_wiring.runOf(secret);
}

std::optional<QString> AskingRuns::Spent::take(const Run& run, const QString& kind)
{
    QString key = run.key + QLatin1Char('\n') + kind;
    std::optional<qint64> limit;
    if (run.limits) {
        if (const auto it = run.limits->constFind(kind); it != run.limits->constEnd())
            limit = *it;
    } else {
        // The limits stand where the engine wrote them when the run started; a run without them
        // (a chat) has no budget.
        const std::optional<QByteArray> runFile = BoundedFile::read(run.instance + QStringLiteral("/runspec.json"), kMaxRunFileBytes);
        const QJsonValue limitValue =
            runFile ? QJsonDocument::fromJson(*runFile).object().value(QLatin1String("budgets")).toObject().value(kind) : QJsonValue();
        // Fractions round down, so 2.9 allows 2; a value that is no number sets no limit.
        if (limitValue.isDouble() && std::isfinite(limitValue.toDouble()))
            limit = qint64(std::floor(limitValue.toDouble()));
        // Each start of a run names it afresh, and a fresh run has its whole budget.
        const QByteArray id = BoundedFile::read(run.instance + QStringLiteral("/run-id"), 4096).value_or(QByteArray()).trimmed();
        key += QLatin1Char('\n') + QString::fromUtf8(id);
    }
    if (!limit)
        return std::nullopt;
    // Locked only after the file reads, so a slow disk does not hold up other threads. With a
    // limit of 2, the third call finds 2 spent and is refused without being counted.
    const std::lock_guard lock(m_mutex);
    qint64& spent = m_spent[key];
    if (spent >= *limit)
        return budgetUsedUp(kind, *limit);
    ++spent;
    return std::nullopt;
}

} // namespace orvane
