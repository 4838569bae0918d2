#pragma once

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// One element of another application's accessible interface. Every read may wait on that
// application; a read that fails or times out gives nothing.
class AxNode {
public:
    virtual ~AxNode() = default;

    // Nothing when the read failed.
    [[nodiscard]] virtual std::optional<std::vector<std::shared_ptr<AxNode>>> children() = 0;
    [[nodiscard]] virtual std::optional<QString> role() = 0;
    [[nodiscard]] virtual std::optional<QString> title() = 0;
    [[nodiscard]] virtual std::optional<QString> description() = 0;
    // A text field's text or a control's value (a number as its decimal text).
    [[nodiscard]] virtual std::optional<QString> value() = 0;
    [[nodiscard]] virtual std::optional<QString> identifier() = 0;
    // Position and size in screen coordinates, as read (not yet checked).
    [[nodiscard]] virtual std::optional<QRectF> rawFrame() = 0;
    // Its press (click, activate) action.
    virtual bool press() = 0;
    // Replaces its text.
    virtual bool setValue(const QString& text) = 0;
    // Names the element itself: two nodes with one key are the same element.
    [[nodiscard]] virtual QString key() const = 0;
};

using AxRef = std::shared_ptr<AxNode>;

// The accessibility interface of the desktop's applications. Not thread-safe: one thread at
// a time, never the main one (every call waits on other processes).
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether other applications' interfaces can be read at all.
    [[nodiscard]] virtual bool trusted() = 0;
    [[nodiscard]] virtual std::optional<QString> appName(qint64 pid) = 0;
    // The application's windows; nothing when it shows none to the accessibility interface.
    [[nodiscard]] virtual std::optional<std::vector<AxRef>> windows(qint64 pid) = 0;
    // The menu bar of its windows; null when it has none.
    [[nodiscard]] virtual AxRef menuBar(qint64 pid) = 0;
};

} // namespace orvane
