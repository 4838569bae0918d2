#include "core/services/SessionTokens.h"

#include "base/BoundedFile.h"
#include "model/common/Log.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

const QString kPrefix = QStringLiteral("s.");

constexpr qsizetype kKeyBytes = 32;

} // namespace

QByteArray SessionTokens::keyAt(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(encoded.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 0077) == 0 && st.st_size == kKeyBytes) {
        if (const auto bytes = BoundedFile::read(path, kKeyBytes); bytes && bytes->size() == kKeyBytes)
            return *bytes;
    }
    // QSaveFile would write through a link to its target: whatever stands there goes first.
    ::unlink(encoded.constData());
    QByteArray bytes(kKeyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), kKeyBytes / 4);
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == kKeyBytes && file.commit()) {
        Persistence::makePrivateFile(path);
        return bytes;
    }
    qCWarning(lcState) << "session key not kept; sessions of this run speak for their chats until it ends:" << path;
    return bytes;
}

namespace {

const QByteArray& processKey()
{
    static const QByteArray key =
        SessionTokens::keyAt(QDir(Persistence::stateFolder()).filePath(QStringLiteral("session-key")));
    return key;
}

QByteArray digestOf(const QString& chatText)
{
    return QMessageAuthenticationCode::hash(chatText.toLatin1(), processKey(), QCryptographicHash::Sha256).toHex();
}

} // namespace

QString SessionTokens::tokenFor(const QUuid& chatID)
{
    const QString chat = chatID.toString(QUuid::WithoutBraces);
    return kPrefix + chat + u'.' + QString::fromLatin1(digestOf(chat));
}

std::optional<QUuid> SessionTokens::chatOf(const QString& token)
{
    if (!token.startsWith(kPrefix))
        return std::nullopt;
    const QStringList parts = token.mid(kPrefix.size()).split(u'.');
    if (parts.size() != 2)
        return std::nullopt;
    const QUuid chat = QUuid::fromString(parts[0]);
    if (chat.isNull() || chat.toString(QUuid::WithoutBraces) != parts[0])
        return std::nullopt;
    if (!constantTimeEquals(digestOf(parts[0]), parts[1].toLatin1()))
        return std::nullopt;
    return chat;
}

bool SessionTokens::constantTimeEquals(QByteArrayView a, QByteArrayView b)
{
    // The lengths are no secret (every digest has the same one).
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace orvane
