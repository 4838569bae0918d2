#include "engine/client/MessageWithdrawal.h"

#include "base/BoundedFile.h"
#include "base/HeldFolder.h"
#include "engine/client/DeliverLater.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "engine/process/Background.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane {

namespace {

// An exclusive flock on FILE.lock for the life of the value.
class FileLock final {
public:
    explicit FileLock(const QString& file)
    {
        m_fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        QDeadlineTimer deadline(MessageWithdrawal::kLockWait);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_error = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            if (deadline.hasExpired()) {
                m_error = uiText("The engine keeps the message queue busy.");
                return;
            }
            QThread::msleep(50);
        }
        m_locked = true;
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    [[nodiscard]] bool locked() const { return m_locked; }
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_error;
};

// A queue far past any real one is not read whole.
constexpr qint64 kMaxQueueBytes = qint64(64) * 1024 * 1024;

bool blank(const QString& line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

MessageWithdrawal::Outcome editFiles(const QUuid& messageID, const QString& name, const SupervisorPaths& paths)
{
    const QStringList files{
        paths.stateDir + QStringLiteral("/undelivered/") + name + QStringLiteral("/undelivered.jsonl"),
        paths.stateDir + QStringLiteral("/instances/") + name + QStringLiteral("/undelivered.jsonl"),
    };
    for (const QString& path : files) {
        // Only a missing file says "nothing waits here"; one that is there but cannot be
        // read could still hold the message.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        if (!info.isFile())
            return MessageWithdrawal::Failed{uiText("The message queue cannot be read.")};
        FileLock lock(path);
        if (!lock.locked())
            return MessageWithdrawal::Failed{lock.error()};
        // Opened without blocking and checked on the open descriptor: the check above was
        // made before the wait for the lock, and a pipe put in the file's place meanwhile
        // would hold this thread for good.
        const std::optional<QByteArray> text = BoundedFile::read(path, kMaxQueueBytes);
        if (!text) {
            const QFileInfo now(path);
            // Delivered and removed by the engine while this waited for the lock.
            if (!now.exists() && !now.isSymLink())
                continue;
            return MessageWithdrawal::Failed{uiText("The message queue cannot be read.")};
        }
        const auto remaining = MessageWithdrawal::removeUndeliveredLine(messageID, QString::fromUtf8(*text));
        if (!remaining)
            continue;
        if (remaining->isEmpty()) {
            if (!HeldFolder::removePath(path))
                return MessageWithdrawal::Failed{qt_error_string(errno)};
            return MessageWithdrawal::Withdrawn{};
        }
        // The queue lies in the workers' folder: replaced by a new file, never written through a link.
        if (const auto failure = HeldFolder::writeFile(path, remaining->toUtf8(), 0644))
            return MessageWithdrawal::Failed{*failure};
        return MessageWithdrawal::Withdrawn{};
    }
    return MessageWithdrawal::AlreadyDelivered{};
}

} // namespace

std::optional<QString> MessageWithdrawal::removeUndeliveredLine(const QUuid& messageID, const QString& text)
{
    const QString target = json::uuidText(messageID).toLower();
    QStringList kept;
    bool matched = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (blank(line))
            continue;
        if (!matched) {
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
            const QJsonValue id = document.isObject() ? document.object().value(QStringLiteral("id")) : QJsonValue();
            if (id.isString() && id.toString().toLower() == target) {
                matched = true;
                continue;
            }
        }
        kept.append(line);
    }
    if (!matched)
        return std::nullopt;
    if (kept.isEmpty())
        return QString();
    return kept.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

MessageWithdrawal::Outcome MessageWithdrawal::withdrawNow(const QUuid& messageID, const QString& projectPath,
                                                          const SupervisorPaths& paths, const std::optional<QString>& engineRoot)
{
    const QString script = engineRoot ? *engineRoot + QStringLiteral("/bin/worker-withdraw.sh") : QString();
    if (!script.isEmpty() && QFileInfo::exists(script)) {
        const CommandResult result = ProcessRunner::runAndWait(RunRequest{
            .script = QStringLiteral("bash \"$1\" \"$2\" \"$3\" 2>/dev/null"),
            .args = {script, projectPath, json::uuidText(messageID)},
            .timeout = 20,
        });
        if (result.launched && result.endedBy.isExited() && result.exitCode == 0) {
            if (result.stdout.contains(QStringLiteral("withdrawn")))
                return Withdrawn{};
            return AlreadyDelivered{};
        }
        return Failed{uiText("The engine could not take the message back (exit %@).", {QString::number(result.exitCode)})};
    }
    return editFiles(messageID, InstanceNames::instanceName(projectPath), paths);
}

void MessageWithdrawal::withdraw(const QUuid& messageID, const QString& projectPath, const SupervisorClient& client,
                                 QObject* context, std::function<void(const Outcome&)> done)
{
    // The engine's undelivered list belongs to the copy that drives it.
    if (!client.drivesEngine()) {
        deliverLater(context, [done = std::move(done)] {
            if (done)
                done(Failed{ClientCore::heldElsewhere().stderr});
        });
        return;
    }
    runInBackground(
        nullptr, context,
        [messageID, projectPath, paths = client.paths(), engine = SupervisorPaths::engineRoot()] {
            return withdrawNow(messageID, projectPath, paths, engine);
        },
        [done = std::move(done)](const Outcome& outcome) {
            if (done)
                done(outcome);
        });
}

} // namespace orvane
