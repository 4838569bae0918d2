#include "model/snapshot/QueueState.h"

#include "model/common/UiText.h"

#include <limits>

namespace orvane {

QString title(QueueOutcome outcome)
{
    switch (outcome) {
    case QueueOutcome::Passed:
        return uiText("Passed");
    case QueueOutcome::Debt:
        return uiText("Review debt");
    case QueueOutcome::NeedsUser:
        return uiText("Needs you");
    case QueueOutcome::Handoff:
        return uiText("Handed off");
    case QueueOutcome::Blocked:
        return uiText("Blocked");
    case QueueOutcome::Timeout:
        return uiText("Timed out");
    case QueueOutcome::Interrupted:
        return uiText("Interrupted");
    case QueueOutcome::Vanished:
        return uiText("Stopped");
    case QueueOutcome::Gone:
        return uiText("Folder gone");
    case QueueOutcome::Startfail:
        return uiText("Start failed");
    case QueueOutcome::Injectfail:
        return uiText("Inject failed");
    case QueueOutcome::Unknown:
        break;
    }
    return uiText("Unknown");
}

int QueuePendingEntry::numberFromDirName(QStringView dirName)
{
    const qsizetype dash = dirName.indexOf(u'-');
    QStringView part = dash < 0 ? dirName : dirName.left(dash);
    if (part.startsWith(u'+'))
        part = part.mid(1);
    if (part.isEmpty())
        return 0;
    qint64 value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(value);
}

QueueOutcome QueueDoneEntry::outcomeFromResult(const std::optional<QString>& resultText)
{
    if (!resultText)
        return QueueOutcome::Unknown;
    return enumFromRaw<QueueOutcome>(resultText->trimmed()).value_or(QueueOutcome::Unknown);
}

} // namespace orvane
