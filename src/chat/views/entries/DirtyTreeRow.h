#pragma once

#include "chat/views/entries/HoldCard.h"
#include "model/work/DirtyTree.h"

#include <QUuid>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvane {

namespace kit {
class OrvaneButton;
}

// The changed files of a tree, one row each: the change's mark and the path. It says nothing
// of files beyond its limit or beyond those listed; its callers do.
class DirtyFileList final : public QWidget {
    Q_OBJECT
public:
    explicit DirtyFileList(QWidget* parent = nullptr);
    // `limit` none shows every listed file.
    void setTree(const DirtyTree& tree, std::optional<int> limit);
    [[nodiscard]] int rowCount() const { return m_rows; }
    // "mark path" per row, top to bottom.
    [[nodiscard]] QStringList rowTexts() const;

private:
    QVBoxLayout* m_layout;
    int m_rows = 0;
};

// What a card under a message says about uncommitted changes, without widgets. Pure.
namespace DirtyTreeCard {
inline constexpr int kCollapsedRows = 5;
struct Counts {
    int rowsShown = 0;
    // The toggle, only while more files are listed than the collapsed list shows.
    bool toggle = false;
    // What the collapsed toggle counts: every change not shown, listed or not.
    qint64 toggleCount = 0;
    // A plain line for the changes the engine did not list (none while the toggle counts them).
    qint64 unlistedLine = 0;
};
// Whether the user unfolded the list.
enum class List { Folded, Open };
[[nodiscard]] Counts counts(const DirtyTree& tree, List list);
} // namespace DirtyTreeCard

// The card under a message held by uncommitted changes (or a repository without a commit):
// what happened, the changed files, and keep, commit or "Not now". The folder is watched
// meanwhile; the card only says so. Updated in place; its fold survives updates.
class DirtyTreeRow final : public HoldCard {
    Q_OBJECT
public:
    DirtyTreeRow(EntryEnvironment environment, const DirtyTreeBlock& block, const QUuid& entryID, const QUuid& chatID,
                 QWidget* parent = nullptr);
    void setBlock(const DirtyTreeBlock& block);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] DirtyFileList* fileList() const { return m_list; }
    [[nodiscard]] QPushButton* toggle() const { return m_toggle; }
    [[nodiscard]] QLabel* restLine() const { return m_rest; }
    [[nodiscard]] kit::OrvaneButton* keepButton() const { return m_keep; }
    [[nodiscard]] kit::OrvaneButton* commitButton() const { return m_commit; }
    [[nodiscard]] kit::OrvaneButton* notNowButton() const { return m_notNow; }
    // Every visible text, top to bottom.
    [[nodiscard]] QStringList texts() const;

private:
    void sync();

    DirtyTreeBlock m_block;
    bool m_expanded = false;
    QLabel* m_title;
    QLabel* m_subtitle;
    DirtyFileList* m_list;
    QPushButton* m_toggle;
    QLabel* m_rest;
    QLabel* m_waiting;
    QLabel* m_problem;
    kit::OrvaneButton* m_keep;
    kit::OrvaneButton* m_commit;
    kit::OrvaneButton* m_notNow;
    QLabel* m_watching;
};

} // namespace orvane
