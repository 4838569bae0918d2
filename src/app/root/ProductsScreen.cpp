/*
 * Registers a maker for the all-products screen and supplies the actions its view can ask for.
 * Adding, renaming and removing only write a request into the shell state, and the sheets that
 * follow that state do the rest. Each call of the maker builds a new view with its own actions
 * object.
 */
#include "app/root/ProductsScreen.h"

#include "app/ProductFolders.h"
#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/ShellWiring.h"
#include "core/ChatModel.h"
#include "products/views/grid/AllProductsView.h"

#include <QCoreApplication>

namespace orvane::app {

namespace {

class ShellProductsActions final : public AllProductsActions {
public:
    ShellProductsActions(ChatModel& model, QPointer<ShellState> shell)
        : m_model(model)
        , m_shell(std::move(shell))
    {
    }
    void addProduct() override
    {
        if (m_shell)
            m_shell->setProductSheet(ProductSheetMode::newProduct());
    }
    void rename(const QUuid& productID) override
    {
        // Only the id is stored here; no product changes until the sheet that follows this value
        // acts.
        if (m_shell)
            m_shell->setRenamingProductID(productID);
    }
    void remove(const QUuid& productID) override
    {
        if (m_shell)
            m_shell->setRemovingProductID(productID);
    }
    void reveal(const QString& path) override { ProductFolders::revealTelling(path, m_model, qApp); }
    // Needs both a living shell to take the request and a registered sheet to show it; either one
    // missing turns the action off.
    [[nodiscard]] bool canAdd() const override { return m_shell && SurfaceFactory::shared().has(SurfaceFactory::Sheet::AddProduct); }
    [[nodiscard]] bool canRename() const override
    {
        return m_shell && SurfaceFactory::shared().has(SurfaceFactory::Sheet::RenameProduct);
    }
    [[nodiscard]] bool canRemove() const override
    {
        return m_shell && SurfaceFactory::shared().has(SurfaceFactory::Sheet::RemoveProduct);
    }

private:
    ChatModel& m_model;
    QPointer<ShellState> m_shell;
};

} // namespace

void registerProductsScreen(SurfaceFactory& factory, QPointer<ShellState> shell)
{
    // The pointer is captured by value, so the maker can outlive the shell state: the actions then
    // find null and do nothing.
    factory.setScreen(DetailScreen::AllProducts, [shell](AppModel& model, const DetailChoice&, QWidget* parent) -> QWidget* {
        ChatModel& chats = chatModelOf(model);
        return new AllProductsView(chats, ModelGridReadings::withProductStatus(chats, std::make_shared<ShellStatusNeighbours>(model)),
                                   std::make_unique<ShellProductsActions>(chats, shell), parent);
    });
}

} // namespace orvane::app
