/*
 * Tests how toasts are merged into a list and how the model posts and dismisses them.
 * ToastMessage::merged takes a list and one new toast and returns the next list: a toast with the
 * same merge key is replaced, and the length is held at four. The merge tests use plain lists,
 * while the last test goes through AppModel and counts its change signals. Ids matter throughout,
 * because a merged toast keeps the id of the one it replaces.
 */
#include "CoreTestSupport.h"
#include "core/AppModel.h"
#include "core/ToastMessage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Kind = ToastMessage::Kind;

// An absent title and an empty one are different values to the merge, so the title stays optional
// here.
ToastMessage toastOf(Kind kind, const char* text, std::optional<QString> title = std::nullopt,
                     std::optional<QString> key = std::nullopt)
{
    ToastMessage t;
    t.kind = kind;
    t.text = QString::fromUtf8(text);
    t.title = std::move(title);
    t.key = std::move(key);
    return t;
}

// Feeds the toasts in one by one, each merged into the result of those before it, as repeated
// posting would do.
QList<ToastMessage> postAll(const QList<ToastMessage>& toasts)
{
    QList<ToastMessage> list;
    for (const ToastMessage& t : toasts)
        list = ToastMessage::merged(list, t);
    return list;
}

TEST(ToastMerge, MergeKeyIsTheKeyOrKindTitleAndText)
{
    EXPECT_EQ(toastOf(Kind::Error, "Could not record the answer.").mergeKey(),
              QStringLiteral("error||Could not record the answer."));
    EXPECT_EQ(toastOf(Kind::Info, "x", QStringLiteral("T")).mergeKey(), QStringLiteral("info|T|x"));
    // An explicit key stands alone; kind and text no longer take part.
    EXPECT_EQ(toastOf(Kind::Info, "x", std::nullopt, QStringLiteral("engine.install")).mergeKey(),
              QStringLiteral("engine.install"));
}

struct MergeCase {
    const char* name;
    QList<ToastMessage> posts;
    int expectedSize;
    int lastCount;
    // Zero-based index into posts.
    int lastIdFromPost; // which post's id the newest toast carries
};

TEST(ToastMerge, CountsAndReplacements)
{
    // The merge key decides whether two toasts become one; the count grows only if kind, title and
    // text also agree. Fixing followed by Fixed under one key is therefore one toast with count 1,
    // while Fixing twice has count 2. An empty title and no title build the same key, info||x, but
    // still differ as titles, so they merge and the count starts again at 1.
    const MergeCase cases[] = {
        {"same info twice", {toastOf(Kind::Info, "Saved"), toastOf(Kind::Info, "Saved")}, 1, 2, 0},
        {"kinds differ", {toastOf(Kind::Info, "Saved"), toastOf(Kind::Success, "Saved")}, 2, 1, 1},
        {"keyed, new wording",
         {toastOf(Kind::Info, "Fixing", std::nullopt, QStringLiteral("repair.1")),
          toastOf(Kind::Success, "Fixed", std::nullopt, QStringLiteral("repair.1"))},
         1, 1, 0},
        {"keyed, same words",
         {toastOf(Kind::Info, "Fixing", std::nullopt, QStringLiteral("repair.1")),
          toastOf(Kind::Info, "Fixing", std::nullopt, QStringLiteral("repair.1"))},
         1, 2, 0},
        {"title against no title", {toastOf(Kind::Info, "x", QStringLiteral("T")), toastOf(Kind::Info, "x")}, 2, 1, 1},
        {"empty title merges with none, count restarts", {toastOf(Kind::Info, "x", QString()), toastOf(Kind::Info, "x")}, 1, 1, 0},
        {"keyed and unkeyed with equal built key",
         {toastOf(Kind::Info, "x", std::nullopt, QStringLiteral("info||x")), toastOf(Kind::Info, "x")}, 1, 2, 0},
    };
    for (const MergeCase& c : cases) {
        const QList<ToastMessage> list = postAll(c.posts);
        // Stops at a wrong size, as last() must not be called on an empty list.
        ASSERT_EQ(list.size(), c.expectedSize) << c.name;
        EXPECT_EQ(list.last().count, c.lastCount) << c.name;
        EXPECT_EQ(list.last().id, c.posts.at(c.lastIdFromPost).id) << c.name;
    }
}

TEST(ToastMerge, RepeatMovesToTheNewestPlaceAndTakesTheNewFields)
{
    ToastMessage progress = toastOf(Kind::Info, "Orvane is fixing it", std::nullopt, QStringLiteral("repair.7"));
    progress.inProgress = true;
    // The running repair offers a Stop button; the outcome has none, so the button must vanish
    // with the merge.
    progress.actions.append(ToastAction{QUuid::createUuid(), QStringLiteral("Stop"), true, false, {}});
    ToastMessage other = toastOf(Kind::Info, "Other");
    ToastMessage outcome = toastOf(Kind::Error, "Orvane could not fix it", std::nullopt, QStringLiteral("repair.7"));
    outcome.detail = QStringLiteral("log");
    const QList<ToastMessage> list = postAll({progress, other, outcome});
    ASSERT_EQ(list.size(), 2);
    // The merged toast does not stay in its old first place: progress, other, outcome becomes
    // other, outcome.
    EXPECT_EQ(list.first().text, QStringLiteral("Other"));
    // The id is the one thing checked here that survives from the earlier toast; progress state,
    // actions, detail and kind come from the new one.
    EXPECT_EQ(list.last().id, progress.id);
    EXPECT_FALSE(list.last().inProgress);
    EXPECT_TRUE(list.last().actions.isEmpty());
    EXPECT_EQ(list.last().detail, QStringLiteral("log"));
    EXPECT_EQ(list.last().kind, Kind::Error);
}

TEST(ToastMerge, LimitOfFourDropsTheOldestNonError)
{
    // The first four fit. Adding s1 makes five, so the oldest toast that is not an error, i1,
    // goes, although e1 is older.
    const QList<ToastMessage> mixed = postAll({toastOf(Kind::Error, "e1"), toastOf(Kind::Info, "i1"), toastOf(Kind::Info, "i2"),
                                               toastOf(Kind::Error, "e2"), toastOf(Kind::Success, "s1")});
    QStringList texts;
    for (const auto& t : mixed)
        texts << t.text;
    EXPECT_EQ(texts, (QStringList{"e1", "i2", "e2", "s1"}));

    const QList<ToastMessage> errors = postAll({toastOf(Kind::Error, "e1"), toastOf(Kind::Error, "e2"),
                                                toastOf(Kind::Error, "e3"), toastOf(Kind::Error, "e4")});
    const QList<ToastMessage> withSuccess = ToastMessage::merged(errors, toastOf(Kind::Success, "s"));
    // Among four errors the new success is the only non-error, so it is the one dropped and the
    // list stays as it was.
    EXPECT_EQ(withSuccess, errors);
    const QList<ToastMessage> withError = ToastMessage::merged(errors, toastOf(Kind::Error, "e5"));
    ASSERT_EQ(withError.size(), 4);
    // With nothing but errors left to choose from, the oldest error gives way.
    EXPECT_EQ(withError.first().text, QStringLiteral("e2"));
    EXPECT_EQ(withError.last().text, QStringLiteral("e5"));
}

TEST(ToastMerge, EqualityIgnoresKeyAndWhatActionsDo)
{
    ToastMessage a = toastOf(Kind::Info, "x", std::nullopt, QStringLiteral("k1"));
    a.actions.append(ToastAction{QUuid::createUuid(), QStringLiteral("Go"), true, false, [] {}});
    // Copying keeps the toast's id and its action's id, so the later changes are the only
    // differences.
    ToastMessage b = a;
    b.key = QStringLiteral("k2");
    b.actions[0].title = QStringLiteral("Other");
    b.actions[0].perform = {};
    EXPECT_EQ(a, b);
    // Actions are compared by id, so a new id makes the toasts differ even though a new title did
    // not.
    b.actions[0].id = QUuid::createUuid();
    EXPECT_NE(a, b);
    ToastMessage c = a;
    c.count = 2;
    EXPECT_NE(a, c);
}

TEST(ToastList, DismissByKeyOrIdAndNotifyOnlyOnChange)
{
    ModelFixture fixture(QStringLiteral("toast-dismiss"));
    AppModel& model = fixture.open();
    // Created before the first post, because a spy records only signals sent after it is attached.
    QSignalSpy changes(&model, &AppModel::toastsChanged);
    model.postToast(toastOf(Kind::Info, "a"));
    model.postToast(toastOf(Kind::Error, "b", std::nullopt, QStringLiteral("engine.install")));
    model.postToast(toastOf(Kind::Info, "c", std::nullopt, QStringLiteral("engine.install.other")));
    ASSERT_EQ(changes.count(), 3);

    // The key must match in full: engine.install.other begins with the same text and has to stay.
    model.dismissToasts(QStringLiteral("engine.install"));
    ASSERT_EQ(model.toasts().size(), 2);
    EXPECT_EQ(model.toasts().at(0).text, QStringLiteral("a"));
    EXPECT_EQ(model.toasts().at(1).text, QStringLiteral("c"));
    EXPECT_EQ(changes.count(), 4);

    // Neither an unknown key nor a fresh id matches a toast, so the list is unchanged and no
    // signal may be sent.
    model.dismissToasts(QStringLiteral("nobody"));
    model.dismissToast(QUuid::createUuid());
    EXPECT_EQ(changes.count(), 4);

    // This toast was posted without a key, so it is dismissed by its id.
    model.dismissToast(model.toasts().first().id);
    ASSERT_EQ(model.toasts().size(), 1);
    EXPECT_EQ(model.toasts().first().text, QStringLiteral("c"));
}

} // namespace
} // namespace orvane::test
