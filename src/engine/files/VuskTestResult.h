#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace orvane {

// The answer of the engine's test check of its Vusk judge ("vusk.sh test --json").
struct VuskTestResult {
    bool ok = false;
    std::optional<QString> model = {};
    std::optional<double> seconds = {};
    std::optional<qint64> inputTokens = {}; // "input_tokens"
    std::optional<QString> verdict = {}; // "continue": the sample message continues the task
    std::optional<QString> error = {};

    // "ok" required; the others absent when missing or null; a wrong type fails the whole.
    [[nodiscard]] static std::optional<VuskTestResult> fromJson(const QJsonValue& value);
    // The script's whole output (decoded whatever the exit status).
    [[nodiscard]] static std::optional<VuskTestResult> decode(const QString& output);

    // Runs the check of the engine found now; none without a script or with output that
    // does not decode. `done` runs on `context`'s thread.
    static void run(QObject* context, std::function<void(const std::optional<VuskTestResult>&)> done);
    static void run(const std::optional<QString>& scriptPath, QObject* context,
                    std::function<void(const std::optional<VuskTestResult>&)> done);

    bool operator==(const VuskTestResult&) const = default;
};

} // namespace orvane
