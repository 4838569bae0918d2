#include "phonelink/LinkDevices.h"
#include "base/SetAside.h"

#include "base/UserCharacters.h"
#include "phonelink/LinkLog.h"
#include "phonelink/PrivateFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUuid>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace orvane {

namespace {

bool invisibleInName(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_Control || category == QChar::Other_Surrogate)
        return true;
    // Direction overrides and isolates turn what follows around on screen.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F;
}

} // namespace

LinkDevices::LinkDevices(QString file, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    load();
}

void LinkDevices::load()
{
    QFile file(m_file);
    const QFileInfo info(m_file);
    if (!info.exists())
        return;
    QByteArray bytes;
    bool readable = info.isFile() && info.size() <= kFileLimit && file.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = file.read(kFileLimit + 1);
        readable = bytes.size() <= kFileLimit && file.error() == QFileDevice::NoError;
        file.close();
    }
    const std::optional<Parsed> parsed = readable ? parse(bytes) : std::nullopt;
    if (!parsed) {
        // Never overwrite what was not understood: it goes aside before the first save.
        if (const std::optional<QString> aside = setAsideCorrupt(m_file)) {
            qCWarning(lcMobileLink) << "phone link: devices.json could not be read and was moved to" << *aside;
        } else {
            m_blocked = true;
            qCWarning(lcMobileLink) << "phone link: devices.json could not be read nor moved aside; it is left as it is";
        }
        return;
    }
    m_devices = parsed->devices;
    m_unreadable = parsed->unreadable;
    if (!m_unreadable.isEmpty())
        qCWarning(lcMobileLink) << "phone link:" << m_unreadable.size()
                                << "paired phones in devices.json could not be read; they are kept as they are";
}

std::optional<LinkDevices::Parsed> LinkDevices::parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    Parsed parsed;
    for (const QJsonValue& element : document.array()) {
        if (auto device = PairedDevice::fromJson(element))
            parsed.devices.push_back(std::move(*device));
        else
            parsed.unreadable.append(element);
    }
    return parsed;
}

void LinkDevices::save()
{
    if (m_blocked)
        return;
    QJsonArray array;
    for (const PairedDevice& device : m_devices)
        array.append(device.toJson());
    for (const QJsonValue& raw : m_unreadable)
        array.append(raw);
    if (!PrivateFile::write(m_file, QJsonDocument(array).toJson(QJsonDocument::Indented)))
        qCWarning(lcMobileLink) << "phone link: devices.json could not be written";
}

const PairedDevice* LinkDevices::device(const QString& id) const
{
    for (const PairedDevice& d : m_devices) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

PairedDevice* LinkDevices::find(const QString& id)
{
    return const_cast<PairedDevice*>(std::as_const(*this).device(id));
}

void LinkDevices::setPairing(std::optional<PairingCode> code)
{
    if (m_pairing == code)
        return;
    m_pairing = std::move(code);
    emit pairingChanged();
}

QString LinkDevices::makeToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1) {
        // The kernel's generator behind Qt's system source serves as well.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    }
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString LinkDevices::hashSecret(const QString& secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool LinkDevices::constantTimeEqual(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    return CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

QString LinkDevices::cleanText(const QString& text, qsizetype limit)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (invisibleInName(c))
            kept.append(QChar::isSpace(c) ? QStringLiteral(" ") : QString());
        else
            kept.append(QString::fromUcs4(&c, 1));
    }
    return UserCharacters::head(kept.trimmed(), limit);
}

QString LinkDevices::cleanName(const QString& name, const QString& fallback)
{
    const QString cleaned = cleanText(name, kNameLimit);
    return cleaned.isEmpty() ? fallback : cleaned;
}

LinkDevices::Redemption LinkDevices::redeem(const QString& token, const QDateTime& now)
{
    if (m_pairing && constantTimeEqual(m_pairing->token, token)) {
        const bool valid = m_pairing->expiresAt > now;
        m_usedTokens.insert(token);
        setPairing(std::nullopt);
        return valid ? Redemption::Valid : Redemption::Expired;
    }
    return m_usedTokens.contains(token) ? Redemption::Used : Redemption::Expired;
}

LinkDevices::Paired LinkDevices::pair(const QString& deviceName, const QString& platform, const QString& appVersion,
                                      const QDateTime& now)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString secret = makeToken();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), QTimeZone::utc());
    PairedDevice device;
    device.id = id;
    const QString cleanPlatform = cleanText(platform, kFieldLimit);
    device.name = cleanName(deviceName, cleanPlatform);
    device.platform = cleanPlatform;
    device.appVersion = cleanText(appVersion, kFieldLimit);
    device.secretHash = hashSecret(secret);
    device.pairedAt = at;
    device.lastSeenAt = at;
    m_devices.push_back(std::move(device));
    save();
    emit devicesChanged();
    return {id, secret};
}

std::optional<PairedDevice> LinkDevices::verify(const QString& deviceID, const QString& secret) const
{
    const PairedDevice* found = device(deviceID);
    if (!found)
        return std::nullopt;
    if (!constantTimeEqual(hashSecret(secret), found->secretHash))
        return std::nullopt;
    return *found;
}

void LinkDevices::touch(const QString& deviceID, const QString& deviceName, const QString& appVersion, const QDateTime& now)
{
    PairedDevice* found = find(deviceID);
    if (!found)
        return;
    found->lastSeenAt = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), QTimeZone::utc());
    found->name = cleanName(deviceName, found->name);
    found->appVersion = cleanText(appVersion, kFieldLimit);
    save();
    emit devicesChanged();
}

void LinkDevices::setPushToken(const std::optional<QString>& token, const std::optional<QString>& environment,
                               const QString& deviceID)
{
    PairedDevice* found = find(deviceID);
    if (!found || (found->pushToken == token && found->pushEnvironment == environment))
        return;
    found->pushToken = token;
    found->pushEnvironment = environment;
    save();
    emit devicesChanged();
}

void LinkDevices::setSeal(const std::optional<QString>& sealKey, const std::optional<QStringList>& kinds,
                          const QString& deviceID)
{
    PairedDevice* found = find(deviceID);
    if (!found || (found->sealKey == sealKey && found->pushKinds == kinds))
        return;
    found->sealKey = sealKey;
    found->pushKinds = kinds;
    save();
    emit devicesChanged();
}

void LinkDevices::setActivityToken(const std::optional<QString>& token, bool start, const QString& deviceID)
{
    PairedDevice* found = find(deviceID);
    if (!found)
        return;
    std::optional<QString>& field = start ? found->activityStartToken : found->activityToken;
    if (field == token)
        return;
    field = token;
    save();
    emit devicesChanged();
}

void LinkDevices::forgetActivityToken(const QString& token)
{
    bool cleared = false;
    for (PairedDevice& d : m_devices) {
        if (d.activityToken == token) {
            d.activityToken.reset();
            cleared = true;
        }
        if (d.activityStartToken == token) {
            d.activityStartToken.reset();
            cleared = true;
        }
    }
    if (cleared) {
        save();
        emit devicesChanged();
    }
}

void LinkDevices::forgetPushToken(const QString& token)
{
    bool cleared = false;
    for (PairedDevice& d : m_devices) {
        if (d.pushToken == token) {
            d.pushToken.reset();
            cleared = true;
        }
    }
    if (cleared) {
        save();
        emit devicesChanged();
    }
}

void LinkDevices::remove(const QString& deviceID)
{
    std::erase_if(m_devices, [&](const PairedDevice& d) { return d.id == deviceID; });
    save();
    emit devicesChanged();
}

} // namespace orvane
