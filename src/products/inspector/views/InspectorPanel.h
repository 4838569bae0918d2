#pragma once

#include "kit/Motion.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/views/InspectorSections.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace orvane {

class ChatModel;
class InspectorNeighbours;

// The product inspector's panel at the right of the main window: the sections of the product
// the route points at, top to bottom, each shown by its own rule, or the diff viewer alone
// while a changed file is selected. Empty without a routed product. Its loads run while the
// shell shows it in a window on the desktop; the shell showing it again starts from the
// initial state, a window coming back does not.
class InspectorPanel final : public QWidget {
    Q_OBJECT
public:
    InspectorPanel(ChatModel& model, std::unique_ptr<InspectorNeighbours> neighbours,
                   std::unique_ptr<InspectorViewNeighbours> viewNeighbours, QWidget* parent = nullptr);
    ~InspectorPanel() override;

    [[nodiscard]] ProductInspector& inspector() const { return *m_inspector; }
    // The section's widget when its maker gave one, shown or not.
    [[nodiscard]] QWidget* section(ProductInspector::Section section) const;
    // The sections on show, in order.
    [[nodiscard]] std::vector<ProductInspector::Section> shownSections() const;

    // How the column moves: opening, switching or closing the diff cross-fades the old look
    // into the new; a change of the changed-file total lets the column's height spring.
    [[nodiscard]] static kit::Animation diffMotion();
    [[nodiscard]] static kit::Animation totalMotion();
    // Whether the old look of the column still fades out over the new one.
    [[nodiscard]] bool diffFading() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    // Tells the inspector whether the shell shows the panel and whether its window is seen.
    void syncPresence();
    // Run before the sections follow a change, while the column still shows the old state.
    void easeDiffKey();
    void easeTotal();

    std::unique_ptr<InspectorNeighbours> m_neighbours;
    std::unique_ptr<InspectorViewNeighbours> m_viewNeighbours;
    ProductInspector* m_inspector;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QWidget* m_diffViewer = nullptr;
    std::vector<std::pair<ProductInspector::Section, QWidget*>> m_sections;
    std::optional<QString> m_shownDiffKey;
    qsizetype m_shownTotal = 0;
};

} // namespace orvane
