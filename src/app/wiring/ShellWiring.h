#pragma once

#include "app/root/RootView.h"
#include "model/work/WorkState.h"
#include "products/ProductStatus.h"

#include <QUuid>

#include <optional>

namespace orvane {
class AppModel;
}

namespace orvane::app {

enum class AutomationAttention;

// The product status's neighbours in the shell: a product's automation runs are judged with
// their chats' phases, as the sidebar's marks judge them. Main thread.
class ShellStatusNeighbours final : public ProductStatusNeighbours {
public:
    explicit ShellStatusNeighbours(AppModel& model);
    [[nodiscard]] std::optional<WorkState> automationAttentionState(const QUuid& productID) const override;
    [[nodiscard]] static WorkState workState(AutomationAttention attention);

private:
    AppModel& m_model;
};

// The root view's neighbours over the model: its sidebar, its toasts, and what the areas
// registered with the surface factory, made for this model.
[[nodiscard]] RootNeighbours rootNeighbours(AppModel& model);

// Gives the root view its product menu.
void registerShellPieces();

} // namespace orvane::app
