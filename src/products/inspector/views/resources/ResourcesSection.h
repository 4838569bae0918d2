#pragma once

#include "products/inspector/resources/ResourceRows.h"
#include "products/inspector/views/InspectorSections.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace orvane {

namespace kit {
class AccessLock;
class IconButton;
class OrvaneButton;
class Spinner;
} // namespace kit

// One resource of the product: its kind, name, live dot, primary mark, branch and edit
// access, with a context menu for the access, the folder and disconnecting.
class ResourceRow final : public QWidget {
    Q_OBJECT
public:
    ResourceRow(const ResourceRowFacts& facts, ProductInspector& inspector, InspectorViewNeighbours& neighbours,
                QWidget* parent = nullptr);

    [[nodiscard]] const ResourceRowFacts& facts() const { return m_facts; }
    // The detail line as shown ("Primary · main"), for tests and the accessible name.
    [[nodiscard]] QString detailText() const;
    [[nodiscard]] kit::AccessLock* lock() const { return m_lock; }
    // The context menu, made afresh; the caller owns it.
    [[nodiscard]] QMenu* makeMenu(QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setAccess(ResourceAccess access);

    ResourceRowFacts m_facts;
    ProductInspector& m_inspector;
    InspectorViewNeighbours& m_neighbours;
    QStringList m_detailParts;
    kit::AccessLock* m_lock;
};

// The note under a folder that holds several repositories: why no run can start there, the
// repositories it holds and the button that connects them one by one.
class WorkspaceRow final : public QWidget {
    Q_OBJECT
public:
    WorkspaceRow(const FolderConnection& workspace, const QString& folderName, std::function<void()> onConnect,
                 QWidget* parent = nullptr);

    [[nodiscard]] QString explanation() const;
    [[nodiscard]] QStringList repositoryLines() const;
    [[nodiscard]] bool saysIncomplete() const { return m_incomplete != nullptr; }
    [[nodiscard]] kit::OrvaneButton* connectButton() const { return m_connect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_explanation;
    std::vector<QLabel*> m_lines;
    QLabel* m_incomplete = nullptr;
    kit::OrvaneButton* m_connect;
};

// "Project context": the product's resources in its order, each with its workspace note,
// under a header with the loading mark and the button that adds resources.
class ResourcesSection final : public QWidget {
    Q_OBJECT
public:
    ResourcesSection(const InspectorSectionContext& context, QWidget* parent = nullptr);

    [[nodiscard]] std::vector<ResourceRow*> rows() const;
    [[nodiscard]] std::vector<WorkspaceRow*> workspaceRows() const;
    [[nodiscard]] QLabel* emptyText() const { return m_empty; }
    [[nodiscard]] kit::Spinner* loadingMark() const { return m_spinner; }
    [[nodiscard]] kit::IconButton* addButton() const { return m_add; }

private:
    void sync(bool force = false);

    ProductInspector& m_inspector;
    InspectorViewNeighbours& m_neighbours;
    kit::Spinner* m_spinner;
    QWidget* m_spinnerFrame;
    kit::IconButton* m_add;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QLabel* m_empty;
    std::vector<ResourceRowFacts> m_shown;
    bool m_built = false;
};

} // namespace orvane
