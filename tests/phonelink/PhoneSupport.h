#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QProcess>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::test {

// The folder holding Node's `ws` modules; nothing when npm cannot be reached (the caller
// skips), with the reason in `why`.
std::optional<QString> nodeWsModules(QString& why);

// Runs the phone fixture to its end under the event loop (the link it talks to lives on this
// thread) and gives every line it printed.
struct PhoneRun {
    QList<QJsonObject> lines;
    int exitCode = -1;
    QString errors;
    // The records of the messages it received, in order.
    [[nodiscard]] QList<QJsonObject> records() const;
    [[nodiscard]] std::optional<QJsonObject> firstOf(const QString& event) const;
    [[nodiscard]] QStringList events() const;
};

// A phone started and left running; `collect` waits for its end and reads what it printed.
std::unique_ptr<QProcess> startPhone(const QString& modules, const QStringList& arguments);
PhoneRun collect(QProcess& node);

// Starts the phone; `ready` lets the test act while it runs (called once per event-loop turn
// until the phone ends).
PhoneRun runPhone(const QString& modules, const QStringList& arguments, const std::function<void()>& during = {});

} // namespace orvane::test
