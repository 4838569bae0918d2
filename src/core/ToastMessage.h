#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// A button on an in-window notice. Actions compare by their label only: what they run is
// not a value.
struct ToastAction {
    QString label;
    std::function<void()> run;

    bool operator==(const ToastAction& other) const { return label == other.label; }
};

// One in-window notice.
struct ToastMessage {
    enum class Kind { Success, Error, Info };

    QUuid id = QUuid::createUuid();
    std::optional<QString> title;
    QString text;
    Kind kind = Kind::Info;
    std::optional<QString> key; // merge key: a later notice with the same key replaces this one
    std::optional<QString> detail;
    QList<ToastAction> actions;
    bool inProgress = false;
    int count = 1;
    QDateTime postedAt = QDateTime::currentDateTimeUtc();

    // Same merge key, or without keys the same kind, title and text.
    [[nodiscard]] bool mergesWith(const ToastMessage& other) const
    {
        if (key || other.key)
            return key == other.key;
        return kind == other.kind && title == other.title && text == other.text;
    }

    bool operator==(const ToastMessage&) const = default;
};

} // namespace orvane
