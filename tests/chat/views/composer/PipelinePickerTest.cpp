#include "chat/views/composer/Composer.h"
#include "pipelines/views/picker/PipelinePicker.h"
#include "pipelines/picker/PipelinePickerState.h"
#include "chat/views/composer/RunControl.h"
#include "FakeComposerServices.h"
#include "chat/ChatOpening.h"
#include "support/LogCapture.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>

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

// A row chosen in a chat is stored on the chat and becomes the pipeline new chats get; a
// started chat that followed the old default keeps it.
TEST(PipelinePicker, AChoiceInAChatIsTheChatsAndTheDefaultForNewChats)
{
    ModelFixture fixture(QStringLiteral("pipeline-picker"));
    AppModel& model = fixture.open();
    FakeComposerServices services(model);
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    model.setPipelineLibrary({librarySummary("fast", u("Fast <b>lane</b>")), librarySummary("gone", u("Gone"), true),
                              librarySummary("plain", std::nullopt)});
    PipelinePicker picker(services.pipelinePicker());
    // The chat mode's default, which this library has no row for: its id.
    EXPECT_EQ(picker.text(), u("review-team"));
    EXPECT_TRUE(picker.state().cannotRun());

    const QUuid started = model.conversations().createChat(product).id;
    ConversationEntry hello;
    hello.id = QUuid::createUuid();
    hello.productID = product;
    hello.chatID = started;
    hello.kind = ConversationEntry::Kind::User;
    hello.text = u("Hello");
    model.conversations().append(hello);
    const QUuid chat = model.conversations().createChat(product).id;
    picker.setChat(chat);
    picker.state().setOpen(true);
    picker.state().choose(u("fast"));
    EXPECT_FALSE(picker.state().isOpen());
    EXPECT_EQ(model.conversations().chat(chat)->pipelineID, u("fast"));
    EXPECT_EQ(model.settings().defaultPipelineID, u("fast"));
    EXPECT_EQ(model.conversations().chat(started)->pipelineID, u("review-team"));
    ASSERT_TRUE(waitFor([&] { return picker.text() == u("Fast <b>lane</b>"); }));

    // Without a chat only the default changes; the mode's own pipeline is stored as none.
    picker.setChat(std::nullopt);
    picker.state().choose(u("review-team"));
    EXPECT_EQ(model.settings().defaultPipelineID, std::nullopt);
    EXPECT_EQ(model.conversations().chat(chat)->pipelineID, u("fast"));
    EXPECT_EQ(picker.text(), u("review-team"));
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
    FakeComposerServices services(model);
    PipelinePicker picker(services.pipelinePicker());
    picker.setChat(chat);

    const auto checked = [&] {
        for (const auto& group : picker.state().panelGroups())
            for (const auto& row : group.rows)
                if (row.selected)
                    return row.name;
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
    FakeComposerServices services(model);
    PipelinePicker picker(services.pipelinePicker());
    picker.setChat(chat);
    EXPECT_EQ(picker.text(), u("review-team"));

    picker.show();
    EXPECT_TRUE(waitFor("the library from the engine", [&] { return picker.text() == u("Review team"); }));
    EXPECT_EQ(model.pipelineLibrary().size(), 2);
    orvane::test::removeTree(root);
}

// An engine tool that records each of its runs in `runs` under `name`, then lists `rows`.
QByteArray countingTool(const QString& runs, const char* name, const char* rows)
{
    // A JSON string is a Python one too.
    const QByteArray quoted = QJsonDocument(QJsonArray{runs}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return "import json, sys\n"
           "with open(" + quoted + ", 'a') as f:\n"
           "    f.write('" + QByteArray(name) + "\\n')\n"
           "print(json.dumps({'pipelines': " + QByteArray(rows) + "}))\n";
}

// The picker asks the engine's tool for the library when it comes on screen, not as the chat
// moves on, even after an answer with nothing to show; shown again, it asks the engine
// installed meanwhile.
TEST(PipelinePicker, AsksTheEngineWhenItComesOnScreenNotAsTheChatMovesOn)
{
    const QString runs = makeTempDir(u("pipeline-runs")) + u("/runs");
    // An engine the user linked from elsewhere: its tool lists a row nobody can read.
    const QString linked = makeTempDir(u("pipeline-linked-engine"));
    writeFile(linked + u("/bin/verify.sh"), "#!/bin/sh\nexit 0\n");
    writeFile(linked + u("/bin/corvathane.sh"), "#!/bin/sh\nexit 0\n");
    writeFile(linked + u("/bin/pipeline-tool.py"), countingTool(runs, "linked", "[{'id': 7}]"));
    const QString link = QDir::homePath() + u("/.local/bin/corvathane");
    QDir().mkpath(QFileInfo(link).path());
    ASSERT_TRUE(QFile::link(linked + u("/bin/corvathane.sh"), link));
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString installed = (xdg.isEmpty() ? QDir::homePath() + u("/.local/share") : xdg) + u("/Orvane/engine");
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(link);
        orvane::test::removeTree(installed);
    });
    LogCapture engineLog("app.orvane.engine");

    ModelFixture fixture(QStringLiteral("pipeline-once"));
    AppModel& model = fixture.open();
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    const QUuid chat = model.conversations().createChat(product).id;
    FakeComposerServices services(model);
    PipelinePicker picker(services.pipelinePicker());
    picker.setChat(chat);
    picker.show();
    // Its unreadable row is told once the answer is in.
    ASSERT_TRUE(waitFor("the linked engine's answer",
                        [&] { return engineLog.startingWith(u("pipeline library row 0 left out")).size() == 1; }));

    // The chat moves on: each change refreshes the picker.
    for (int i = 0; i < 3; ++i)
        model.conversations().renameChat(chat, u("Fix the login page ") + QString::number(i));

    // The engine is installed where the application keeps it.
    writeFile(installed + u("/bin/verify.sh"), "#!/bin/sh\nexit 0\n");
    writeFile(installed + u("/bin/pipeline-tool.py"),
              countingTool(runs, "installed", "[{'id': 'review-team', 'kind': 'builtin', 'name': 'Review team'}]"));
    EXPECT_EQ(QString::fromUtf8(readFile(runs)), u("linked\n"));
    picker.hide();
    picker.show();
    ASSERT_TRUE(waitFor("the installed engine's library, or the linked one asked again",
                        [&] { return !model.pipelineLibrary().isEmpty() || readFile(runs).count("linked") > 1; }));
    EXPECT_EQ(QString::fromUtf8(readFile(runs)), u("linked\ninstalled\n"));
    EXPECT_EQ(picker.text(), u("Review team"));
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

// In the control row the picker comes right after the run control, and names the pipeline
// of the product's open chat.
TEST(PipelinePicker, TheComposerShowsItRightAfterTheRunControlForTheOpenChat)
{
    ModelFixture fixture(QStringLiteral("pipeline-place"));
    AppModel& model = fixture.open();
    FakeComposerServices services(model);
    const QUuid product = model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
    model.setPipelineLibrary({librarySummary("plain", u("Plain")), librarySummary("review-team", u("Review team"))});
    QWidget host;
    Composer composer(services, product, &host);
    EXPECT_EQ(composer.pipelinePicker()->state().chatID(), std::nullopt);
    const QUuid chat = model.conversations().createChat(product).id;
    model.conversations().setPipelineID(u("plain"), chat);
    ChatOpening::openChat(model, chat);
    ASSERT_TRUE(waitFor("the open chat", [&] { return composer.pipelinePicker()->state().chatID() == chat; }));
    EXPECT_EQ(composer.pipelinePicker()->text(), u("Plain"));

    QWidget* row = composer.runControl()->parentWidget();
    ASSERT_EQ(row, composer.pipelinePicker()->parentWidget());
    QLayout* controls = nullptr;
    for (QLayout* layout : row->findChildren<QLayout*>())
        if (layout->indexOf(composer.runControl()) >= 0)
            controls = layout;
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->indexOf(composer.pipelinePicker()), controls->indexOf(composer.runControl()) + 1);
}

} // namespace
} // namespace orvane::test
