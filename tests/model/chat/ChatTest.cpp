/*
 * Tests that read chats, session bindings and run choices from JSON and write them back. They pin
 * the defaults for absent or unreadable fields, the exact keys a save writes, and the survival of
 * values that could not be read. Most chat cases go through chatJson and chat, which put the two
 * required identities in front of the fields under test, so a case spells out just what it is
 * about. kNow is handed to the dated reads as the fallback time, which keeps results independent
 * of the clock. The remaining tests pin title suggestion, turn key splitting and the loss of
 * milliseconds in stored dates.
 */
#include "model/chat/Chat.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <limits>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::parsed;

using test::kNow;

// `rest` holds further members without braces or a leading comma, such as "pinned":true. The comma
// is added here, and just when there is something to follow it, because JSON allows no trailing
// comma.
QByteArray chatJson(const char* rest)
{
    QByteArray text = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","productID":"7C9E6679-7425-40DE-944B-E07FC1F90AE7")";
    if (*rest)
        text += QByteArray(",") + rest;
    return text + '}';
}

// A failed read is recorded with the offending members and a default chat is returned, so the
// calling test goes on with its other checks. It has to be EXPECT here: a fatal ASSERT can be used
// only in functions that return void.
Chat chat(const char* rest)
{
    auto c = Chat::fromJson(parsed(chatJson(rest).constData()), kNow);
    EXPECT_TRUE(c.has_value()) << rest;
    return c.value_or(Chat{});
}

using test::keysOf;

} // namespace

TEST(Chat, OnlyTheIdentitiesReadWithDefaultsAndWriteNineKeys)
{
    const Chat c = chat("");
    EXPECT_EQ(c.title, QString());
    EXPECT_EQ(c.createdAt, kNow);
    EXPECT_EQ(c.updatedAt, kNow);
    EXPECT_FALSE(c.archived || c.pinned || c.wantsCopy);
    EXPECT_EQ(c.firstMessage, QString());
    EXPECT_FALSE(c.session || c.run || c.automationRunID || c.workCopyID || c.pipelineID);
    EXPECT_FALSE(c.isAutomationChat());

    // False flags and empty texts are written, while the five optionals that are unset leave no
    // key at all. A new key that is written unconditionally must be added to this list.
    EXPECT_EQ(keysOf(c.toJson()), (QStringList{"archived", "createdAt", "firstMessage", "id", "pinned", "productID",
                                               "title", "updatedAt", "wantsCopy"}));
    // The second read gets a fallback one day later. Equality therefore shows that both dates came
    // out of the written keys and not from the fallback.
    EXPECT_EQ(Chat::fromJson(c.toJson(), kNow.addDays(1)), c);
}

TEST(Chat, UpdatedAtDefaultsToTheCreationDateReadAndMayBeEarlier)
{
    // Without updatedAt the fallback is the createdAt just read, not the time passed in; kNow
    // would be wrong for an old chat.
    EXPECT_EQ(chat(R"("createdAt":"2024-05-06T07:08:09Z")").updatedAt,
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    // The two dates are not put in order: January stays before May, as stored.
    const Chat earlier = chat(R"("createdAt":"2024-05-06T07:08:09Z","updatedAt":"2024-01-01T00:00:00Z")");
    EXPECT_LT(earlier.updatedAt, earlier.createdAt);
}

TEST(Chat, DamagedFieldsTakeDefaultsButIdentitiesAreRequired)
{
    // Nothing is converted between types: the number 1 and the texts "yes" and "true" are not read
    // as true, and the number 3 is not a title. Each such field acts as if it were absent and
    // costs no other field.
    const Chat c = chat(R"("title":3,"archived":"yes","pinned":1,"firstMessage":null,"session":5,"run":"fast",
                           "automationRunID":"x","workCopyID":7,"wantsCopy":"true","pipelineID":{},
                           "createdAt":"soon")");
    EXPECT_EQ(c.title, QString());
    EXPECT_FALSE(c.archived || c.pinned || c.wantsCopy);
    EXPECT_FALSE(c.session || c.run || c.automationRunID || c.workCopyID || c.pipelineID);
    EXPECT_EQ(c.createdAt, kNow);

    // An identity gets no substitute. A text that is not a UUID, a missing id, a missing productID
    // and a value that is not an object each make the whole read fail.
    for (const char* text : {R"({"id":"chat","productID":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"})",
                             R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E"})",
                             R"({"productID":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"})", R"([])"})
        EXPECT_FALSE(Chat::fromJson(parsed(text), kNow)) << text;
}

TEST(Chat, BindingAndRunChoicesRoundTrip)
{
    // Sets all five optionals and, inside the session, each key the binding knows, so the counts
    // and the round trip below cover the full shape. A field added to either type belongs in this
    // text too.
    const Chat c = chat(R"("title":"Fix","pinned":true,"automationRunID":"1C9E6679-7425-40DE-944B-E07FC1F90AE7",
        "wantsCopy":true,"pipelineID":"p1","workCopyID":"2C9E6679-7425-40DE-944B-E07FC1F90AE7",
        "run":{"claudeModel":"opus5","claudeEffort":"high","codexModel":" gpt-5 ","codexEffort":"xhigh"},
        "session":{"primaryProjectID":"3C9E6679-7425-40DE-944B-E07FC1F90AE7","projectPath":"/src/app",
                   "claudeSessionID":"s1","codexThreadID":"t1","codexContextDigest":"d","activeRunID":"r1",
                   "branch":"main","startedAt":"2025-01-01T00:00:00Z","outcomeAt":"2025-01-02T00:00:00Z",
                   "lastCompletedTurnKey":"k#3","lastReportedTurnKey":"k#2","reportPaths":["/r/1.md"],
                   "screenAnswers":["2025-01-03T00:00:00Z"],"movedFrom":"/old",
                   "handoffEntryID":"4C9E6679-7425-40DE-944B-E07FC1F90AE7"})");
    // Fatal, because the lines below dereference both optionals.
    ASSERT_TRUE(c.session && c.run);
    EXPECT_TRUE(c.isAutomationChat());
    // Run choices are normalised while reading: "opus5" becomes the choice "opus", and the spaces
    // around " gpt-5 " are trimmed.
    EXPECT_EQ(c.run->claudeModel.rawValue, QStringLiteral("opus"));
    EXPECT_EQ(c.run->codexModel, QStringLiteral("gpt-5"));
    EXPECT_EQ(c.session->reportPaths, std::vector<QString>{QStringLiteral("/r/1.md")});
    EXPECT_EQ(c.session->toJson().size(), 15);
    // The nine keys that are written for a bare chat plus session, run, automationRunID,
    // workCopyID and pipelineID make 14.
    EXPECT_EQ(c.toJson().size(), 14);
    EXPECT_EQ(Chat::fromJson(c.toJson(), kNow), c);
}

TEST(ChatSessionBinding, DefaultsAndTheFourKeysAlwaysWritten)
{
    // A binding needs no key of its own, so wrong types inside the object still give a binding.
    // Just a value that is not an object, such as the 3 at the end, is refused.
    const auto b = ChatSessionBinding::fromJson(parsed(R"({"projectPath":4,"branch":false})"), kNow);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->projectPath, QString());
    EXPECT_EQ(b->startedAt, kNow);
    EXPECT_FALSE(b->branch);
    // Empty lists and an empty path are still written; the optional fields are not.
    EXPECT_EQ(keysOf(ChatSessionBinding{}.toJson()), (QStringList{"projectPath", "reportPaths", "screenAnswers", "startedAt"}));
    // What could not be read goes back as it was.
    EXPECT_EQ(b->toJson().value(QStringLiteral("projectPath")), QJsonValue(4));
    EXPECT_EQ(b->toJson().value(QStringLiteral("branch")), QJsonValue(false));
    EXPECT_FALSE(ChatSessionBinding::fromJson(QJsonValue(3), kNow));
}

TEST(ChatSessionBinding, OneBadListElementDoesNotCostTheOthers)
{
    // Lists are read element by element. The number 3 and the text "later" are skipped, which
    // leaves two paths and one date in memory.
    const auto b = ChatSessionBinding::fromJson(
        parsed(R"({"reportPaths":["/a.md",3,"/b.md"],"screenAnswers":["2025-01-03T00:00:00Z","later"]})"), kNow);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->reportPaths, (std::vector<QString>{"/a.md", "/b.md"}));
    EXPECT_EQ(b->screenAnswers.size(), 1u);
    // Written back with the unreadable elements at their places.
    const QJsonObject back = b->toJson();
    EXPECT_EQ(back.value(QStringLiteral("reportPaths")), parsed(R"(["/a.md",3,"/b.md"])"));
    EXPECT_EQ(back.value(QStringLiteral("screenAnswers")), parsed(R"(["2025-01-03T00:00:00Z","later"])"));
}

TEST(RunChoices, EmptyObjectIsAllAutomatic)
{
    const auto r = RunChoices::fromJson(parsed("{}"));
    ASSERT_TRUE(r);
    // An empty object equals a default-constructed value, so the reader's defaults and the member
    // defaults have to stay in step.
    EXPECT_EQ(*r, RunChoices{});
    EXPECT_TRUE(r->claudeModel.isAutomatic());
    EXPECT_EQ(r->claudeEffort, ClaudeEffortChoice::Auto);
    EXPECT_EQ(r->codexEffort, CodexEffortChoice::Auto);
    EXPECT_EQ(r->codexModel, QString());
    // Automatic choices are written out too; an absent key is not how they are stored.
    EXPECT_EQ(keysOf(r->toJson()), (QStringList{"claudeEffort", "claudeModel", "codexEffort", "codexModel"}));
}

TEST(RunChoices, UnreadableWordsFallBack)
{
    // Each word is judged on its own: "deep" is no Claude effort and falls back to Auto, while
    // "ultra" is a Codex effort and is kept. The model name holds spaces and a semicolon and reads
    // as empty.
    const auto r = RunChoices::fromJson(
        parsed(R"({"claudeModel":7,"claudeEffort":"deep","codexModel":"gpt 5; rm -rf ~","codexEffort":"ultra"})"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->claudeModel.isAutomatic());
    EXPECT_EQ(r->claudeEffort, ClaudeEffortChoice::Auto);
    EXPECT_EQ(r->codexModel, QString()); // never handed to a command line
    EXPECT_EQ(r->codexEffort, CodexEffortChoice::Ultra);
}

TEST(Chat, RunChoicesAndSessionKeepWhatTheyCannotRead)
{
    struct Case {
        const char* name;
        const char* rest;
        const char* key;
        const char* kept; // the stored value of `key` after a save
    };
    // The first case also shows that a save fills in defaults: the stored object has two keys, and
    // the written one has the four known keys plus newKey. In the third case the chat has no
    // session in memory, yet the text "kept" is still written under that key.
    const Case cases[] = {
        {"a key the run choices do not know", R"("run":{"claudeModel":"auto","newKey":1})", "run",
         R"({"claudeModel":"auto","claudeEffort":"auto","codexModel":"","codexEffort":"auto","newKey":1})"},
        {"a Codex model name that is not clean",
         R"("run":{"claudeModel":"auto","claudeEffort":"auto","codexModel":"gpt 5; rm -rf ~","codexEffort":"auto"})",
         "run", R"({"claudeModel":"auto","claudeEffort":"auto","codexModel":"gpt 5; rm -rf ~","codexEffort":"auto"})"},
        {"a session that is not an object", R"("session":"kept")", "session", R"("kept")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Chat read = chat(c.rest);
        const QJsonObject saved = read.toJson();
        const QJsonValue expected = parsed(c.kept);
        EXPECT_EQ(saved.value(QString::fromLatin1(c.key)), expected);
        // A second read and save changes nothing.
        const auto again = Chat::fromJson(saved, kNow);
        ASSERT_TRUE(again);
        // Saving has to settle after one round, otherwise a file would keep changing each time it
        // is read and saved.
        EXPECT_EQ(again->toJson(), saved);
    }

    // A changed choice is stored; what was not read still goes back.
    Chat c = chat(R"("run":{"claudeModel":"auto","newKey":1})");
    ASSERT_TRUE(c.run);
    EXPECT_EQ(c.run->codexModel, QString());
    // The edit touches a field that was absent from the stored object, so the writer must merge
    // the new value with the kept newKey instead of writing back the old object whole.
    c.run->codexEffort = CodexEffortChoice::Ultra;
    const QJsonObject run = c.toJson().value(QStringLiteral("run")).toObject();
    EXPECT_EQ(run.value(QStringLiteral("newKey")), QJsonValue(1));
    EXPECT_EQ(RunChoices::fromJson(run)->codexEffort, CodexEffortChoice::Ultra);
}

TEST(Chat, SuggestedTitle)
{
    // One character over the limit of 52. The ellipsis comes on top of the limit, so the title is
    // 52 letters plus the mark.
    const QString fiftyThree = QString(53, QLatin1Char('a'));
    const QString sixty = QString(60, QLatin1Char('b'));
    // 40 + 1 + 11 gives exactly 52 characters, which is the longest message that stays whole. Its
    // space must not be used as a place to shorten at.
    const QString fiftyTwo = QString(40, QLatin1Char('c')) + QStringLiteral(" ") + QString(11, QLatin1Char('d'));
    // A sentence mark ends the title and is dropped without an ellipsis, unless it comes too
    // early: the one after "Hi" is passed over, the one after the 14 characters of "Thirteen char
    // " is used. When the limit cuts a word, the title goes back to the last space. In the "Hi."
    // case the 52nd character is the "a" of "add", so the title ends after "and", at 50
    // characters, plus the ellipsis.
    const struct {
        QString message;
        QString title;
    } cases[] = {
        {QStringLiteral("Add a dark theme to the settings screen. Then ship it."),
         QStringLiteral("Add a dark theme to the settings screen")},
        {QStringLiteral("Hi. Please refactor the whole networking layer and add tests for every endpoint"),
         QStringLiteral("Hi. Please refactor the whole networking layer and…")},
        {sixty, QString(52, QLatin1Char('b')) + QStringLiteral("…")},
        {fiftyTwo, fiftyTwo},
        {fiftyThree, QString(52, QLatin1Char('a')) + QStringLiteral("…")},
        {QStringLiteral("  \n \n "), QStringLiteral("New chat")},
        {QStringLiteral("a\nb"), QStringLiteral("a b")},
        // A cut can leave a trailing space: the result is not trimmed again.
        {QStringLiteral("Thirteen char !and more"), QStringLiteral("Thirteen char ")},
        // A space among the first 21 characters is no place to shorten at.
        {QStringLiteral("short words ") + QString(50, QLatin1Char('x')),
         (QStringLiteral("short words ") + QString(50, QLatin1Char('x'))).left(52) + QStringLiteral("…")},
        // Characters, not code units: 60 flags (two code points each) still cut at 52.
        {QString(QStringLiteral("\U0001F1FA\U0001F1E6")).repeated(60),
         QString(QStringLiteral("\U0001F1FA\U0001F1E6")).repeated(52) + QStringLiteral("…")},
        // Only the message's first characters are read, but the whole message is trimmed and
        // a mark far behind them cuts nothing.
        {QString(40, QLatin1Char('e')) + QString(5000, QLatin1Char(' ')) + QStringLiteral("\n"), QString(40, QLatin1Char('e'))},
        {QString(30, QLatin1Char('f')) + QString(5000, QLatin1Char('g')) + QStringLiteral(". end"),
         QString(30, QLatin1Char('f')) + QString(22, QLatin1Char('g')) + QStringLiteral("…")},
        // A letter with many combining marks on either side of where the reading grows.
        {QString(QStringLiteral("a\u0301\u0302\u0303\u0304\u0305\u0306\u0307")).repeated(60),
         QString(QStringLiteral("a\u0301\u0302\u0303\u0304\u0305\u0306\u0307")).repeated(52) + QStringLiteral("…")},
        {QString(QStringLiteral("x\u0301\u0302\u0303")).repeated(51) + QStringLiteral("!"),
         QString(QStringLiteral("x\u0301\u0302\u0303")).repeated(51)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chat::suggestedTitle(c.message), c.title) << c.message.toStdString();
}

TEST(ChatSessionBinding, SplitTurnKey)
{
    // The split is at the last '#', so "a#b#3" gives "a#b" and 3. If what follows is not a number
    // from 0 to the qint64 maximum, the key stays whole with number 0: a negative, a space on
    // either side, or one more than the maximum. A plus sign and "-0" are accepted. Number 0 alone
    // does not tell whether there was a suffix, as "abc" and "abc#0" give the same result.
    const struct {
        const char* key;
        const char* base;
        qint64 number;
    } cases[] = {
        {"abc#12", "abc", 12},   {"a#b#3", "a#b", 3},    {"abc", "abc", 0},        {"abc#", "abc#", 0},
        {"abc#x", "abc#x", 0},   {"abc#-1", "abc#-1", 0}, {"abc#0", "abc", 0},      {"abc#+7", "abc", 7},
        {"abc# 7", "abc# 7", 0}, {"abc#7 ", "abc#7 ", 0}, {"abc#-0", "abc", 0},
        {"abc#9223372036854775807", "abc", std::numeric_limits<qint64>::max()},
        {"abc#9223372036854775808", "abc#9223372036854775808", 0},
    };
    for (const auto& c : cases) {
        const auto [base, number] = ChatSessionBinding::splitTurnKey(QString::fromUtf8(c.key));
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.key;
        EXPECT_EQ(number, c.number) << c.key;
    }
}

TEST(Chat, FractionalDatesDoNotSurviveTheFile)
{
    Chat c = chat("");
    Chat later = c;
    // Comparison in memory sees the 400 ms, but the stored text holds whole seconds. Code that
    // compares a chat in memory with its saved copy will find them different unless its dates are
    // whole seconds.
    later.updatedAt = c.updatedAt.addMSecs(400);
    EXPECT_NE(later, c);
    const auto back = Chat::fromJson(later.toJson(), kNow);
    ASSERT_TRUE(back);
    EXPECT_NE(*back, later);
    EXPECT_EQ(back->updatedAt, c.updatedAt); // truncated, not rounded
}
