/*
 * Adapts the product inspector to the app by filling its two neighbour interfaces. One adapter
 * turns the panel's questions about chats, diffs and folders into calls on the model and its
 * engine client, with the longer answers coming back through callbacks. The other turns its
 * buttons into folder actions, routes and sheet requests on the shell state. The factory function
 * at the end builds both and gives them to a new panel, so the panel itself needs no knowledge of
 * the shell.
 */
#include "app/root/InspectorWiring.h"

#include "app/ProductFolders.h"
#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "chat/inspector/ChatInspector.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "engine/client/ProjectInspection.h"
#include "engine/client/SupervisorClient.h"
#include "model/product/Product.h"
#include "products/inspector/InspectorNeighbours.h"
#include "products/inspector/views/InspectorPanel.h"
#include "products/sheet/ModelAddProductNeighbours.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvane::app {

namespace {

class ModelInspectorNeighbours final : public InspectorNeighbours {
public:
    explicit ModelInspectorNeighbours(AppModel& model)
        : m_model(model)
        , m_sheet(model)
    {
    }
    // The ChatInspector is a temporary that ends with this statement, so the result reaches the
    // panel through `done` and not through an object kept here.
    void inspectChat(const Product& product, const std::optional<QUuid>& chatID, QObject* context,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        ChatInspector(m_model, m_model.client(), m_model.client().inspection())
            .inspectChat(product.id, chatID, context, std::move(done));
    }
    void fileDiff(const QString& projectFolder, const QString& filePath, QObject* context,
                  std::function<void(FileDiff)> done) override
    {
        m_model.client().inspection().fileDiff(projectFolder, filePath, context, std::move(done));
    }
    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        m_sheet.scanFolder(path, context, std::move(done));
    }
    // Folder questions go through the add-product sheet's own class, so inspector and sheet judge
    // a folder by the same code.
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override { return m_sheet.folderKind(path); }
    void refreshProject(const Project& project) override { m_sheet.refreshProject(project); }

private:
    AppModel& m_model;
    ModelAddProductNeighbours m_sheet;
};

class ShellInspectorViewNeighbours final : public InspectorViewNeighbours {
public:
    ShellInspectorViewNeighbours(AppModel& model, ShellState& shell)
        : m_model(model)
        , m_shell(&shell)
    {
    }
    void revealFolder(const QString& folder) override { ProductFolders::reveal(folder, qApp); }
    void openInEditor(const QString& folder) override { ProductFolders::openInEditor(folder, qApp); }
    void addResources(const QUuid& productID) override
    {
        if (m_shell)
            m_shell->setProductSheet(ProductSheetMode::addResource(productID));
    }
    [[nodiscard]] bool canAddResources() const override
    {
        return SurfaceFactory::shared().has(SurfaceFactory::Sheet::AddProduct);
    }
    void showAllSkills() override
    {
        // Asks again before navigating, so a call made without checking first cannot open a route
        // whose screen has no maker.
        if (canShowAllSkills())
            m_model.navigation().navigate(Route::of(Route::Kind::Skills));
    }
    [[nodiscard]] bool canShowAllSkills() const override { return SurfaceFactory::shared().has(DetailScreen::Skills); }

private:
    AppModel& m_model;
    // Becomes null when the shell state is destroyed; the model is a plain reference and must
    // outlive this object.
    QPointer<ShellState> m_shell;
};

} // namespace

QWidget* makeInspectorPanel(AppModel& model, ShellState& shell, QWidget* parent)
{
    return new InspectorPanel(model, std::make_unique<ModelInspectorNeighbours>(model),
                              std::make_unique<ShellInspectorViewNeighbours>(model, shell), parent);
}

} // namespace orvane::app
