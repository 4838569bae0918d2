/*
 * Checks the parts of a mail look one by one, without asking a mail program: how far back it
 * reaches, the AppleScript it would run, and how that script's output becomes watch items. The
 * script puts us between the fields of a letter and rs after each letter, and the parser splits at
 * the same two characters, so script and parser have to change together.
 */
#include "automations/web/MailWatch.h"

#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using test::kNow;
using test::u;

// The reach is the time since the last look plus 600 s: 300 s ago gives 900. With no last look it
// is an hour plus those 600 s. A last look in the future counts as no time passed, so 600 is the
// least.
TEST(MailWatch, ALookReachesTenMinutesBeyondTheLastOne)
{
    EXPECT_EQ(MailWatch::lookBack(std::nullopt, kNow), 4200s);
    EXPECT_EQ(MailWatch::lookBack(kNow.addSecs(-300), kNow), 900s);
    EXPECT_EQ(MailWatch::lookBack(kNow.addSecs(3600), kNow), 600s);
    EXPECT_EQ(MailWatch::lookBack(kNow, kNow), 600s);
    // The fraction of a second is dropped.
    EXPECT_EQ(MailWatch::lookBack(kNow.addMSecs(-1999), kNow), 601s);
}

TEST(MailWatch, TheScriptListsTheMatchingInboxLetters)
{
    // Sender and subject are placed inside AppleScript string literals, where a bare quote would
    // end the literal and turn the rest into script.
    EXPECT_EQ(MailWatch::escaped(u(R"(a\b"c)")), u(R"(a\\b\"c)"));
    const QString script = MailWatch::script({u(R"(boss "big" \ co)"), u("Invoice")}, 900s);
    const QStringList lines = script.split(u'\n');
    // Asserted first, since the checks below index lines up to 16.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_FALSE(script.endsWith(u'\n'));
    EXPECT_EQ(lines[0], u(R"(if application "Mail" is not running then return "ORVANE_NOT_RUNNING")"));
    EXPECT_EQ(lines[4], u("  set cutoff to (current date) - 900"));
    EXPECT_EQ(lines[5], u(R"(  set found to (messages of inbox whose date received > cutoff and sender contains "boss \"big\" \\ co" and subject contains "Invoice"))"));
    EXPECT_EQ(lines[11], u("      if (length of letterText) > 4000 then set letterText to text 1 thru 4000 of letterText"));
    EXPECT_EQ(lines[13], u("    set out to out & (message id of m) & us & (sender of m) & us & (subject of m) & us & "
                           "((date received of m) as «class isot» as string) & us & letterText & rs"));
    EXPECT_EQ(lines[16], u("end tell"));
}

TEST(MailWatch, RecordsBecomeLetters)
{
    // 30 and 31 are the ASCII record and unit separators.
    const QChar rs(30);
    const QChar us(31);
    // Five records beside a blank one: a good letter, one with an unreadable date, one with four
    // fields and one without an id. A letter needs its id and five fields; a bad date only leaves
    // its time unset.
    const QString output = u(" <id-1@x> ") + us + u(" Ann <ann@x> ") + us + u(" Invoice 7") + us +
                           u(" 2025-03-01T09:30:00\n") + us + u("Dear") + us + u("Bob") + rs + u("\n") + rs +
                           u("<id-2@x>") + us + u("b") + us + u("s") + us + u("yesterday") + us + rs +
                           u("<id-3@x>") + us + u("four") + us + u("fields") + us + u("only") + rs + u(" ") + us +
                           u("no id") + us + u("s") + us + u("d") + us + u("t") + rs;
    const auto letters = MailWatch::items(output);
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].id, u("mail:<id-1@x>"));
    // Id and sender are trimmed, the subject is not, so its leading blank stays.
    EXPECT_EQ(letters[0].title, u(" Invoice 7 — Ann <ann@x>"));
    // Just the first four separators split fields; a later one belongs to the letter's text.
    EXPECT_EQ(letters[0].detail, u("Dear") + us + u("Bob"));
    // The script writes the date without a zone, so it is read as local time and kept as UTC.
    // Building the expected value the same way lets the test hold in any zone.
    QDateTime local(QDate(2025, 3, 1), QTime(9, 30), QTimeZone::systemTimeZone());
    EXPECT_EQ(letters[0].at, local.toUTC());
    EXPECT_FALSE(letters[0].link);
    EXPECT_EQ(letters[1].id, u("mail:<id-2@x>"));
    EXPECT_EQ(letters[1].detail, u(""));
    EXPECT_FALSE(letters[1].at);
}

TEST(MailWatch, ThisSystemHasNoMailToAsk)
{
    const WatchCheck check = MailWatch::unavailable();
    EXPECT_TRUE(check.items.empty());
    EXPECT_FALSE(check.cursor);
    EXPECT_FALSE(check.fix);
    EXPECT_EQ(check.error, u("Mail watches are not available on this system, so no letters were read."));
}

} // namespace
} // namespace orvane
