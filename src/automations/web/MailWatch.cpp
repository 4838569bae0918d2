/*
 * Writes an AppleScript that lists matching inbox letters and turns its output back into watch
 * items. The seconds from `lookBack` and the filters passed through `escaped` go into the script
 * text; `items` cuts the output into records and `item` cuts each one into fields. Script and
 * reader agree only through two separator characters and the field order, so both sides must
 * change together. No state is kept between calls.
 */
#include "automations/web/MailWatch.h"

#include "model/common/UiText.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace orvane {

namespace {

// These must stay the same numbers as the script's "character id 30" and "character id 31", or no
// record can be split.
constexpr QChar kRecordEnd(30);
constexpr QChar kFieldSeparator(31);

} // namespace

std::chrono::seconds MailWatch::lookBack(const std::optional<QDateTime>& lastLook, const QDateTime& now)
{
    const QDateTime cutoff = lastLook ? *lastLook : now.addSecs(-3600);
    // A look 120 seconds ago gives 120 + 600 = 720; no earlier look gives 3600 + 600 = 4200. A
    // last look later than `now` makes the difference negative, which is why the floor below is
    // needed.
    const qint64 reach = cutoff.msecsTo(now) / 1000 + 600;
    return std::chrono::seconds(std::max<qint64>(reach, 600));
}

QString MailWatch::escaped(const QString& filter)
{
    QString text = filter;
    // Backslashes go first: the other way round, the backslash put before a quote would itself be
    // doubled, and the quote would end the script's string early.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return text;
}

QString MailWatch::script(const AutomationEvent::Mail& mail, std::chrono::seconds lookBack)
{
    // The running check stands outside the `tell` block, since telling an application that is not
    // running starts it. The `try` keeps a letter whose text cannot be read: its record is still
    // written, with an empty last field.
    const QStringList lines{
        QStringLiteral(R"(if application "Mail" is not running then return "ORVANE_NOT_RUNNING")"),
        QStringLiteral("set us to character id 31"),
        QStringLiteral("set rs to character id 30"),
        QStringLiteral(R"(tell application "Mail")"),
        QStringLiteral("  set cutoff to (current date) - ") + QString::number(lookBack.count()),
        QStringLiteral(R"(  set found to (messages of inbox whose date received > cutoff and sender contains ")") +
            escaped(mail.from) + QStringLiteral(R"(" and subject contains ")") + escaped(mail.subject) +
            QStringLiteral(R"("))"),
        QStringLiteral(R"(  set out to "")"),
        QStringLiteral("  repeat with m in found"),
        QStringLiteral(R"(    set letterText to "")"),
        QStringLiteral("    try"),
        QStringLiteral("      set letterText to content of m"),
        QStringLiteral("      if (length of letterText) > 4000 then set letterText to text 1 thru 4000 of letterText"),
        QStringLiteral("    end try"),
        QStringLiteral("    set out to out & (message id of m) & us & (sender of m) & us & (subject of m) & us & "
                       "((date received of m) as «class isot» as string) & us & letterText & rs"),
        QStringLiteral("  end repeat"),
        QStringLiteral("  return out"),
        QStringLiteral("end tell"),
    };
    return lines.join(u'\n');
}

std::optional<WatchItem> MailWatch::item(const QString& record)
{
    const QStringList fields = record.split(kFieldSeparator);
    // "ORVANE_NOT_RUNNING" has a single field, so it ends here and gives no item.
    if (fields.size() < 5)
        return std::nullopt;
    const QString messageID = fields[0].trimmed();
    if (messageID.isEmpty())
        return std::nullopt;
    WatchItem item;
    item.id = QStringLiteral("mail:") + messageID;
    item.title = fields[2] + QStringLiteral(" — ") + fields[1].trimmed();
    // The text comes last so that it may hold character 31 itself: all from the fifth field on is
    // joined again.
    item.detail = fields.mid(4).join(kFieldSeparator);
    // The script writes the date in the machine's own zone, without one.
    QDateTime at = QLocale::c().toDateTime(fields[3].trimmed(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // An unreadable date does not cost the letter; only its time is left out.
    if (at.isValid()) {
        at.setTimeZone(QTimeZone::systemTimeZone());
        item.at = at.toUTC();
    }
    return item;
}

std::vector<WatchItem> MailWatch::items(const QString& output)
{
    std::vector<WatchItem> found;
    for (const QString& record : output.split(kRecordEnd, Qt::SkipEmptyParts)) {
        if (auto letter = item(record))
            found.push_back(std::move(*letter));
    }
    return found;
}

WatchCheck MailWatch::unavailable()
{
    WatchCheck check;
    check.error = uiText("Mail watches are not available on this system, so no letters were read.");
    return check;
}

} // namespace orvane
