#include "chat/views/composer/Composer.h"
#include "chat/views/composer/PipelinePicker.h"
#include "FakeComposerServices.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

PipelineSummary librarySummary(const char* id, std::optional<QString> name, bool broken = false)
{
    PipelineSummary p;
    p.id = u(id);
    p.kind = u("builtin");
    p.name = std::move(name);
    if (broken)
        p.broken = u("unreadable");
    return p;
}

TEST(PipelinePicker, ListsTheLibraryAndSetsTheChatsPipeline)
{
    ModelFixture fixture(QStringLiteral("pipeline-picker"));
    AppModel& model = fixture.open();
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    model.setPipelineLibrary({librarySummary("fast", u("Fast <b>lane</b>")), librarySummary("gone", u("Gone"), true),
                              librarySummary("plain", std::nullopt)});
    PipelinePicker picker(model);
    EXPECT_FALSE(picker.isEnabled());

    const QUuid chat = model.conversations().createChat(product).id;
    picker.setChat(chat);
    ASSERT_TRUE(picker.isEnabled());
    const QList<QAction*> actions = picker.menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), u("Fast <b>lane</b>"));
    EXPECT_EQ(actions[1]->text(), u("plain"));
    // The chat runs the default of its chat mode, which this library has no row for: its id.
    EXPECT_EQ(picker.text(), u("review-team"));

    picker.menu()->actions().at(1)->trigger();
    EXPECT_EQ(model.conversations().chat(chat)->pipelineID, u("plain"));
    ASSERT_TRUE(waitFor([&] { return picker.text() == u("plain"); }));
    EXPECT_EQ(picker.text(), u("plain"));
    EXPECT_TRUE(picker.menu()->actions().at(1)->isChecked());
}

// A chat that has not sent yet runs the default pipeline: the pill names it as it will once
// the first message stores it, and the menu checks it.
TEST(PipelinePicker, NamesThePipelineTheChatRunsBeforeAndAfterItsFirstMessage)
{
    ModelFixture fixture(QStringLiteral("pipeline-default"));
    AppModel& model = fixture.open();
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    model.setPipelineLibrary({librarySummary("plain", u("Plain")), librarySummary("review-team", u("Review team"))});
    const QUuid chat = model.conversations().createChat(product).id;
    ASSERT_FALSE(model.conversations().chat(chat)->pipelineID.has_value());
    PipelinePicker picker(model);
    picker.setChat(chat);

    const auto checked = [&] {
        for (QAction* action : picker.menu()->actions())
            if (action->isChecked())
                return action->text();
        return QString();
    };
    EXPECT_EQ(picker.text(), u("Review team"));
    EXPECT_EQ(checked(), u("Review team"));

    // What the first send stores.
    model.conversations().setPipelineID(u("review-team"), chat);
    ASSERT_TRUE(waitFor([&] { return model.conversations().chat(chat)->pipelineID.has_value(); }));
    EXPECT_EQ(picker.text(), u("Review team"));
    EXPECT_EQ(checked(), u("Review team"));

    // Another chat without its own follows the default the user picked for new chats.
    const QUuid fresh = model.conversations().createChat(product).id;
    picker.setChat(fresh);
    AppSettings settings = model.settings();
    settings.defaultPipelineID = u("plain");
    model.setSettings(settings);
    EXPECT_EQ(picker.text(), u("Plain"));
    EXPECT_EQ(checked(), u("Plain"));
}

// Shown while the model has no library yet, the picker asks the engine for one, and then
// names the chat's pipeline as the library does rather than by its id.
TEST(PipelinePicker, OnScreenWithoutALibraryItAsksTheEngineForOne)
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString root = (xdg.isEmpty() ? QDir::homePath() + u("/.local/share") : xdg) + u("/Orvane/engine");
    writeFile(root + u("/bin/verify.sh"), "#!/bin/sh\nexit 0\n");
    writeFile(root + u("/bin/pipeline-tool.py"),
              "import json, sys\n"
              "if sys.argv[1:] == ['list']:\n"
              "    print(json.dumps({'pipelines': [{'id': 'plain', 'kind': 'builtin', 'name': 'Plain'},\n"
              "                                    {'id': 'review-team', 'kind': 'builtin', 'name': 'Review team'}]}))\n"
              "else:\n"
              "    sys.exit(1)\n");
    ModelFixture fixture(QStringLiteral("pipeline-load"));
    AppModel& model = fixture.open();
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    const QUuid chat = model.conversations().createChat(product).id;
    ASSERT_TRUE(model.pipelineLibrary().isEmpty());
    PipelinePicker picker(model);
    picker.setChat(chat);
    EXPECT_EQ(picker.text(), u("review-team"));

    picker.show();
    EXPECT_TRUE(waitFor("the library from the engine", [&] { return picker.text() == u("Review team"); }));
    EXPECT_EQ(model.pipelineLibrary().size(), 2);
    QDir(root).removeRecursively();
}

TEST(PipelinePicker, TheComposerLeavesItOutForCodexOnlyChats)
{
    ModelFixture fixture(QStringLiteral("pipeline-composer"));
    AppModel& model = fixture.open();
    FakeComposerServices services(model);
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    AppSettings settings = model.settings();
    settings.chatMode = ChatEngineMode::Codex;
    model.setSettings(settings);
    QWidget host;
    Composer composer(services, product, &host);
    EXPECT_TRUE(composer.pipelinePicker()->isHidden());
    settings.chatMode = ChatEngineMode::Claude;
    model.setSettings(settings);
    emit services.changed();
    EXPECT_FALSE(composer.pipelinePicker()->isHidden());
}

} // namespace
} // namespace orvane::test
