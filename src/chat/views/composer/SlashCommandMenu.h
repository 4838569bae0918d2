#pragma once

#include "agents/catalogue/ClaudeSlashCommand.h"

#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace orvane {

namespace kit {
class RowButton;
}

// The list of slash commands shown above the composer's card while the draft is a command
// word. It shows the rows it is given, marks one, and reports hovering and clicking by row
// index. It never takes the focus, so typing goes on in the editor. Names, hints and
// descriptions come from files and are shown as plain text. Main thread only.
class SlashCommandMenu final : public QWidget {
    Q_OBJECT
public:
    explicit SlashCommandMenu(QWidget* parent = nullptr);

    std::function<void(int)> onHighlight = [](int) {};
    std::function<void(int)> onChoose = [](int) {};

    // Rebuilds the rows when the list changed; then marks and centres the selected row.
    void setCommands(const std::vector<ClaudeSlashCommand>& commands, int selection);
    [[nodiscard]] int rowCount() const { return int(m_rows.size()); }
    [[nodiscard]] kit::RowButton* row(int index) const;
    [[nodiscard]] int selection() const { return m_selection; }
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(int index);

    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_rowsLayout;
    std::vector<ClaudeSlashCommand> m_commands;
    std::vector<kit::RowButton*> m_rows;
    int m_selection = -1;
};

} // namespace orvane
