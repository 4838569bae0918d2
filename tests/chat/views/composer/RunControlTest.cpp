/*
 * Checks the control that picks a chat's Codex model and depth: which rows its panel builds for
 * each chat mode, what the button shows, and how the slider and the model list write a choice.
 * Widgets write to the model's runChoices(), and the tests read the result from there, keeping the
 * chat's own choice apart from the defaults. The sliders built on their own report to a callback
 * instead.
 */
#include "chat/views/composer/RunControl.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/RunChoiceSettings.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class RunControlTest : public ::testing::Test {
protected:
    RunControlTest()
        : m_fixture(QStringLiteral("run-control"))
        , m_model(m_fixture.open())
        , m_product(m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id)
        , m_chat(m_model.conversations().createChat(m_product).id)
    {
        // The one model lists low and high but not medium. The last test relies on that gap.
        CodexModelCatalog codex;
        CodexModel m;
        m.slug = QStringLiteral("gpt-5-codex");
        m.levels = {QStringLiteral("low"), QStringLiteral("high")};
        codex.models = {m};
        codex.loaded = true;
        m_model.setCodexModels(codex);
    }

    void setMode(ChatEngineMode mode)
    {
        // Works on a copy of the current settings, so that everything but the mode is written back
        // unchanged.
        AppSettings s = m_model.settings();
        s.chatMode = mode;
        m_model.setSettings(s);
    }

    // The order matters, since members are initialised as declared: the model comes from the
    // fixture, the product from the model, and the chat from the product.
    ModelFixture m_fixture;
    AppModel& m_model;
    QUuid m_product;
    QUuid m_chat;
};

TEST_F(RunControlTest, RowsFollowTheChatMode)
{
    struct Case {
        ChatEngineMode mode;
        int rows;
        int separators;
        bool claudeRow;
    };
    // Two engines give two rows with one separator between them; a single engine gives one row and
    // none.
    for (const Case& c : {Case{ChatEngineMode::ClaudeAndCodex, 2, 1, true}, Case{ChatEngineMode::Claude, 1, 0, true},
                          Case{ChatEngineMode::Codex, 1, 0, false}}) {
        setMode(c.mode);
        // The session is live in all three cases, so in Codex mode the note is absent because of
        // the mode and not for lack of a session.
        RunControlPanel panel(m_model, ClaudeSession::Live, m_chat);
        EXPECT_EQ(panel.rowCount(), c.rows);
        EXPECT_EQ(panel.findChildren<QFrame*>(QStringLiteral("runControl.separator")).size(), c.separators);
        EXPECT_EQ(panel.findChild<QWidget*>(QStringLiteral("runControl.claude")) != nullptr, c.claudeRow);
        // The live-session note belongs to the Claude row only.
        EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("runControl.liveNote")) != nullptr, c.claudeRow);
    }
    setMode(ChatEngineMode::Codex);
    RunControl button(m_model);
    button.setChat(ClaudeSession::None, m_chat);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Talk to Codex directly, in its own thread. Claude is not involved."));
    EXPECT_EQ(button.shownTexts(), (QStringList{QStringLiteral("Codex"), QStringLiteral("Medium")}));
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Codex Medium"));
}

TEST_F(RunControlTest, DraggingStopsAtEitherEndAndWritesTheChatsChoice)
{
    setMode(ChatEngineMode::Codex);
    RunControlPanel panel(m_model, ClaudeSession::None, m_chat);
    panel.resize(336, 120);
    panel.show();
    EffortSlider* slider = panel.slider(Engine::Codex);
    ASSERT_NE(slider, nullptr);
    // With no model chosen there are six stops, from Auto at index 0 to Max at index 5.
    ASSERT_EQ(slider->count(), 6);
    // A press 300 pixels past the right edge counts as the last stop, and the press alone writes
    // the choice, before any release.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() + 300, slider->height() / 2));
    EXPECT_EQ(m_model.runChoices().of(m_chat).codexEffort, CodexEffortChoice::Max);
    EXPECT_EQ(m_model.runChoices().defaults().codexEffort, CodexEffortChoice::Auto) << "the defaults stay";

    // The write makes the panel build its slider anew, so the old pointer must not be used. The
    // wait looks the slider up afresh each time.
    waitFor("rebuilt", [&] { return panel.slider(Engine::Codex) && panel.slider(Engine::Codex)->index() == 5; });
    slider = panel.slider(Engine::Codex);
    // Far left of the slider counts as stop 0, which is Auto.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(-400, 5));
    EXPECT_EQ(m_model.runChoices().of(m_chat).codexEffort, CodexEffortChoice::Auto);
}

TEST_F(RunControlTest, AccessibleIncrementAndDecrement)
{
    setMode(ChatEngineMode::Codex);
    std::vector<int> changes;
    EffortSlider slider(3, 1, QStringLiteral("Medium"), [&](int stop) { changes.push_back(stop); });
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Depth"));
    EXPECT_EQ(access->text(QAccessible::Value), QStringLiteral("Medium"));
    ASSERT_NE(access->actionInterface(), nullptr);
    access->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    access->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    // Both steps start from stop 1: 1 + 1 gives 2, then 1 - 1 gives 0. The slider only reports the
    // wanted stop and keeps its own index, otherwise the second value would be 1.
    EXPECT_EQ(changes, (std::vector{2, 0}));

    // With three stops, 2 is the last and 0 the first, so neither step may call back and the list
    // keeps its two values.
    EffortSlider top(3, 2, QString(), [&](int stop) { changes.push_back(stop); });
    top.increment();
    EffortSlider bottom(3, 0, QString(), [&](int stop) { changes.push_back(stop); });
    bottom.decrement();
    EXPECT_EQ(changes.size(), 2u) << "nothing past either end";
}

TEST_F(RunControlTest, ChoosingACodexModelResetsADepthItLacks)
{
    setMode(ChatEngineMode::Codex);
    // Set before a model is chosen, so that the choice of model is what takes it away.
    m_model.runChoices().setCodexEffort(m_chat, CodexEffortChoice::Medium);
    RunControlPanel panel(m_model, ClaudeSession::None, m_chat);
    QComboBox* picker = panel.codexPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Automatic"));
    picker->setCurrentIndex(1);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test has to
    // raise it.
    emit picker->activated(1);
    EXPECT_EQ(m_model.runChoices().of(m_chat).codexModel, QStringLiteral("gpt-5-codex"));
    // Medium is not among the model's levels, so the depth falls back to Auto instead of staying
    // at a value the model cannot run.
    EXPECT_EQ(m_model.runChoices().of(m_chat).codexEffort, CodexEffortChoice::Auto);
}

} // namespace
} // namespace orvane::test
