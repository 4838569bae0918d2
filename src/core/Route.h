#pragma once

#include <QString>
#include <QUuid>

namespace orvane {

// The screen the main window shows. Only `Product`, `Automation` and `Pipeline` carry a
// payload; equality compares the case and that payload.
struct Route {
    enum class Kind { Product, Automation, Pipeline, Products, Skills, Automations, Pipelines, Browser, Preflight };

    Kind kind = Kind::Products;
    QUuid id;         // Product, Automation
    QString pipeline; // Pipeline

    [[nodiscard]] static Route product(const QUuid& productID) { return {Kind::Product, productID, {}}; }
    [[nodiscard]] static Route automation(const QUuid& automationID) { return {Kind::Automation, automationID, {}}; }
    [[nodiscard]] static Route pipelineRoute(const QString& pipelineID) { return {Kind::Pipeline, {}, pipelineID}; }
    [[nodiscard]] static Route of(Kind kind) { return {kind, {}, {}}; }

    bool operator==(const Route&) const = default;
};

} // namespace orvane
