#pragma once

#include "core/Route.h"

#include <QString>

namespace orvane {
class ChatModel;
}

namespace orvane::app {

// The screens the detail column can show.
enum class DetailScreen {
    Conversation,
    AutomationDetail,
    PipelineEditor,
    AllProducts,
    Skills,
    Automations,
    PipelineLibrary,
    Browser,
    Preflight,
};

// Which screen a route shows and with which identity. A screen is kept while its choice
// stays equal and built afresh when it changes, so moving from one product (automation,
// pipeline) to another never carries local state over.
struct DetailChoice {
    DetailScreen screen = DetailScreen::AllProducts;
    // The route's id for the screens that show one item; empty for the others.
    QString identity;

    // A product or automation that is gone shows the all-products or automations screen;
    // the route itself is never corrected.
    [[nodiscard]] static DetailChoice forRoute(const Route& route, bool targetExists);
    // The same, asking the model's stores whether the target exists.
    [[nodiscard]] static DetailChoice forModel(const ChatModel& model);
    // The choice another route would make, asking the model's stores alike.
    [[nodiscard]] static DetailChoice forModelRoute(const ChatModel& model, const Route& route);

    bool operator==(const DetailChoice&) const = default;
};

} // namespace orvane::app
