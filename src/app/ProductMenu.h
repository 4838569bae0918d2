#pragma once

#include "products/ProductLookups.h"

#include <QToolButton>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

class QMenu;

namespace orvane {
class ChatModel;
struct Product;
}

namespace orvane::app {

class ShellState;

// The toolbar's "…" button with the actions on the product the window shows: rename, pin,
// one submenu per resource with a registered project (reveal, open in an editor, access,
// delivery), add a resource, check readiness, remove; an item whose sheet or screen no area
// provides is left out. The items are read afresh each time the menu opens; off a product
// route, or when the product is gone, the menu has no items. Names are shown as typed ("&"
// kept literal). Main thread.
class ProductMenu final : public QToolButton {
    Q_OBJECT
public:
    using ResolvedResource = ProductLookups::ResolvedResource;

    ProductMenu(ChatModel& model, ShellState& shell, QWidget* parent = nullptr);

    // Builds the items from the model as it is now (done on every opening).
    void rebuild();
    [[nodiscard]] QMenu* itemsMenu() const { return m_menu; }

    // For tests: the environment the folder commands run with (PATH of fake tools).
    void setCommandEnvironment(std::map<QString, QString> environment) { m_environment = std::move(environment); }

    static constexpr int kWidth = 30;

private:
    void addResourceMenu(const QUuid& productID, const ResolvedResource& entry);

    ChatModel& m_model;
    ShellState& m_shell;
    QMenu* m_menu;
    std::map<QString, QString> m_environment;
};

} // namespace orvane::app
