#include "ConversationTestSupport.h"
#include "chat/outcome/OutcomeRules.h"
#include "chat/views/conversation/ChatOutcomeActions.h"
#include "core/CoreTestSupport.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

QAbstractButton* buttonOf(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

using Kind = OutcomeAction::Kind;

QStringList titles(const ChatOutcomeActions& row)
{
    QStringList out;
    for (QAbstractButton* button : row.buttons())
        out << button->text();
    return out;
}

class ChatOutcomeActionsTest : public ::testing::Test {
protected:
    ChatOutcomeActionsTest()
        : m_fixture(QStringLiteral("outcome-row"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
        , m_chat(m_model.conversations().createChat(m_product))
        , m_row(m_model, m_operations)
    {
        m_row.resize(500, 200);
    }

    QMessageBox* pressDiscard()
    {
        for (QAbstractButton* button : m_row.buttons()) {
            if (button->text() == QStringLiteral("Discard changes"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        return m_row.confirmation();
    }

    ModelFixture m_fixture;
    AppModel& m_model;
    QUuid m_product;
    Chat m_chat;
    ScriptedOperations m_operations;
    ChatOutcomeActions m_row;
};

TEST_F(ChatOutcomeActionsTest, OneButtonPerOfferedActionInOrder)
{
    struct Case {
        QList<OutcomeAction> actions;
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {{OutcomeAction::merge(QStringLiteral("main")), OutcomeAction::of(Kind::Discard)},
         {QStringLiteral("Merge into main"), QStringLiteral("Discard changes")}},
        {{OutcomeAction::of(Kind::MarkDone), OutcomeAction::of(Kind::Discard)},
         {QStringLiteral("Done"), QStringLiteral("Discard changes")}},
        {{OutcomeAction::of(Kind::MarkReviewed), OutcomeAction::of(Kind::CreateReport),
          OutcomeAction::openReport(QStringLiteral("/r/report.html"))},
         {QStringLiteral("Mark reviewed"), QStringLiteral("Create report"), QStringLiteral("Open report")}},
        {{OutcomeAction::of(Kind::WritingReport)}, {}},
    };
    for (const Case& c : cases) {
        m_operations.actions = c.actions;
        m_row.setChat(m_chat.id);
        EXPECT_EQ(titles(m_row), c.titles);
        EXPECT_FALSE(m_row.isHidden());
    }
    EXPECT_EQ(OutcomeRules::button(OutcomeAction::of(Kind::MarkDone)).help,
              QStringLiteral("You have already merged or dealt with this. Marks it done so the next run is no longer "
                             "held back."));
    m_row.setChat(std::nullopt);
    EXPECT_TRUE(m_row.isHidden());
}

TEST_F(ChatOutcomeActionsTest, ButtonsWaitForTheAnswerAndTheProblemStaysUntilTheNext)
{
    m_operations.actions = {OutcomeAction::merge(QStringLiteral("main")), OutcomeAction::of(Kind::Discard)};
    m_row.setChat(m_chat.id);
    QTest::mouseClick(m_row.buttons().first(), Qt::LeftButton);
    EXPECT_EQ(m_operations.calls, QStringList{QStringLiteral("mergeChat")});
    EXPECT_TRUE(m_row.isWorking());
    for (QAbstractButton* button : m_row.buttons())
        EXPECT_FALSE(button->isEnabled());

    m_operations.answer(QStringLiteral("It is still working. <b>Wait</b> for it to finish."));
    EXPECT_FALSE(m_row.isWorking());
    for (QAbstractButton* button : m_row.buttons())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(m_row.problemLabel()->text(), QStringLiteral("It is still working. <b>Wait</b> for it to finish."));
    EXPECT_EQ(m_row.problemLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(m_row.problemLabel()->isHidden());

    QTest::mouseClick(m_row.buttons().first(), Qt::LeftButton);
    m_operations.answer(std::nullopt);
    EXPECT_TRUE(m_row.problemLabel()->isHidden());

    // With nothing offered, no problem text is left showing.
    QTest::mouseClick(m_row.buttons().first(), Qt::LeftButton);
    m_operations.actions.clear();
    m_operations.answer(QStringLiteral("Something else is being done with this copy right now."));
    EXPECT_TRUE(m_row.isHidden());
}

TEST_F(ChatOutcomeActionsTest, AnAnswerAfterTheRowIsGoneIsDropped)
{
    auto row = std::make_unique<ChatOutcomeActions>(m_model, m_operations);
    m_operations.actions = {OutcomeAction::merge(QStringLiteral("main"))};
    row->setChat(m_chat.id);
    QTest::mouseClick(row->buttons().first(), Qt::LeftButton);
    row.reset();
    m_operations.answer(QStringLiteral("late"));
    SUCCEED();
}

TEST_F(ChatOutcomeActionsTest, ThrowingAwayAChatsOwnLiveCopySaysTheCopyIsDeleted)
{
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    copy.owner = {WorkCopy::Owner::Kind::Chat, m_chat.id};
    copy.state = WorkCopy::State::Active;
    copy.baseRef = QStringLiteral("main");
    m_model.automations().saveWorkCopy(copy);
    m_model.conversations().setWorkCopy(copy.id, m_chat.id);
    m_operations.actions = {OutcomeAction::merge(QStringLiteral("main")), OutcomeAction::of(Kind::Discard)};
    m_row.setChat(m_chat.id);

    QMessageBox* box = pressDiscard();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Throw these changes away?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("The changes and their branch are deleted. Your folder is not touched."));
    QAbstractButton* discard = buttonOf(box, QStringLiteral("Discard changes"));
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(box->buttonRole(discard), QMessageBox::DestructiveRole);
    discard->click();
    EXPECT_EQ(m_operations.calls, QStringList{QStringLiteral("discardChat")});

    // Once the copy is no longer live the run-style message is told.
    m_operations.answer(std::nullopt);
    m_model.automations().setCopyState(copy.id, WorkCopy::State::Discarded);
    box = pressDiscard();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("The run is marked thrown away")));
    box->reject();
    EXPECT_EQ(m_operations.calls.size(), 1);
}

TEST_F(ChatOutcomeActionsTest, TheReportTitleComesFromItsDecisionsWhenTheyRead)
{
    const QString folder = makeTempDir(QStringLiteral("report"));
    const QString report = QDir(folder).filePath(QStringLiteral("report.html"));
    const QString decisions = QDir(folder).filePath(QStringLiteral("decisions.json"));
    const auto write = [&](const QByteArray& bytes) {
        QFile file(decisions);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    EXPECT_EQ(OutcomeRules::reportTitle(report, QStringLiteral("Chat title")), QStringLiteral("Chat title"));
    write(R"({"title":"Checkout decisions","items":[]})");
    EXPECT_EQ(OutcomeRules::reportTitle(report, QStringLiteral("Chat title")), QStringLiteral("Checkout decisions"));
    write("{not json");
    EXPECT_EQ(OutcomeRules::reportTitle(report, QStringLiteral("Chat title")), QStringLiteral("Chat title"));
    write(R"({"title":")" + QByteArray(OutcomeRules::kDecisionsLimit, 'a') + R"("})");
    EXPECT_EQ(OutcomeRules::reportTitle(report, QStringLiteral("Chat title")), QStringLiteral("Chat title"));

    write(R"({"title":"Checkout decisions"})");
    m_operations.actions = {OutcomeAction::openReport(report)};
    m_row.setChat(m_chat.id);
    QTest::mouseClick(m_row.buttons().first(), Qt::LeftButton);
    EXPECT_EQ(m_operations.calls, QStringList{QStringLiteral("open %1 Checkout decisions").arg(report)});
}

} // namespace
} // namespace orvane::test
