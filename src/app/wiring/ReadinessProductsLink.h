#pragma once

#include <QString>

class QObject;

namespace orvane {
class EngineInstallation;
class EngineStop;
class EngineWorkGuard;
class ReadinessChecks;
class ReadinessGate;
} // namespace orvane

namespace orvane::app {

// Where the readiness wiring and the products wiring meet. Neither makes, owns nor names the
// other: the application's entry makes both and hands each the other's side.

// What the readiness checks and screen ask of the products: the gate every check goes
// through, the engine's installation and the stop before one, and the guard of the engine.
class ReadinessProductsSide {
public:
    virtual ~ReadinessProductsSide() = default;
    [[nodiscard]] virtual ReadinessGate& gate() const = 0;
    [[nodiscard]] virtual EngineInstallation& installation() const = 0;
    [[nodiscard]] virtual EngineStop& engineStop() const = 0;
    [[nodiscard]] virtual EngineWorkGuard& engineWork() const = 0;
};

// What the products ask of the readiness: the checks their gate runs, and where an install
// that fails for no known reason is filed.
class ProductsReadinessSide {
public:
    virtual ~ProductsReadinessSide() = default;
    [[nodiscard]] virtual ReadinessChecks& checks() const = 0;
    virtual void fileIncident(const QString& code, const QString& message) = 0;
};

} // namespace orvane::app
