#pragma once

#include "app/PaletteSearch.h"
#include "app/palette/PaletteMoves.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvane {
class ChatModel;
}

namespace orvane::kit {
class RowButton;
}

namespace orvane::app {

class ShellLabel;
class ShellState;

// The quick-search palette: a 560 px panel hanging 120 px from the top of the window, with
// a search field and up to 20 results. The field keeps the keys (arrows, Escape, Return);
// the results are computed afresh for each query and each store change, never stored; the
// words of a chat's entries are kept until a change of that chat's entries.
// Clicks outside the panel fall through to the dim layer under it, which closes it.
// Created each time the palette is shown. Main thread only.
class CommandPalette final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kTop = 120;
    static constexpr int kMaxListHeight = 340;

    CommandPalette(ChatModel& model, ShellState& shell, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* field() const { return m_field; }
    [[nodiscard]] int selection() const { return m_selection; }
    [[nodiscard]] const QList<SearchResult>& shown() const { return m_shown; }
    [[nodiscard]] QList<kit::RowButton*> rows() const { return m_rows; }
    [[nodiscard]] QWidget* panel() const { return m_panel; }
    [[nodiscard]] ShellLabel* nothingMatches() const { return m_nothing; }
    [[nodiscard]] const PaletteChatWords& chatWords() const { return m_words; }

    // The palette's own operations.
    void close();
    void submit();
    void open(const SearchResult& result);

    // Registers the palette as the window's palette overlay.
    static void registerOverlay();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QList<SearchResult> results() const;
    void rebuild();
    void setSelection(int selection);
    kit::RowButton* makeRow(const SearchResult& result);

    ChatModel& m_model;
    ShellState& m_shell;
    QWidget* m_panel = nullptr;
    QLineEdit* m_field = nullptr;
    QWidget* m_rule = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    ShellLabel* m_nothing = nullptr;
    QList<SearchResult> m_shown;
    QList<kit::RowButton*> m_rows;
    int m_selection = 0;
    mutable PaletteChatWords m_words;
};

} // namespace orvane::app
