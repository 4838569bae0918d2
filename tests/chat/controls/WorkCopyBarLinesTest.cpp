/*
 * Checks the texts and small decisions of the bar shown for a chat's separate copy, and the title
 * offered when renaming a chat. Two builders supply a fixed copy and a status with chosen counts.
 * The detail line is compared in English, the plural forms through the Ukrainian and Russian
 * translation tables, and the rest by direct calls.
 */
#include "chat/controls/RenameSuggestion.h"
#include "chat/controls/WorkCopyBarLines.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

WorkCopy barCopy()
{
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    copy.path = QStringLiteral("/copies/shop-1");
    copy.branch = QStringLiteral("orvane/fix-login");
    copy.baseRef = QStringLiteral("main");
    return copy;
}

WorkCopyStatus barStatus(int ahead, int uncommitted, bool inspected = true)
{
    WorkCopyStatus s;
    s.commitsAhead = ahead;
    // The same name is repeated because just the number of entries matters: barStatus(2, 3) must
    // count as 2 + 3 = 5 changes.
    s.uncommitted.assign(static_cast<std::size_t>(uncommitted), QStringLiteral("a.txt"));
    s.inspected = inspected;
    // An uninspected status is also marked as not existing. Its counts stay filled in, so the "not
    // inspected" case proves that they are left out of the line.
    s.exists = inspected;
    return s;
}

TEST(WorkCopyBarLines, DetailLine)
{
    const QLocale en(QLocale::English);
    const QString on = u("Working in a separate copy on orvane/fix-login, from main");
    struct Case {
        const char* name;
        std::optional<WorkCopy> copy;
        std::optional<WorkCopyStatus> status;
        QString expected;
    };
    // Without a copy the cleaned-up text wins even though the status holds changes. No status and
    // an uninspected one both show the bare line, since "nothing changed yet" may be said just
    // after a real look.
    const std::vector<Case> cases = {
        {"no copy", std::nullopt, barStatus(2, 3), u("Its copy has been cleaned up. What it did is in the conversation below.")},
        {"before the first status", barCopy(), std::nullopt, on},
        {"not inspected", barCopy(), barStatus(2, 3, false), on},
        {"nothing yet", barCopy(), barStatus(0, 0), on + u(" · nothing changed yet")},
        {"two ahead, three uncommitted", barCopy(), barStatus(2, 3), on + u(" · 5 changes")},
        {"one", barCopy(), barStatus(0, 1), on + u(" · 1 change")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkCopyBarLines::detailLine(c.copy, c.status, en), c.expected) << c.name;
}

TEST(WorkCopyBarLines, ChangesTakeTheLanguagesPluralForms)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/chat_controls_uk.qm")));
    // An installed translator acts on the whole application. Taking it out again brings back the
    // English texts that other tests compare with, and here it also comes before the same object
    // loads the Russian table.
    QCoreApplication::installTranslator(&translator);
    const QLocale uk(QLocale::Ukrainian);
    EXPECT_EQ(WorkCopyBarLines::changes(1, uk), u("1 зміна"));
    EXPECT_EQ(WorkCopyBarLines::changes(3, uk), u("3 зміни"));
    EXPECT_EQ(WorkCopyBarLines::changes(5, uk), u("5 змін"));
    // 1200 takes the same form as 5. The expected number is written by the locale too, so the test
    // does not depend on its grouping character.
    EXPECT_EQ(WorkCopyBarLines::changes(1200, uk), uk.toString(1200) + u(" змін"));
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/chat_controls_ru.qm")));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(WorkCopyBarLines::changes(2, QLocale(QLocale::Russian)), u("2 изменения"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(WorkCopyBarLines, ShowsStacksAndKeys)
{
    Chat chat;
    chat.id = QUuid::createUuid();
    EXPECT_FALSE(WorkCopyBarLines::shows(std::nullopt));
    EXPECT_FALSE(WorkCopyBarLines::shows(chat));
    chat.automationRunID = QUuid::createUuid();
    EXPECT_TRUE(WorkCopyBarLines::shows(chat));
    // Cleared so that the next answer rests on the copy's id alone: either id is enough to show
    // the bar.
    chat.automationRunID.reset();
    chat.workCopyID = QUuid::createUuid();
    EXPECT_TRUE(WorkCopyBarLines::shows(chat));

    // Below 560 the bar stacks and from 560 on it does not; a width of 0 counts as not stacked.
    for (const auto& [width, stacks] : std::vector<std::pair<int, bool>>{{0, false}, {300, true}, {559, true}, {560, false}, {800, false}})
        EXPECT_EQ(WorkCopyBarLines::stacks(width), stacks) << width;

    const QUuid id = QUuid::fromString(u("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(WorkCopyBarLines::statusKey(id, WorkCopyBarLines::Activity::Busy), u("0F8FAD5B-D9CB-469F-A165-70867728950E-true"));
    // A missing id is written as "-", followed by the usual separator and the busy flag, which
    // gives "--false".
    EXPECT_EQ(WorkCopyBarLines::statusKey(std::nullopt, WorkCopyBarLines::Activity::Idle), u("--false"));
}

TEST(RenameSuggestion, OffersTheFirstMessagesTitleWhileTheTextDiffers)
{
    Chat chat;
    chat.title = QStringLiteral("Chat");
    // No first message means nothing to suggest, whatever the title is.
    EXPECT_FALSE(RenameSuggestion::suggestion(chat, chat.title));
    chat.firstMessage = QStringLiteral("Fix the login page. It breaks on Safari");
    const QString suggested = Chat::suggestedTitle(chat.firstMessage);
    EXPECT_EQ(RenameSuggestion::suggestion(chat, chat.title), suggested);
    EXPECT_FALSE(RenameSuggestion::suggestion(chat, suggested));
    // Too long for a title, so the suggestion is cut and ends in an ellipsis. The empty text
    // differs from it, so it is still offered.
    chat.firstMessage = QString(120, QLatin1Char('w'));
    EXPECT_TRUE(RenameSuggestion::suggestion(chat, QString())->endsWith(u("…")));
    EXPECT_FALSE(RenameSuggestion::canSave(u("  \n ")));
    EXPECT_TRUE(RenameSuggestion::canSave(u(" a ")));
}

} // namespace
} // namespace orvane::test
