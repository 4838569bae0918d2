/*
 * Posts notices to a real application model and checks the cards that a toast stack shows for them
 * in a host window. Posting and dismissing go through the model, and the stack follows it, while
 * clicks and hover events on a card lead back to the model. The model is therefore checked
 * straight after an action, whereas card removal and positions are waited for. The first test
 * stands apart and covers only how a notice's title, text and detail become words.
 */
#include "app/wiring/KitWiring.h"
#include "core/CoreTestSupport.h"
#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "kit/ToastStack.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Kind = ToastMessage::Kind;
namespace words = kit::toastwords;

ToastMessage noticeOf(Kind kind, const QString& text, std::optional<QString> title = std::nullopt)
{
    ToastMessage t;
    t.kind = kind;
    t.text = text;
    t.title = std::move(title);
    return t;
}

TEST(ToastWords, HeadlineBodyAndWholeMessage)
{
    struct Row {
        std::optional<QString> title;
        QString text;
        QString headline;
        std::optional<QString> body;
    };
    // Without a title, the first line is the headline and the remaining lines form the body,
    // joined by plain newlines with the blank line dropped. An empty title counts as none. Text
    // made only of line breaks has no usable line, so it is returned unchanged as the headline.
    // With a real title, the whole text is the body.
    const Row rows[] = {
        {std::nullopt, QStringLiteral("First\n\nSecond"), QStringLiteral("First"), QStringLiteral("Second")},
        {std::nullopt, QStringLiteral("One line"), QStringLiteral("One line"), std::nullopt},
        {std::nullopt, QStringLiteral("\r\n\u2028"), QStringLiteral("\r\n\u2028"), std::nullopt},
        {std::nullopt, QStringLiteral("A\u2029B\u0085C\r\nD"), QStringLiteral("A"), QStringLiteral("B\nC\nD")},
        {QStringLiteral("Title"), QString(), QStringLiteral("Title"), std::nullopt},
        {QStringLiteral("Title"), QStringLiteral("x\ny"), QStringLiteral("Title"), QStringLiteral("x\ny")},
        {QString(), QStringLiteral("a\nb"), QStringLiteral("a"), QStringLiteral("b")},
    };
    for (const Row& row : rows) {
        ToastMessage t = noticeOf(Kind::Info, row.text, row.title);
        EXPECT_EQ(words::headline(t), row.headline) << row.text.toStdString();
        EXPECT_EQ(words::bodyText(t), row.body) << row.text.toStdString();
    }
    ToastMessage full = noticeOf(Kind::Error, QStringLiteral("text"), QStringLiteral("title"));
    full.detail = QStringLiteral("detail");
    EXPECT_EQ(words::wholeMessage(full), QStringLiteral("title\n\ntext\n\ndetail"));
    // An empty detail must not leave a trailing blank line behind.
    full.detail = QString();
    EXPECT_EQ(words::wholeMessage(full), QStringLiteral("title\n\ntext"));
}

class ToastStackFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Theme and motion are shared by the process, so both are set here rather than taken over
        // from whichever test ran before.
        kit::Theme::shared().setAppearance(AppAppearance::Light);
        kit::Motion::shared().resolveFrom(nullptr);
        model = &fixture.open();
        host.resize(900, 600);
        stack = new kit::ToastStack(toastNeighbours(*model), &host, kit::ToastTimings{300, 200});
        host.show();
    }

    // Sends the events straight to the widget, so the result does not depend on where the real
    // pointer is. Delivery is synchronous, so the card's state can be checked on the next line.
    static void hover(QWidget* w, bool in)
    {
        if (in) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(w, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(w, &leave);
        }
    }

    // Searches all descendants, not just direct children. Visibility is judged relative to w, so
    // buttons the card has hidden are left out whether or not the window itself is on screen.
    template <class T>
    static QList<T*> visibleChildren(QWidget* w)
    {
        QList<T*> shown;
        for (T* child : w->findChildren<T*>()) {
            if (child->isVisibleTo(w))
                shown.append(child);
        }
        return shown;
    }

    static QStringList buttonTexts(kit::ToastCard* card)
    {
        QStringList texts;
        for (auto* b : visibleChildren<kit::OrvaneButton>(card))
            texts << b->text();
        return texts;
    }

    // Declared before host and so destroyed after it: the stack, a child of host, is gone before
    // the fixture that opened its model.
    ModelFixture fixture{QStringLiteral("toast-stack")};
    AppModel* model = nullptr;
    QWidget host;
    kit::ToastStack* stack = nullptr;
};

TEST_F(ToastStackFixture, CardsSitTopRightOldestFirstAndKeepTheirWidgetAcrossMerges)
{
    model->postToast(noticeOf(Kind::Error, QStringLiteral("First")));
    model->postToast(noticeOf(Kind::Error, QStringLiteral("Second")));
    ASSERT_EQ(stack->cards().size(), 2);
    kit::ToastCard* first = stack->cards().first();
    // QRect::right() is left + width - 1, so in the 900-wide host the stack touches the edge at
    // 899.
    EXPECT_EQ(stack->geometry().right(), host.width() - 1);
    EXPECT_EQ(first->width(), 368);
    // Waited for rather than read at once, since a new card may still be moving to its place.
    EXPECT_TRUE(waitFor("first card in place", [&] { return first->x() == 14 && first->y() == 12; }));
    EXPECT_LT(stack->width(), host.width() / 2);

    // Repeating a notice adds no card. The existing one moves to the end as the newest, keeps its
    // widget and counts 2, which the label shows as a multiplication sign and the number.
    model->postToast(noticeOf(Kind::Error, QStringLiteral("First")));
    ASSERT_EQ(stack->cards().size(), 2);
    EXPECT_EQ(stack->cards().last(), first);
    EXPECT_EQ(first->toast().count, 2);
    auto labels = first->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](QLabel* l) {
        return l->isVisibleTo(l->window()) && l->text() == QStringLiteral("\u00D72");
    }));
}

TEST_F(ToastStackFixture, SuccessGoesByItselfButNotWhileHovered)
{
    model->postToast(noticeOf(Kind::Success, QStringLiteral("Saved")));
    kit::ToastCard* card = stack->cards().first();
    EXPECT_TRUE(card->dismissalPending());
    hover(card, true);
    EXPECT_FALSE(card->dismissalPending());
    // Gives pending events a turn, so a dismissal that was already queued would show in the next
    // check.
    QTest::qWait(0);
    EXPECT_EQ(model->toasts().size(), 1);
    hover(card, false);
    EXPECT_TRUE(card->dismissalPending());
    EXPECT_TRUE(waitFor("success toast gone", [&] { return model->toasts().isEmpty(); }));
    // The widget may outlive its notice, so its removal is a second wait after the model has
    // emptied.
    EXPECT_TRUE(waitFor("card removed", [&] { return stack->findChildren<kit::ToastCard*>().isEmpty(); }));
}

TEST_F(ToastStackFixture, ErrorsActionsAndProgressStay)
{
    // One notice for each reason to stay: being an error, carrying an action and being in
    // progress. The last two are of kind Info, so it is not their kind that keeps them.
    ToastMessage error = noticeOf(Kind::Error, QStringLiteral("Broke"));
    ToastMessage withAction = noticeOf(Kind::Info, QStringLiteral("Sign in"));
    withAction.actions.append(ToastAction{QUuid::createUuid(), QStringLiteral("Later"), false, false, {}});
    ToastMessage busy = noticeOf(Kind::Info, QStringLiteral("Working"));
    busy.inProgress = true;
    for (const auto& t : {error, withAction, busy})
        model->postToast(t);
    for (kit::ToastCard* card : stack->cards())
        EXPECT_FALSE(card->dismissalPending()) << card->toast().text.toStdString();
    // An error always offers its close button and a copy button.
    kit::ToastCard* errorCard = stack->card(error.id);
    // No Details button, because this error has no detail text.
    EXPECT_EQ(buttonTexts(errorCard), QStringList{QStringLiteral("Copy")});
    EXPECT_EQ(visibleChildren<kit::IconButton>(errorCard).size(), 1);
    // A notice in progress offers no close button.
    EXPECT_EQ(visibleChildren<kit::IconButton>(stack->card(busy.id)).size(), 0);
}

TEST_F(ToastStackFixture, OutcomeReplacingProgressStartsItsOwnWait)
{
    ToastMessage busy = noticeOf(Kind::Info, QStringLiteral("Orvane is fixing it"));
    busy.key = QStringLiteral("repair.1");
    busy.inProgress = true;
    model->postToast(busy);
    ToastMessage done = noticeOf(Kind::Success, QStringLiteral("Fixed"));
    // The shared key makes the second notice take the place of the first. The count stays at 1,
    // unlike a repeated notice, and the wait that the progress notice did not have must start now.
    done.key = QStringLiteral("repair.1");
    model->postToast(done);
    ASSERT_EQ(stack->cards().size(), 1);
    EXPECT_EQ(stack->cards().first()->toast().count, 1);
    EXPECT_TRUE(stack->cards().first()->dismissalPending());
    EXPECT_TRUE(waitFor("outcome gone", [&] { return model->toasts().isEmpty(); }));
}

TEST_F(ToastStackFixture, ActionsRunAndDismissUnlessTheyKeepTheCard)
{
    int stays = 0;
    int goes = 0;
    ToastMessage t = noticeOf(Kind::Info, QStringLiteral("Choose"));
    // With both flags set, the button is primary and a click leaves the card in place. With both
    // clear, as in the next action, it is secondary and a click dismisses the notice.
    t.actions.append(ToastAction{QUuid::createUuid(), QStringLiteral("Keep"), true, true, [&stays] { ++stays; }});
    t.actions.append(ToastAction{QUuid::createUuid(), QStringLiteral("Go"), false, false, [&goes] { ++goes; }});
    model->postToast(t);
    kit::ToastCard* card = stack->cards().first();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(buttonTexts(card), (QStringList{QStringLiteral("Keep"), QStringLiteral("Go")}));
    // Fetched once and used for both clicks, so the card must not rebuild its buttons when an
    // action leaves it in place.
    const auto buttons = visibleChildren<kit::OrvaneButton>(card);
    EXPECT_EQ(buttons.at(0)->role(), kit::ButtonRole::Primary);
    EXPECT_EQ(buttons.at(1)->role(), kit::ButtonRole::Secondary);
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    EXPECT_EQ(stays, 1);
    EXPECT_EQ(model->toasts().size(), 1);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    EXPECT_EQ(goes, 1);
    EXPECT_TRUE(model->toasts().isEmpty());
}

TEST_F(ToastStackFixture, ActionThatWithdrawsItsOwnCardDoesNotCrash)
{
    ToastMessage t = noticeOf(Kind::Info, QStringLiteral("Sign in"));
    t.key = QStringLiteral("browser-sign-in");
    t.actions.append(ToastAction{QUuid::createUuid(), QStringLiteral("Sign in"), true, false,
                                 [this] { model->dismissToasts(QStringLiteral("browser-sign-in")); }});
    model->postToast(t);
    QTest::mouseClick(visibleChildren<kit::OrvaneButton>(stack->cards().first()).first(), Qt::LeftButton);
    EXPECT_TRUE(model->toasts().isEmpty());
    EXPECT_TRUE(waitFor("card removed", [&] { return stack->findChildren<kit::ToastCard*>().isEmpty(); }));
}

TEST_F(ToastStackFixture, DetailsOpenAndCopyPutsTheWholeMessageOnTheClipboard)
{
    ToastMessage t = noticeOf(Kind::Error, QStringLiteral("Push failed"), QStringLiteral("Git said no"));
    // Contains markup and an ampersand on purpose: the label has to show them as typed, and the
    // clipboard must get the same characters.
    t.detail = QStringLiteral("<b>remote</b> rejected & more");
    model->postToast(t);
    kit::ToastCard* card = stack->cards().first();
    EXPECT_EQ(buttonTexts(card), (QStringList{QStringLiteral("Details"), QStringLiteral("Copy")}));
    QTest::mouseClick(visibleChildren<kit::OrvaneButton>(card).at(0), Qt::LeftButton);
    EXPECT_TRUE(card->showsDetail());
    EXPECT_EQ(buttonTexts(card), (QStringList{QStringLiteral("Hide details"), QStringLiteral("Copy")}));
    auto labels = visibleChildren<QLabel>(card);
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](QLabel* l) {
        return l->text() == QStringLiteral("<b>remote</b> rejected & more") && l->textFormat() == Qt::PlainText;
    }));

    // The buttons are looked up again after the details have opened; Copy is still second, now
    // behind "Hide details".
    QTest::mouseClick(visibleChildren<kit::OrvaneButton>(card).at(1), Qt::LeftButton);
    // The parts come in the order title, text, detail, separated by blank lines.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Git said no\n\nPush failed\n\n<b>remote</b> rejected & more"));
    EXPECT_TRUE(card->copied());
    EXPECT_EQ(buttonTexts(card).last(), QStringLiteral("Copied"));
    // The copied state ends by itself, and the button's text has to return with it.
    EXPECT_TRUE(waitFor("copied flag clears", [&] { return !card->copied(); }));
    EXPECT_EQ(buttonTexts(card).last(), QStringLiteral("Copy"));
}

TEST_F(ToastStackFixture, CloseButtonRemovesTheNotice)
{
    model->postToast(noticeOf(Kind::Error, QStringLiteral("Broke")));
    kit::ToastCard* card = stack->cards().first();
    // An error has a single icon button, its close button, so the first one found is the right
    // one.
    QTest::mouseClick(visibleChildren<kit::IconButton>(card).first(), Qt::LeftButton);
    EXPECT_TRUE(model->toasts().isEmpty());
}

} // namespace
} // namespace orvane::test
