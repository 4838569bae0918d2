#pragma once

#include "products/inspector/ProductInspector.h"
#include "products/inspector/views/InspectorSections.h"

#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace orvane {

class AppModel;
class InspectorNeighbours;

// The product inspector's panel at the right of the main window: the sections of the product
// the route points at, top to bottom, each shown by its own rule, or the diff viewer alone
// while a changed file is selected. Empty without a routed product. Its loads run while the
// shell shows it in a window on the desktop; the shell showing it again starts from the
// initial state, a window coming back does not.
class InspectorPanel final : public QWidget {
    Q_OBJECT
public:
    InspectorPanel(AppModel& model, std::unique_ptr<InspectorNeighbours> neighbours,
                   std::unique_ptr<InspectorViewNeighbours> viewNeighbours, QWidget* parent = nullptr);
    ~InspectorPanel() override;

    [[nodiscard]] ProductInspector& inspector() const { return *m_inspector; }
    // The section's widget when its maker gave one, shown or not.
    [[nodiscard]] QWidget* section(ProductInspector::Section section) const;
    // The sections on show, in order.
    [[nodiscard]] std::vector<ProductInspector::Section> shownSections() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    // Tells the inspector whether the shell shows the panel and whether its window is seen.
    void syncPresence();

    std::unique_ptr<InspectorNeighbours> m_neighbours;
    std::unique_ptr<InspectorViewNeighbours> m_viewNeighbours;
    ProductInspector* m_inspector;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QWidget* m_diffViewer = nullptr;
    std::vector<std::pair<ProductInspector::Section, QWidget*>> m_sections;
};

} // namespace orvane
