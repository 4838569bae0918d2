#pragma once

#include "pipelines/library/NamingRequest.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QDialog;

namespace orvane::kit {
class OrvaneButton;
}

namespace orvane {

// Asks the name of a pipeline about to be made or copied and, for a new one, what it should
// do. It does no work and never closes itself: whoever shows it ends the showing in its own
// answer to `done` or `cancelled`. Main thread only.
class PipelineNameSheet final : public QWidget {
    Q_OBJECT
public:
    explicit PipelineNameSheet(NamingRequest request, QWidget* parent = nullptr);

    [[nodiscard]] const NamingRequest& request() const { return m_request; }
    [[nodiscard]] QLineEdit* nameField() const { return m_name; }
    // None for a copy.
    [[nodiscard]] QPlainTextEdit* wishField() const { return m_wish; }
    [[nodiscard]] kit::OrvaneButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] kit::OrvaneButton* cancelButton() const { return m_cancel; }

    // Hands the trimmed name and wish to `done`; nothing while the name is blank.
    void submit();

    static constexpr int kWidth = 400;

signals:
    void done(const QString& name, const QString& wish);
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void syncTexts();
    void syncButton();
    void restyle();

    NamingRequest m_request;
    QLabel* m_title = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_wishLabel = nullptr;
    QPlainTextEdit* m_wish = nullptr;
    QLabel* m_hint = nullptr;
    kit::OrvaneButton* m_cancel = nullptr;
    kit::OrvaneButton* m_confirm = nullptr;
};

// Shows the sheet for `request` as a window-modal sheet over `window`, deleted when it closes.
// Escape and the window's own closing count as Cancel.
[[nodiscard]] QDialog* presentNameSheet(QWidget* window, const NamingRequest& request);

} // namespace orvane
