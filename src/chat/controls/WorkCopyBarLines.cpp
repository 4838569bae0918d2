/*
 * Builds the work-copy bar's text and decides when it shows and stacks, from values passed in.
 * detailLine() takes its count wording from changes(), and statusKey() gives a string to compare
 * between redraws.
 */
#include "chat/controls/WorkCopyBarLines.h"

#include "model/common/UiText.h"

#include <QCoreApplication>

namespace orvane {

bool WorkCopyBarLines::shows(const std::optional<Chat>& chat)
{
    return chat && (chat->isAutomationChat() || chat->workCopyID);
}

bool WorkCopyBarLines::stacks(int width)
{
    // A width of 0 means not measured yet and keeps the single row.
    return width > 0 && width < kStackBelow;
}

QString WorkCopyBarLines::title(const QString& automationName)
{
    return uiText("A run of “%@”", {automationName});
}

QString WorkCopyBarLines::changes(int count, const QLocale& locale)
{
    static const char* const key = "%n changes";
    // Translation picks the plural form but inserts plain digits. Both branches put %1 back where
    // the number stood, so the locale can format it: 1200 becomes "%1 changes", then "1,200
    // changes" in US English.
    QString text = QCoreApplication::translate("orvane", key, nullptr, count);
    // Without a table the key comes back: English has its own singular.
    if (text == QString::fromLatin1(key).replace(QStringLiteral("%n"), QString::number(count)))
        text = count == 1 ? QStringLiteral("%1 change") : QStringLiteral("%1 changes");
    else
        text.replace(QString::number(count), QStringLiteral("%1"));
    return text.arg(locale.toString(count));
}

QString WorkCopyBarLines::detailLine(const std::optional<WorkCopy>& copy, const std::optional<WorkCopyStatus>& status,
                                     const QLocale& locale)
{
    if (!copy)
        return uiText("Its copy has been cleaned up. What it did is in the conversation below.");
    QString line = uiText("Working in a separate copy on %@, from %@", {copy->branch, copy->baseRef});
    if (status && status->inspected) {
        // Commits and uncommitted entries are added together: 2 commits and 3 entries read as 5
        // changes.
        const int count = status->commitsAhead + static_cast<int>(status->uncommitted.size());
        line += QStringLiteral(" · ");
        line += status->commitsAhead > 0 || !status->uncommitted.empty() ? changes(count, locale)
                                                                          : uiText("nothing changed yet");
    }
    return line;
}

QString WorkCopyBarLines::statusKey(const std::optional<QUuid>& copyID, Activity activity)
{
    // Having no copy still yields a valid key, "--true" or "--false".
    const QString id = copyID ? copyID->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("-");
    return id + QLatin1Char('-') + (activity == Activity::Busy ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace orvane
