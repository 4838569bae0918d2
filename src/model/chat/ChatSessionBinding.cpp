/*
 * Reads and writes a chat's session binding and splits turn keys into base and number. Reading
 * fails only at the start, on a value that is not an object; after that each field falls back
 * alone, and leftovers go into `unread` for toJson to put back. The number parser is strict so
 * that a key with an odd ending stays whole instead of being split wrongly.
 */
#include "model/chat/ChatSessionBinding.h"

#include <limits>

namespace orvane {

namespace {

using json::key;

// A whole number as the platform reads one: an optional sign, then ASCII digits, nothing
// else, and no overflow.
std::optional<qint64> wholeNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) {
        negative = text.front() == QLatin1Char('-');
        i = 1;
    }
    // A lone sign is not a number.
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Negative values are built downwards, because the lowest qint64 has no positive
        // counterpart.
        if (negative) {
            // Tested before multiplying, since signed overflow is undefined. At
            // -922337203685477580 a next digit of 8 still fits and gives the minimum, while 9 is
            // refused.
            if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
                return std::nullopt;
            value = value * 10 - digit;
        } else {
            // The same test upwards: after 922337203685477580 a 7 gives the maximum and an 8 is
            // refused.
            if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

} // namespace

std::pair<QString, qint64> ChatSessionBinding::splitTurnKey(const QString& turnKey)
{
    // The last "#" separates, so the base may contain others: "a#b#3" gives ("a#b", 3).
    const qsizetype hash = turnKey.lastIndexOf(QLatin1Char('#'));
    if (hash >= 0) {
        const auto number = wholeNumber(QStringView(turnKey).mid(hash + 1));
        // "a#+7" gives ("a", 7), but "a#-3" and "a#" come back whole with 0. A result of 0
        // therefore does not tell whether the key had a number.
        if (number && *number >= 0)
            return {turnKey.left(hash), *number};
    }
    return {turnKey, 0};
}

std::expected<ChatSessionBinding, json::DecodeError> ChatSessionBinding::fromJson(const QJsonValue& value,
                                                                                  const QDateTime& now)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    ChatSessionBinding b;
    b.primaryProjectID = r.lenientOptional<QUuid>(key("primaryProjectID"));
    b.projectPath = r.lenient<QString>(key("projectPath"));
    b.claudeSessionID = r.lenientOptional<QString>(key("claudeSessionID"));
    b.codexThreadID = r.lenientOptional<QString>(key("codexThreadID"));
    b.codexContextDigest = r.lenientOptional<QString>(key("codexContextDigest"));
    b.activeRunID = r.lenientOptional<QString>(key("activeRunID"));
    b.branch = r.lenientOptional<QString>(key("branch"));
    // Read as optional so that the clock is asked only when no stored date can be used; the
    // substitute is cut to whole seconds.
    if (auto started = r.lenientOptional<QDateTime>(key("startedAt")))
        b.startedAt = *started;
    else
        b.startedAt = json::wholeSeconds(now.isValid() ? now : QDateTime::currentDateTimeUtc());
    b.outcomeAt = r.lenientOptional<QDateTime>(key("outcomeAt"));
    b.lastCompletedTurnKey = r.lenientOptional<QString>(key("lastCompletedTurnKey"));
    b.lastReportedTurnKey = r.lenientOptional<QString>(key("lastReportedTurnKey"));
    // Element by element: one bad path or date must not cost the others.
    b.reportPaths = r.keptList<QString>(key("reportPaths"));
    b.screenAnswers = r.keptList<QDateTime>(key("screenAnswers"));
    b.movedFrom = r.lenientOptional<QString>(key("movedFrom"));
    b.handoffEntryID = r.lenientOptional<QUuid>(key("handoffEntryID"));
    // Must follow the last read, or values that failed in later reads would be missing from it.
    b.unread = r.unread();
    return b;
}

QJsonObject ChatSessionBinding::toJson() const
{
    // A key read above but not set here would be dropped at the next save, so both lists have to
    // change together.
    return unread.restore(json::ObjectWriter()
        .set(key("primaryProjectID"), primaryProjectID)
        .set(key("projectPath"), projectPath)
        .set(key("claudeSessionID"), claudeSessionID)
        .set(key("codexThreadID"), codexThreadID)
        .set(key("codexContextDigest"), codexContextDigest)
        .set(key("activeRunID"), activeRunID)
        .set(key("branch"), branch)
        .set(key("startedAt"), startedAt)
        .set(key("outcomeAt"), outcomeAt)
        .set(key("lastCompletedTurnKey"), lastCompletedTurnKey)
        .set(key("lastReportedTurnKey"), lastReportedTurnKey)
        .set(key("reportPaths"), reportPaths)
        .set(key("screenAnswers"), screenAnswers)
        .set(key("movedFrom"), movedFrom)
        .set(key("handoffEntryID"), handoffEntryID));
}

} // namespace orvane
