// The pipeline library as the running application has it: over the model's rows, settings and
// stores, read from the engine's own pipeline tool.
#include "app/wiring/PipelineLibraryWiring.h"
#include "app/wiring/PipelineEditorScreenWiring.h"

#include "app/root/SurfaceFactory.h"
#include "kit/Buttons.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using app::SurfaceFactory;

QStringList tagsOf(const PipelineLibraryScreen& screen, const QString& id)
{
    QStringList texts;
    if (QWidget* row = screen.row(id)) {
        for (QLabel* tag : row->findChildren<QLabel*>(QStringLiteral("pipelineTag")))
            texts.append(tag->text());
    }
    return texts;
}

// The engine the repository carries, linked where the application looks for it.
QString installEngine()
{
    const QString link = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine");
    QDir().mkpath(QFileInfo(link).path());
    QFile::remove(link);
    EXPECT_TRUE(QFile::link(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"), link));
    return link;
}

TEST(PipelineLibraryWiring, TheScreenShowsTheEnginesPipelinesAndFollowsTheModel)
{
    const QString engine = installEngine();
    const auto removeEngine = qScopeGuard([engine] { QFile::remove(engine); });
    ModelFixture base(QStringLiteral("pipeline-library-wiring"));
    AppModel& model = base.open();
    SurfaceFactory& factory = SurfaceFactory::shared();
    factory.reset();
    app::registerPipelineLibrary(factory);
    ASSERT_TRUE(factory.has(app::DetailScreen::PipelineLibrary));
    std::unique_ptr<QWidget> made(factory.screen(model, app::DetailChoice{app::DetailScreen::PipelineLibrary, {}}, nullptr));
    auto* screen = qobject_cast<PipelineLibraryScreen*>(made.get());
    ASSERT_NE(screen, nullptr);
    screen->show();

    // The first reload asks the engine's pipeline tool for its built-in pipelines.
    ASSERT_TRUE(waitFor("the first reload", [&] { return !screen->state().loading(); }, std::chrono::seconds(60)));
    const QStringList builtIn = screen->shownIDs(false);
    EXPECT_TRUE(builtIn.contains(QStringLiteral("plain"))) << builtIn.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(builtIn.contains(QStringLiteral("review-team")));
    EXPECT_TRUE(screen->emptyOwnCard()->isVisible());

    // A row of the user's own, used by one chat, shows on the model's change.
    PipelineSummary mine;
    mine.id = QStringLiteral("mine");
    mine.kind = QStringLiteral("user");
    mine.name = QStringLiteral("Mine");
    QList<PipelineSummary> rows = model.pipelineLibrary();
    rows.append(mine);
    model.setPipelineLibrary(rows);
    EXPECT_EQ(screen->shownIDs(true), QStringList({QStringLiteral("mine")}));
    const Chat chat = model.conversations().createChat(QUuid::createUuid());
    model.conversations().setPipelineID(QStringLiteral("mine"), chat.id);
    auto* status = screen->row(QStringLiteral("mine"))->findChild<QLabel*>(QStringLiteral("pipelineRow.status"));
    EXPECT_EQ(status->text(), QStringLiteral("0 steps · used in 1 places"));

    // The default for new chats comes from the settings, and its mark follows them.
    const QString before = model.settings().chatMode == ChatEngineMode::ClaudeAndCodex ? QStringLiteral("review-team")
                                                                                      : QStringLiteral("plain");
    EXPECT_EQ(tagsOf(*screen, before), QStringList({QStringLiteral("DEFAULT")}));
    AppSettings settings = model.settings();
    settings.defaultPipelineID = QStringLiteral("mine");
    model.setSettings(settings);
    EXPECT_EQ(tagsOf(*screen, QStringLiteral("mine")), QStringList({QStringLiteral("DEFAULT")}));
    EXPECT_TRUE(tagsOf(*screen, before).isEmpty());

    // Making, importing and sharing are offered; opening is not while the window has no editor.
    EXPECT_TRUE(screen->newButton()->isVisible());
    EXPECT_TRUE(screen->importButton()->isVisible());
    const auto menuOf = [&](const QString& id) {
        QStringList items;
        for (QAction* action : screen->rowMenu(id)->actions()) {
            if (!action->isSeparator())
                items.append(action->text());
        }
        return items;
    };
    EXPECT_EQ(menuOf(QStringLiteral("mine")),
              QStringList({QStringLiteral("Make a copy…"), QStringLiteral("Share…"), QStringLiteral("Delete pipeline…")}))
        << "no Open without an editor, no Use for new chats on the default";

    // With the application's editor registered, every row opens first.
    app::registerPipelineEditorScreen(factory);
    EXPECT_EQ(menuOf(QStringLiteral("mine")), QStringList({QStringLiteral("Open"), QStringLiteral("Make a copy…"),
                                                           QStringLiteral("Share…"), QStringLiteral("Delete pipeline…")}));
    EXPECT_EQ(menuOf(QStringLiteral("plain")).value(0), QStringLiteral("Open"));
    factory.reset();
}

// Without an engine to ask, the first reload ends all the same and the rows the model had stay.
TEST(PipelineLibraryWiring, AFailedReadKeepsTheRowsTheModelHad)
{
    ModelFixture base(QStringLiteral("pipeline-library-no-engine"));
    AppModel& model = base.open();
    PipelineSummary kept;
    kept.id = QStringLiteral("kept");
    kept.kind = QStringLiteral("user");
    model.setPipelineLibrary({kept});
    SurfaceFactory& factory = SurfaceFactory::shared();
    factory.reset();
    app::registerPipelineLibrary(factory);
    std::unique_ptr<QWidget> made(factory.screen(model, app::DetailChoice{app::DetailScreen::PipelineLibrary, {}}, nullptr));
    auto* screen = qobject_cast<PipelineLibraryScreen*>(made.get());
    ASSERT_NE(screen, nullptr);
    screen->show();
    ASSERT_TRUE(waitFor("the first reload", [&] { return !screen->state().loading(); }, std::chrono::seconds(60)));
    EXPECT_EQ(model.pipelineLibrary().size(), 1);
    EXPECT_EQ(screen->shownIDs(true), QStringList({QStringLiteral("kept")}));
    EXPECT_TRUE(screen->unreadLine()->isVisible()) << "the failed listing is said";

    // With nothing held, a failed listing is never an empty library.
    model.setPipelineLibrary({});
    EXPECT_TRUE(screen->shownIDs(true).isEmpty());
    EXPECT_FALSE(screen->emptyOwnCard()->isVisible());
    EXPECT_TRUE(screen->unreadLine()->isVisible());
    factory.reset();
}

} // namespace
} // namespace orvane::test
