/*
 * Gives each dispatched run a random secret and finds the run again from it, in one table keyed by
 * dispatch id. secretFor() adds the entry before any reading shows the run; follow() marks it once
 * it is up and drops it when it is over. end() drops it without waiting for a reading.
 */
#include "core/services/RunSecrets.h"

#include "core/services/SessionTokens.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QRandomGenerator>

namespace orvane {

namespace {

constexpr qsizetype kSecretBytes = 32;

QString newSecret()
{
    QByteArray bytes(kSecretBytes, Qt::Uninitialized);
    // fillRange() counts 32-bit words, here 8, so kSecretBytes must stay a multiple of 4 or its
    // last bytes would be left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kSecretBytes / 4);
    return QStringLiteral("r.") + QString::fromLatin1(bytes.toHex());
}

} // namespace

QString RunSecrets::secretFor(const Run& run)
{
    Held held;
    held.secret = newSecret();
    held.run = run;
    m_held.insert(run.dispatchID, held);
    return held.secret;
}

std::optional<RunSecrets::Run> RunSecrets::runOf(const QString& secret) const
{
    if (secret.isEmpty())
        return std::nullopt;
    const QByteArray asked = secret.toUtf8();
    std::optional<Run> found;
    // The loop goes on after a match, so its length does not tell where in the table the secret
    // was.
    for (const Held& held : m_held) {
        if (SessionTokens::constantTimeEquals(held.secret.toUtf8(), asked))
            found = held.run;
    }
    return found;
}

QList<std::pair<QString, QString>> RunSecrets::liveSecrets() const
{
    QList<std::pair<QString, QString>> secrets;
    for (auto it = m_held.constBegin(); it != m_held.constEnd(); ++it)
        secrets.append({it->secret, it.key()});
    return secrets;
}

std::optional<QString> RunSecrets::secretOfInstance(const QString& instance) const
{
    for (const Held& held : m_held) {
        if (held.run.instance == instance)
            return held.secret;
    }
    return std::nullopt;
}

void RunSecrets::end(const QString& dispatchID)
{
    m_held.remove(dispatchID);
}

void RunSecrets::follow(const SupervisorSnapshot& snapshot)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        const SupervisorInstance* instance = nullptr;
        for (const SupervisorInstance& candidate : snapshot.instances) {
            if (candidate.slug == it->run.instance)
                instance = &candidate;
        }
        const bool ours = instance && instance->dispatch && instance->dispatch->id == it->run.dispatchID;
        const bool over = ours && (instance->doneResult.has_value() || instance->directorStopped);
        // A reading made before the engine shows the dispatch leaves the entry alone. One that
        // shows it sets seenUp, and the next one without it erases the entry.
        if (over || (!ours && it->seenUp)) {
            it = m_held.erase(it);
            continue;
        }
        it->seenUp = it->seenUp || ours;
        ++it;
    }
}

} // namespace orvane
