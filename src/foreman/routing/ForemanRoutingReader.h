#pragma once

#include "foreman/routing/RoutingFacts.h"

#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

struct BacklogTask;
class ForemanModel;
struct Product;

// What the routing prompt needs of the products area: the product's open tasks and its
// finished work, newest first.
class ForemanProductNeighbours {
public:
    struct FinishedWork {
        QString title;
        QDateTime finishedAt;
    };
    virtual ~ForemanProductNeighbours() = default;
    [[nodiscard]] virtual std::vector<BacklogTask> openTasks(const Product& product) const = 0;
    [[nodiscard]] virtual std::vector<FinishedWork> productHistory(const Product& product) const = 0;
};

// Reads the routing facts from the model as it is now. Main thread only.
class ForemanRoutingReader final {
public:
    ForemanRoutingReader(const ForemanModel& model, const ForemanProductNeighbours& products);

    // `conversationTarget` is the product the conversation addresses; without one (or when
    // it names no product) the product on screen is current.
    [[nodiscard]] RoutingFacts read(const std::optional<QUuid>& conversationTarget) const;
    [[nodiscard]] std::optional<Product> currentProduct(const std::optional<QUuid>& conversationTarget) const;

private:
    const ForemanModel& m_model;
    const ForemanProductNeighbours& m_products;
};

} // namespace orvane
