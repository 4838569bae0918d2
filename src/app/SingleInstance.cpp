/*
 * Decides at launch whether this copy runs, replaces an older one or gives way. Builds are
 * compared by a text stamp, compiled in or derived from the executable's modification time. The
 * check first tries to claim the channel; if the owner answers instead, its stamp decides between
 * asking it to quit and bringing it forward. Both waits poll in slices and serve the event loop in
 * between.
 */
#include "app/SingleInstance.h"

#include "model/common/Log.h"
#include "platform/InstanceChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

namespace orvane::app {

std::optional<QString> SingleInstance::stampText(const std::optional<QString>& version,
                                                 const std::optional<QDateTime>& modified)
{
    // The test covers length and ASCII digits, not whether they form a real date. QChar::isDigit()
    // would also accept digits of other scripts.
    if (version && version->size() == 12
        && std::all_of(version->cbegin(), version->cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return *version;
    if (modified && modified->isValid())
        return QLocale::c().toString(modified->toLocalTime(), QStringLiteral("yyyyMMddHHmm"));
    return std::nullopt;
}

QString SingleInstance::buildStamp()
{
#ifdef ORVANE_BUILD_STAMP
    const std::optional<QString> version = QStringLiteral(ORVANE_BUILD_STAMP);
#else
    const std::optional<QString> version;
#endif
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    std::optional<QDateTime> modified;
    if (executable.exists())
        modified = executable.lastModified();
    // No stamp becomes an empty string, which isOlder() treats as unknown.
    return stampText(version, modified).value_or(QString());
}

namespace {

// Texts compared with runs of digits by value and everything else by character.
int compareNumerically(const QString& a, const QString& b)
{
    // Both indexes advance together over equal text. For "b9" and "b10" the letters match, then
    // the runs 9 and 10 are compared as numbers, so "b9" sorts first.
    qsizetype i = 0;
    qsizetype j = 0;
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    while (i < a.size() && j < b.size()) {
        if (digit(a.at(i)) && digit(b.at(j))) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && digit(a.at(endA)))
                ++endA;
            while (endB < b.size() && digit(b.at(endB)))
                ++endB;
            qsizetype startA = i;
            qsizetype startB = j;
            // Leading zeros are skipped but the last digit is kept, so "007" equals "7" and "000"
            // still counts as "0".
            while (startA + 1 < endA && a.at(startA) == QLatin1Char('0'))
                ++startA;
            while (startB + 1 < endB && b.at(startB) == QLatin1Char('0'))
                ++startB;
            // With the zeros gone the longer run is the larger number. Nothing is converted to an
            // integer, so long runs cannot overflow.
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            // Runs of equal length sort by character as they do by value; just the sign of the
            // result matters.
            if (const int order = QStringView(a).mid(startA, endA - startA).compare(QStringView(b).mid(startB, endB - startB)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is a prefix of the other or they are equal; the one with text left over is the
    // greater, so "1.2" comes before "1.2.1".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

bool SingleInstance::isOlder(const QString& other, const QString& mine)
{
    // An unknown stamp on either side must not lead to a running copy being asked to quit.
    if (other.isEmpty() || mine.isEmpty())
        return false;
    return compareNumerically(other, mine) < 0;
}

SingleInstance::Outcome SingleInstance::check(platform::InstanceChannel& channel, const QString& myStamp, bool week,
                                              int waitMs)
{
    using platform::InstanceChannel;
    // The owner may be starting up (not yet listening) or just leaving: ask again until
    // one of the two settles, within the same bound.
    std::optional<InstanceChannel::Owner> owner;
    QDeadlineTimer settle(waitMs);
    // The loop ends with the claim won and no owner, or with an owner that answered and the folder
    // not claimed. The time limit is tested after the question, so even a waitMs of 0 gives one
    // claim and one question.
    while (!channel.claim()) {
        owner = channel.askOwner(1000);
        if (owner)
            break;
        if (settle.hasExpired()) {
            qCWarning(lcLifecycle) << "another Orvane holds this state folder but does not answer — quitting";
            return Outcome::OtherKept;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
        QThread::msleep(kSliceMs);
    }
    if (!owner)
        return Outcome::Alone;

    if (isOlder(owner->stamp, myStamp)) {
        qCInfo(lcLifecycle).noquote()
            << QStringLiteral("an older Orvane is running (%1) — asking it to quit and taking its place").arg(owner->pid);
        channel.tell(InstanceChannel::Message::Quit);
        // A fresh limit, separate from the first wait: with the default of 10,000 ms the two waits
        // together can take about 20 seconds.
        QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            if (channel.claim())
                return Outcome::Replaced;
            QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
            QThread::msleep(kSliceMs);
        }
        // The owner may have left during the last slice, after the previous claim failed, so one
        // more try is made before giving up.
        if (channel.claim())
            return Outcome::Replaced;
        qCInfo(lcLifecycle) << "the older Orvane did not quit — leaving it in place";
    }
    qCInfo(lcLifecycle).noquote()
        << QStringLiteral("another Orvane is already running (pid %1) — activating it and quitting").arg(owner->pid);
    // Reached for an owner of equal, newer or unknown stamp, and also for an older one that did
    // not quit in time. Either way this copy yields.
    channel.tell(week ? InstanceChannel::Message::ShowWeek : InstanceChannel::Message::Activate);
    return Outcome::OtherKept;
}

} // namespace orvane::app
