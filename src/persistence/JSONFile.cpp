#include "persistence/JSONFile.h"

#include "model/common/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane::storefile {

namespace {

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves the unreadable file to a name of its own that says what it is; copies it when it
// cannot be moved. When neither works the writer is told to leave the file alone.
QString setAside(CoalescedWrites& writer, const QString& path, const QString& reason)
{
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; n <= 100; ++n) {
        const QString candidate = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (present(candidate))
            continue;
        const QByteArray asideName = QFileInfo(candidate).fileName().toUtf8();
        if (QDir().rename(path, candidate)) {
            qCCritical(lcLifecycle, "moved unreadable %s aside as %s: %s", name.constData(), asideName.constData(),
                       qUtf8Printable(reason));
            return candidate;
        }
        if (QFile::copy(path, candidate)) {
            qCCritical(lcLifecycle, "copied unreadable %s aside as %s: %s", name.constData(), asideName.constData(),
                       qUtf8Printable(reason));
            return candidate;
        }
        break;
    }
    writer.holdBack(path);
    qCCritical(lcLifecycle, "could not set unreadable %s aside; it will not be written over: %s", name.constData(),
               qUtf8Printable(reason));
    return {};
}

} // namespace

Reading read(CoalescedWrites& writer, const QString& path, const Acceptor& accept)
{
    writer.flush(path);
    const std::unique_lock fileGuard = writer.lockFile(path);
    if (!present(path))
        return {};

    std::optional<QString> failure;
    QJsonValue json;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = file.errorString();
        } else {
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                failure = file.errorString();
            } else if (auto parsed = json::parse(bytes); !parsed) {
                failure = QStringLiteral("not JSON: ") + parsed.error();
            } else if (auto rejected = accept(*parsed)) {
                failure = *rejected;
            } else {
                json = std::move(*parsed);
            }
        }
    }
    if (!failure)
        return {LoadStatus::Loaded, json, {}};
    return {LoadStatus::Corrupt, {}, setAside(writer, path, *failure)};
}

std::optional<QByteArray> encode(const QJsonValue& value, json::Layout layout)
{
    auto bytes = json::write(value, json::WriteOptions{layout, json::EscapeSlashes::No});
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace orvane::storefile
