#include "engine/client/AnswerHandshake.h"

#include "base/BoundedFile.h"
#include "base/HeldFolder.h"
#include "model/common/Json.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace orvane {

namespace {

// A pickup record is a few bytes; anything this large is not one.
constexpr qint64 kMaxRecordBytes = 64 * 1024;

// The engine state folder is the workers' too: never written through a link planted there.
bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    return !HeldFolder::writeFile(path, bytes, 0644).has_value();
}

} // namespace

bool AnswerHandshake::answerTaken(const QString& answerID, const QString& takenFile)
{
    // Only a regular file is read: a FIFO at that name would block the poll forever.
    const auto bytes = BoundedFile::read(takenFile, kMaxRecordBytes);
    if (!bytes)
        return false;
    const auto value = json::parse(*bytes);
    if (!value || !value->isObject())
        return false;
    const QJsonValue id = value->toObject().value(QStringLiteral("id"));
    return id.isString() && id.toString() == answerID;
}

QByteArray AnswerHandshake::answerBytes(const QString& answer, const QString& answerID, double answeredAt)
{
    QJsonObject object;
    object.insert(QStringLiteral("answer"), answer);
    object.insert(QStringLiteral("answered_at"), answeredAt);
    object.insert(QStringLiteral("id"), answerID);
    return json::write(object, {.layout = json::Layout::Compact}).value_or(QByteArray());
}

AnswerPickup AnswerHandshake::offer(const QString& instanceFolder, const QString& answer, ContinuousClock& clock,
                                    std::chrono::nanoseconds pickup)
{
    const QString askFile = instanceFolder + QStringLiteral("/ask-user.json");
    const QString answerFile = instanceFolder + QStringLiteral("/answer.json");
    const QString takenFile = instanceFolder + QStringLiteral("/answer-taken.json");

    if (!QFileInfo::exists(askFile))
        return AnswerPickup::NotTaken;

    const QString id = json::uuidText(QUuid::createUuid());
    const QByteArray bytes = answerBytes(answer, id, QDateTime::currentMSecsSinceEpoch() / 1000.0);
    const auto folder = HeldFolder::open(instanceFolder);
    if (bytes.isEmpty() || !folder || folder->write(QStringLiteral("answer.json"), bytes))
        return AnswerPickup::NotWritten;

    const ContinuousClock::Duration deadline = clock.now() + pickup;
    while (true) {
        if (answerTaken(id, takenFile))
            return AnswerPickup::Taken;
        if (QFileInfo::exists(askFile) && clock.now() < deadline) {
            clock.sleepFor(kPoll);
            continue;
        }
        break;
    }

    // Take the answer back, unless the engine moved it first.
    const QString withdrawn = QStringLiteral("answer.withdrawn-") + id + QStringLiteral(".json");
    if (::renameat(folder->descriptor(), "answer.json", folder->descriptor(), QFile::encodeName(withdrawn).constData()) == 0) {
        folder->remove(withdrawn);
        return AnswerPickup::NotTaken;
    }
    // The engine has the file: give its pickup record a moment to appear.
    for (int poll = 0; poll < kLostRacePolls; ++poll) {
        if (answerTaken(id, takenFile))
            break;
        clock.sleepFor(kLostRacePoll);
    }
    return answerTaken(id, takenFile) ? AnswerPickup::Taken : AnswerPickup::NotTaken;
}

void AnswerHandshake::writeAskUserSetting(const QString& stateDir, AskUser asking, qint64 waitSeconds)
{
    QDir().mkpath(stateDir);
    writeAtomically(stateDir + QStringLiteral("/ask-user-enabled"),
                    asking == AskUser::Allowed ? QByteArray("1\n") : QByteArray("0\n"));
    writeAtomically(stateDir + QStringLiteral("/ask-user-wait"), QByteArray::number(std::max<qint64>(waitSeconds, 0)) + '\n');
}

} // namespace orvane
