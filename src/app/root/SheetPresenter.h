#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orvane::app {

// A window-modal sheet shown while a model value is present. A new value rebuilds the
// content inside the open sheet; a value cleared from elsewhere closes it; any dismissal
// by the user (Escape, the window's close button, the content's own reject) clears the
// value. Main thread only.
class SheetPresenter final : public QObject {
    Q_OBJECT
public:
    struct Binding {
        // The identity of the value to present; none while no sheet is wanted.
        std::function<std::optional<QString>()> key;
        // The content for a value.
        std::function<QWidget*(const QString& key, QWidget* parent)> content;
        // Clears the model value after a dismissal.
        std::function<void()> clear;
    };

    SheetPresenter(QWidget* window, QString name, Binding binding, QObject* parent = nullptr);
    ~SheetPresenter() override;

    // Brings the sheet in line with the value; connect it to the value's change signals.
    void sync();

    [[nodiscard]] QDialog* dialog() const { return m_dialog; }
    [[nodiscard]] QWidget* content() const { return m_content; }
    [[nodiscard]] std::optional<QString> shownKey() const { return m_shownKey; }

    static constexpr int kMinimumWidth = 440;
    static constexpr int kMinimumHeight = 240;

private:
    void dismissed();

    QPointer<QWidget> m_window;
    QString m_name;
    Binding m_binding;
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_content;
    std::optional<QString> m_shownKey;
    bool m_closingForValue = false;
};

} // namespace orvane::app
