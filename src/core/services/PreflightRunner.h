#pragma once

#include <QJsonObject>
#include <QObject>

namespace orvane {

// The readiness checks of the machine; built idle with the verdicts remembered under
// "readiness.probeMemory" in the user defaults.
class PreflightRunner final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kMemoryKey = "readiness.probeMemory";

    explicit PreflightRunner(QJsonObject memory, QObject* parent = nullptr) : QObject(parent), m_memory(std::move(memory)) {}

    // The remembered verdicts from the standard user defaults; empty when missing or unreadable.
    [[nodiscard]] static QJsonObject loadMemory();

    [[nodiscard]] const QJsonObject& memory() const { return m_memory; }
    [[nodiscard]] bool running() const { return false; }

private:
    QJsonObject m_memory;
};

} // namespace orvane
