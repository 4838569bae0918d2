#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

// A button on an in-window notice. Its text is already in the user's language.
struct ToastAction {
    QUuid id = QUuid::createUuid();
    QString title;
    bool primary = false;
    // False: the card goes once the action ran.
    bool keepsCard = false;
    // Runs on the main thread when the button is pressed.
    std::function<void()> perform;
};

// One in-window notice. Texts arrive already in the user's language.
struct ToastMessage {
    enum class Kind { Success, Error, Info };

    QUuid id = QUuid::createUuid();
    std::optional<QString> title;
    QString text;
    Kind kind = Kind::Info;
    // Merge and withdrawal key; most notices have none.
    std::optional<QString> key;
    std::optional<QString> detail;
    QList<ToastAction> actions;
    bool inProgress = false;
    int count = 1;

    // The given key, else "kind|title|text".
    [[nodiscard]] QString mergeKey() const;

    // The list after posting: a notice with the same merge key is replaced in place of
    // identity (its id lives on) and moves to the newest place; repeats of the same words
    // count up; at most four stay, errors outliving the rest.
    [[nodiscard]] static QList<ToastMessage> merged(QList<ToastMessage> list, ToastMessage toast);

    static constexpr qsizetype kLimit = 4;

    // Whether the list changed: the key, and what an action does, are not compared.
    bool operator==(const ToastMessage& other) const;
};

[[nodiscard]] QString kindName(ToastMessage::Kind kind);

} // namespace orvane
