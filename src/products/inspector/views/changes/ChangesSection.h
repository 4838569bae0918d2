#pragma once

#include "products/inspector/changes/ChangeList.h"
#include "products/inspector/views/InspectorSections.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvane {

class DiffView;

namespace kit {
class CounterBadge;
class IconButton;
class RowButton;
class Spinner;
} // namespace kit

// One changed file: its kind's mark, name and folder, and its line counts or its kind.
class ChangeRow final : public QWidget {
    Q_OBJECT
public:
    explicit ChangeRow(const ChatFileChange& change, QWidget* parent = nullptr);

    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString folderText() const;
    // The texts at the row's end, left to right ("+3", "−1", or the kind's label).
    [[nodiscard]] QStringList trailingTexts() const { return m_trailing; }

private:
    QLabel* m_name;
    QLabel* m_folder;
    QStringList m_trailing;
};

// "Changes": the changed files of each project folder, 20 at most per folder, each opening its
// diff; a header names each folder when more than one has changes.
class ChangesSection final : public QWidget {
    Q_OBJECT
public:
    ChangesSection(const InspectorSectionContext& context, QWidget* parent = nullptr);

    [[nodiscard]] kit::CounterBadge* badge() const { return m_badge; }
    // The row buttons, top to bottom, each holding a ChangeRow.
    [[nodiscard]] std::vector<kit::RowButton*> rowButtons() const;
    // The project headers' names, the "more files" lines, in order.
    [[nodiscard]] QStringList headerNames() const;
    [[nodiscard]] QStringList moreLines() const;
    // How many rules separate blocks (the strong ones) in the list.
    [[nodiscard]] int blockRules() const;

private:
    void sync(bool force = false);

    ProductInspector& m_inspector;
    kit::CounterBadge* m_badge;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    std::vector<ChangeList::Block> m_shown;
    bool m_built = false;
};

// The selected file's diff in place of the sections: back, open in an editor, show in the file
// manager; the kind and counts, the full path, and the diff or why there is none.
class DiffViewer final : public QWidget {
    Q_OBJECT
public:
    DiffViewer(const InspectorSectionContext& context, QWidget* parent = nullptr);

    [[nodiscard]] QAbstractButton* backButton() const { return m_back; }
    [[nodiscard]] kit::IconButton* openButton() const { return m_open; }
    [[nodiscard]] kit::IconButton* revealButton() const { return m_reveal; }
    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString pathText() const;
    [[nodiscard]] QString projectText() const;
    [[nodiscard]] QStringList countTexts() const { return m_counts; }
    [[nodiscard]] QString pillText() const;
    // Exactly one of these shows while a file is selected.
    [[nodiscard]] QWidget* loadingRow() const { return m_loading; }
    [[nodiscard]] DiffView* diffView() const { return m_diff; }
    [[nodiscard]] QLabel* noDiffLabel() const { return m_noDiff; }
    // Under a diff that is not whole.
    [[nodiscard]] QLabel* cutLabel() const { return m_cut; }

private:
    void syncSelection();
    void syncDiff();
    [[nodiscard]] QString selectedFile() const;

    ProductInspector& m_inspector;
    InspectorViewNeighbours& m_neighbours;
    QAbstractButton* m_back;
    QLabel* m_title;
    kit::IconButton* m_open;
    kit::IconButton* m_reveal;
    QWidget* m_pillRow;
    QVBoxLayout* m_body;
    QLabel* m_path;
    QWidget* m_loading;
    kit::Spinner* m_spinner;
    QLabel* m_noDiff;
    QLabel* m_cut;
    DiffView* m_diff = nullptr;
    QLabel* m_project;
    QStringList m_counts;
    QLabel* m_pill = nullptr;
};

} // namespace orvane
