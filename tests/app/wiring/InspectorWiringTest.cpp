// The inspector's report section over the application's own chats: what they say of a report
// being written, and opening a report only inside the product's folders.
#include "app/wiring/InspectorWiring.h"

#include "app/ShellState.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "core/Route.h"
#include "kit/Buttons.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/inspector/views/reports/ReportsSections.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(InspectorWiring, TheReportSectionFollowsTheChatsAndOpensOnlyTheProductsReports)
{
    ModelFixture base(u("inspector-wiring"));
    AppModel& model = base.open();
    auto made = ChatArea::createRun(model);
    app::ShellState shell;

    // A temporary folder can be reached through a symbolic link. The canonical path is used
    // throughout, because the last check compares the opened file's path with this one as text.
    const QString folder = QFileInfo(makeTempDir(u("inspector-wiring-app"))).canonicalFilePath();
    const QString inside = folder + u("/artifacts/2025-03-01-0930-login-fix/index.html");
    QDir().mkpath(QFileInfo(inside).path());
    writeFile(inside, "<html></html>");
    const QString elsewhere = makeTempDir(u("inspector-wiring-elsewhere")) + u("/index.html");
    writeFile(elsewhere, "<html></html>");
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("app");
    resource.kind = ResourceKind::Folder;
    // The resource points at its folder through a project's id, and this is the only folder the
    // product has; the second temporary folder belongs to no resource.
    resource.projectID = model.projects().addProject(folder).id;
    const Product product = model.products().createProduct(u("Shop"), {resource}, {});
    model.setRoute(Route::product(product.id));
    const Chat chat = model.conversations().createChat(product.id);
    model.conversations().setOpenChat(chat.id, product.id);
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.claudeSessionID = u("s-1");
    // The outside report is listed first and the inside one last. The section shows them the other
    // way round, so rows[0] is the inside report and rows[1] the outside one.
    binding.reportPaths = {elsewhere, inside};
    model.conversations().setSession(binding, chat.id);

    {
        std::unique_ptr<QWidget> bare(app::makeInspectorPanel(model, shell, nullptr, nullptr));
        EXPECT_EQ(bare->findChild<ReportsSection*>(), nullptr) << "no chats, no report section";
    }
    std::unique_ptr<QWidget> panel(app::makeInspectorPanel(model, shell, made.chats, nullptr));
    panel->show();
    auto* section = panel->findChild<ReportsSection*>();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->createText(), u("Create report"));

    // The mark is set for the open chat, and the section is read straight afterwards without
    // waiting, so the change has to reach it synchronously.
    made.chats->state().add(ChatState::Mark::GeneratingReport, chat.id);
    EXPECT_EQ(section->createText(), u("Preparing…"));
    EXPECT_FALSE(section->createButton()->isEnabled());
    made.chats->state().remove(ChatState::Mark::GeneratingReport, chat.id);
    EXPECT_TRUE(section->createButton()->isEnabled());

    const auto rows = section->rows();
    // Both reports get a row, even the one outside the folder; the refusal comes only on the
    // click. The assertion also guards the indexing below.
    ASSERT_EQ(rows.size(), 2u);
    // Clicked first, while the viewer is still empty, so a viewer that stays empty shows that this
    // click opened nothing.
    rows[1]->button()->click();
    EXPECT_FALSE(model.reportViewer().has_value()) << "a report outside the product's folders";
    rows[0]->button()->click();
    ASSERT_TRUE(model.reportViewer().has_value());
    EXPECT_EQ(model.reportViewer()->htmlURL.toLocalFile(), inside);
    // The panel goes while the model, the shell and the chats it was built on are all still alive.
    panel.reset();
}

} // namespace
} // namespace orvane::test
