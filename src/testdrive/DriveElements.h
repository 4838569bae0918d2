#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>

class QObject;
class QWidget;

namespace orvane {

class TestDrive;

// The application's own windows as assistive technology reads them, for the probes that find
// an element by what it says: the labels, roles and places of the accessible elements, and
// the press and enter probes that act on one. Main thread only.
class DriveElements final {
public:
    struct Element {
        QPointer<QWidget> window;
        QPointer<QObject> object;
        // The name and the placeholder, the non-empty ones joined by " | ".
        QString label;
        // The role in the names scripts already use ("AXButton", "AXTextField"); empty for
        // roles without one.
        QString role;
        // In screen coordinates; empty when the element gives none.
        QRect frame;
    };

    // Every labelled element of the main window, then of its other shown windows, in walk order.
    [[nodiscard]] static QList<Element> accessibleElements();
    // The first element whose label is "label" ("exact") or begins with it, among those of
    // "role" when given.
    [[nodiscard]] static std::optional<Element> findElement(const QJsonObject& action);
    [[nodiscard]] static QString roleName(int role, bool multiLine);

    // A mouse press and release at the element's centre.
    static void press(TestDrive& drive, const QJsonObject& action);
    // The keyboard to the element, and the text typed at its selection.
    static void enter(TestDrive& drive, const QJsonObject& action);
};

} // namespace orvane
