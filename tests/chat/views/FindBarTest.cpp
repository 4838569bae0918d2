/*
 * Checks the find bar from both sides: what it displays for a given FindSession, and which signals
 * it emits for keys, clicks and typing. Two helpers build sessions with a chosen number of
 * mentions per place and, if wanted, an active place. The bar asks through its signals, and the
 * tests play the view's part by handing sessions back with showSession.
 */
#include "chat/views/conversation/FindBar.h"
#include "kit/Buttons.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

FindPlace place(int mentions)
{
    FindPlace p;
    p.entryID = QUuid::createUuid();
    p.mentions = mentions;
    return p;
}

FindSession session(const QString& query, std::vector<int> mentions, std::optional<int> active = std::nullopt)
{
    FindSession s;
    s.query = query;
    for (int m : mentions)
        s.places.push_back(place(m));
    // The index counts from zero, and at() throws for one outside the places. Without it activeID
    // stays unset, which the bar must cope with too.
    if (active)
        s.activeID = s.places.at(static_cast<size_t>(*active)).id();
    return s;
}

TEST(FindBar, ShowsWhereTheActivePlaceStandsAndTheMentionsOnlyWhenTheyOutnumberThePlaces)
{
    struct Case {
        FindSession session;
        QString position;
        QString mentions;
        bool stepping;
    };
    // An active id that matches none of the places: the bar falls back to the first one, hence
    // 1/2.
    FindSession stale = session(QStringLiteral("cart"), {1, 1});
    stale.activeID = QStringLiteral("gone");
    const std::vector<Case> cases = {
        {session(QString(), {}), QString(), QString(), false},
        {session(QStringLiteral("cart"), {}), QStringLiteral("Not found"), QString(), false},
        {session(QStringLiteral("cart"), {1, 1, 1}), QStringLiteral("1/3"), QString(), true},
        {session(QStringLiteral("cart"), {1, 1, 1}, 2), QStringLiteral("3/3"), QString(), true},
        {session(QStringLiteral("cart"), {1, 4, 1}, 1), QStringLiteral("2/3"), QStringLiteral("6 mentions"), true},
        {stale, QStringLiteral("1/2"), QString(), true},
    };
    FindBar bar;
    bar.show();
    // One bar takes the sessions in turn, so each must also clear what the one before left. With
    // {1, 4, 1} and index 1 active, 1 + 4 + 1 = 6 mentions outnumber 3 places and are shown; {1,
    // 1, 1} has three of both and shows none.
    for (const Case& c : cases) {
        bar.showSession(c.session);
        EXPECT_EQ(bar.field()->text(), c.session.query);
        EXPECT_EQ(bar.positionText(), c.position) << c.session.query.toStdString();
        EXPECT_EQ(bar.mentionsText(), c.mentions) << c.position.toStdString();
        EXPECT_EQ(bar.previousButton()->isEnabled(), c.stepping) << c.position.toStdString();
        EXPECT_EQ(bar.nextButton()->isEnabled(), c.stepping) << c.position.toStdString();
    }
}

TEST(FindBar, KeysAndButtonsAskTheViewToStepAndToCloseOnce)
{
    FindBar bar;
    bar.showSession(session(QStringLiteral("cart"), {1, 1}));
    bar.show();
    QSignalSpy steps(&bar, &FindBar::stepRequested);
    QSignalSpy closes(&bar, &FindBar::closeRequested);
    QSignalSpy edits(&bar, &FindBar::queryEdited);

    QTest::keyClick(bar.field(), Qt::Key_Return);
    QTest::keyClick(bar.field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    // Stops the test on a wrong count, since at() below must not read past the recorded signals.
    ASSERT_EQ(steps.size(), 4);
    EXPECT_EQ(steps.at(0).at(0).toInt(), 1);
    EXPECT_EQ(steps.at(1).at(0).toInt(), -1);
    EXPECT_EQ(steps.at(2).at(0).toInt(), 1);
    EXPECT_EQ(steps.at(3).at(0).toInt(), -1);

    // The letter lands after the session's text, and the signal carries the whole new query.
    QTest::keyClicks(bar.field(), QStringLiteral("s"));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.at(0).at(0).toString(), QStringLiteral("carts"));
    // Showing the view's session again is no edit of the user's.
    bar.showSession(session(QStringLiteral("carts"), {}));
    EXPECT_EQ(edits.size(), 1);

    // Escape in the field, and anywhere else in the bar, closes once each.
    QTest::keyClick(bar.field(), Qt::Key_Escape);
    // A key the field ignores travels on to its parent, so handling Escape in both without
    // stopping it would count two here.
    EXPECT_EQ(closes.size(), 1);
    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_EQ(closes.size(), 2);
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes.size(), 3);

    // Without places the step buttons do nothing.
    bar.showSession(session(QStringLiteral("zzz"), {}));
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    EXPECT_EQ(steps.size(), 4);
}

} // namespace
} // namespace orvane::test
