#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;

namespace orvane::platform {
class LoginItem;
}

namespace orvane {

// "Open Orvane when I log in": a checkbox that always shows what the login item reports,
// read when the row is shown and again after every change, and the failure of the last
// change on one line beside it until a change succeeds. The application keeps no setting of
// its own for it. Main thread only.
class OpenAtLoginRow final : public QWidget {
    Q_OBJECT
public:
    explicit OpenAtLoginRow(std::shared_ptr<platform::LoginItem> item, QWidget* parent = nullptr);

    [[nodiscard]] QCheckBox* checkBox() const { return m_box; }
    [[nodiscard]] const std::optional<QString>& problem() const { return m_problem; }
    [[nodiscard]] QLabel* problemLabel() const { return m_problemLabel; }

    void refreshStatus();
    void setOpenAtLogin(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showEnabled(bool on);
    void restyle();
    void layoutProblem();

    std::shared_ptr<platform::LoginItem> m_item;
    QCheckBox* m_box;
    QLabel* m_problemLabel;
    std::optional<QString> m_problem;
};

} // namespace orvane
