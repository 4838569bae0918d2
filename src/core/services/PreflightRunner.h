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

    // Claude Code's answer when its sign-in has run out ("… · Please run /login"): one short
    // line holding "·" that ends, in any letter case, in "please run /login" with or without
    // a full stop.
    [[nodiscard]] static bool isLoginPrompt(const QString& text);

    [[nodiscard]] const QJsonObject& memory() const { return m_memory; }
    [[nodiscard]] bool running() const { return false; }

private:
    QJsonObject m_memory;
};

} // namespace orvane
