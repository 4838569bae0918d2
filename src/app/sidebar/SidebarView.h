#pragma once

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace orvane {
class ChatModel;
class SidebarModel;
}

namespace orvane::kit {
class IconButton;
class RowButton;
}

namespace orvane::app {

class ProductGroupView;
class RowAllowance;
class SearchField;
class ShellLabel;
class SidebarDestinations;
class SidebarFoot;
class SymbolGlyph;
class ShellState;
class UpdateController;

// The first column of the main window: the header that opens all products, the search
// field that opens the palette, the destinations, the products in sidebar order with their
// groups, and the foot. Only the folding of the product list is its own, kept in the user
// defaults ("sidebar.products.collapsed"). Groups are kept by product id, so a reordering
// moves them and a refresh rebuilds none. Main thread only.
class SidebarView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCollapsedKey = QStringLiteral("sidebar.products.collapsed");

    SidebarView(SidebarModel& model, ShellState& shell, UpdateController* updates, QWidget* parent = nullptr);
    ~SidebarView() override;

    [[nodiscard]] kit::RowButton* header() const { return m_header; }
    [[nodiscard]] SearchField* searchField() const { return m_search; }
    [[nodiscard]] kit::RowButton* skillsRow() const { return m_skills; }
    [[nodiscard]] kit::RowButton* foldToggle() const { return m_fold; }
    [[nodiscard]] kit::IconButton* addButton() const { return m_add; }
    [[nodiscard]] SidebarFoot* foot() const { return m_foot; }
    [[nodiscard]] SidebarDestinations* destinations() const { return m_destinations; }
    [[nodiscard]] bool productsCollapsed() const { return m_collapsed; }
    // The groups in display order.
    [[nodiscard]] QList<ProductGroupView*> groups() const;
    [[nodiscard]] ProductGroupView* group(const QUuid& productID) const { return m_groups.value(productID); }

    void sync();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    void buildDestinations(QVBoxLayout* layout);
    void syncTexts();
    void syncSelection();
    void syncProducts();
    // Hands a snapshot change to every group with the chats that carry its automations' runs.
    void followSnapshot();
    // Hides what would open a surface that is not built.
    void syncReach();
    void setCollapsed(bool collapsed);

    SidebarModel& m_sidebar;
    ChatModel& m_model;
    ShellState& m_shell;
    kit::RowButton* m_header = nullptr;
    ShellLabel* m_tag = nullptr;
    QWidget* m_searchHolder = nullptr;
    SearchField* m_search = nullptr;
    ShellLabel* m_searchText = nullptr;
    QWidget* m_destinationsHolder = nullptr;
    kit::RowButton* m_skills = nullptr;
    SymbolGlyph* m_skillsGlyph = nullptr;
    ShellLabel* m_skillsText = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    kit::RowButton* m_fold = nullptr;
    ShellLabel* m_foldText = nullptr;
    SymbolGlyph* m_foldChevron = nullptr;
    kit::IconButton* m_add = nullptr;
    QHash<QUuid, ProductGroupView*> m_groups;
    // Shared by the groups, so many new rows at once are made over several turns.
    RowAllowance* m_rowAllowance = nullptr;
    QList<QUuid> m_order;
    SidebarFoot* m_foot = nullptr;
    SidebarDestinations* m_destinations = nullptr;
    bool m_collapsed = false;
};

} // namespace orvane::app
