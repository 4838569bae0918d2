#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace orvane::kit {
class Switch;
}

namespace orvane {

// One setting inside a block: its title over an optional explanation that wraps to as many
// lines as it needs, and its control at the right edge, level with the title's top. The row
// adds no padding; the caller gives it the padding its block asks for.
class SettingRow final : public QWidget {
    Q_OBJECT
public:
    SettingRow(const QString& title, const std::optional<QString>& help, QWidget* trailing, QWidget* parent = nullptr);

    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    // None without an explanation.
    [[nodiscard]] QLabel* helpLabel() const { return m_help; }
    [[nodiscard]] QWidget* trailing() const { return m_trailing; }
    void setHelp(const QString& help);

    // The one switch of every on/off setting; its only effect is the `toggled` the caller
    // binds, into the live settings or into the draft.
    [[nodiscard]] static kit::Switch* settingSwitch(const QString& name, QWidget* parent = nullptr);

    // The padding a row with its own padding gets: 15 at the sides, 11 above and below.
    [[nodiscard]] static QWidget* padded(QWidget* row, QWidget* parent);

private:
    QLabel* m_title;
    QLabel* m_help = nullptr;
    QWidget* m_trailing;
};

} // namespace orvane
