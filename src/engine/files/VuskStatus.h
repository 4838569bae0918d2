#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace orvane {
struct RunRequest;
}

namespace orvane {

// The engine's optional helper model "Vusk", which judges whether a message continues a
// stopped task. The engine owns the setting and the key; the application reads and changes
// them only through the engine's "bin/vusk.sh". The key passes once, on the script's
// standard input: it is never stored, logged or traced here.
//
// Every operation runs one command through the process runner and answers on `context`'s
// thread; call them on that thread. A missing script is never an error: the answer then
// comes at once, before the call returns.
struct VuskStatus {
    QString mode; // "on", "shadow" or "off" as the engine reports it
    bool key = false;
    QString model;
    qint64 decisions = 0;

    // Every key required, of its type.
    [[nodiscard]] static std::optional<VuskStatus> fromJson(const QJsonValue& value);
    [[nodiscard]] static std::optional<VuskStatus> decode(const QString& output);

    // "bin/vusk.sh" of the engine found now, when it exists.
    [[nodiscard]] static std::optional<QString> scriptPath();

    static void fetch(const std::optional<QString>& scriptPath, QObject* context,
                      std::function<void(const std::optional<VuskStatus>&)> done);
    // True when the engine took the mode ("on" or "off").
    static void setMode(bool on, const std::optional<QString>& scriptPath, QObject* context, std::function<void(bool)> done);
    // None on success, else the text to show.
    static void setKey(const QString& key, QObject* context, std::function<void(const std::optional<QString>&)> done);
    static void setKey(const QString& key, const std::optional<QString>& scriptPath, QObject* context,
                       std::function<void(const std::optional<QString>&)> done);
    // The result is not reported: a later fetch shows whether the engine still holds a key.
    static void removeKey(QObject* context, std::function<void()> done = {});
    static void removeKey(const std::optional<QString>& scriptPath, QObject* context, std::function<void()> done = {});

    // The script's JSON output; none when it is not valid UTF-8 or not JSON.
    [[nodiscard]] static std::optional<QJsonValue> parseOutput(const QString& output);
    // `bash "$1" TAIL` with the script as $1 and `values` after it.
    [[nodiscard]] static RunRequest request(const QString& script, const QString& tail, const QStringList& values, double timeout);

    bool operator==(const VuskStatus&) const = default;
};

} // namespace orvane
