#include "engine/files/DecisionKey.h"

#include "base/HeldFolder.h"
#include "engine/files/EngineFiles.h"
#include "engine/secrets/KeychainSecretStore.h"
#include "engine/secrets/MemorySecretStore.h"
#include "model/common/AppChannel.h"
#include "model/common/Log.h"
#include "model/common/RunContext.h"

#include <QDir>

namespace orvane {

DecisionKey::DecisionKey(SecretStore& store, QString service)
    : m_store(store)
    , m_service(std::move(service))
{
}

QString DecisionKey::defaultService()
{
    return AppChannel::isDevChannel() ? QStringLiteral("app.orvane.decisions.dev") : QStringLiteral("app.orvane.decisions");
}

QString DecisionKey::account()
{
    // An identifier of the item, not a secret.
    return QStringLiteral("barnv-msxrgvli-tspzzxn-onq");
}

DecisionKey& DecisionKey::shared()
{
    static SecretStore* const store = RunContext::underTests() ? static_cast<SecretStore*>(new MemorySecretStore)
                                                               : static_cast<SecretStore*>(new KeychainSecretStore);
    static DecisionKey key(*store);
    return key;
}

std::optional<P256Key> DecisionKey::loadOrCreate()
{
    const std::lock_guard lock(m_mutex);
    if (m_key)
        return m_key;
    const auto stored = m_store.read(m_service, account());
    if (stored) {
        if (auto key = P256Key::fromRawScalar(*stored)) {
            m_key = std::move(key);
            return m_key;
        }
        qCWarning(lcEngine, "the stored signing key is not a P-256 key; making a new one");
    } else if (stored.error() != SecretStore::Failure::NotFound) {
        qCWarning(lcEngine, "the signing key cannot be read now; nothing is signed until it can");
        return std::nullopt;
    }
    auto key = P256Key::generate();
    if (!key)
        return std::nullopt;
    const QByteArray scalar = key->rawScalar();
    if (scalar.isEmpty() || !m_store.write(m_service, account(), scalar))
        return std::nullopt;
    m_key = std::move(key);
    return m_key;
}

bool DecisionKey::publish(const QString& folder)
{
    const auto key = loadOrCreate();
    if (!key)
        return false;
    const QString pem = key->publicKeyPem();
    // The engine state folder is the workers' too: the key replaces whatever is at its name.
    const auto held = HeldFolder::open(folder, HeldFolder::Create::Yes);
    if (!held)
        return false;
    const QByteArray bytes = pem.toUtf8();
    if (held->read(fileName(), 64 * 1024) == bytes)
        return true;
    return !held->write(fileName(), bytes, 0644).has_value();
}

std::optional<QString> DecisionKey::sign(const QString& text)
{
    const auto key = loadOrCreate();
    if (!key)
        return std::nullopt;
    const auto signature = key->sign(text.toUtf8());
    if (!signature)
        return std::nullopt;
    return QString::fromLatin1(signature->toBase64());
}

} // namespace orvane
