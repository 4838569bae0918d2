#pragma once

#include "pipelines/library/PipelineLibraryState.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace orvane::kit {
class LazyColumn;
class OrvaneButton;
class Spinner;
}

namespace orvane {

class PipelineLibraryNeighbours;
class PipelineLibraryScreenServices;
class PipelineNameSheet;

// The library of pipelines: the user's own and the built-in ones, with making, copying,
// importing, sharing and deleting them and choosing the one new chats get. It shows the
// model's rows as they are; `refresh` redraws them after the model or the stores changed.
// Main thread only.
class PipelineLibraryScreen final : public QWidget {
    Q_OBJECT
public:
    PipelineLibraryScreen(std::unique_ptr<PipelineLibraryNeighbours> neighbours,
                          std::unique_ptr<PipelineLibraryScreenServices> services, QWidget* parent = nullptr);
    ~PipelineLibraryScreen() override;

    [[nodiscard]] PipelineLibraryState& state() const { return *m_state; }
    // Draws the lists, the header and the failure line anew.
    void refresh();

    // The parts tests reach.
    [[nodiscard]] kit::OrvaneButton* newButton() const { return m_new; }
    [[nodiscard]] kit::OrvaneButton* importButton() const { return m_import; }
    [[nodiscard]] QLabel* failureLine() const { return m_failure; }
    // "Could not read the library.", shown while the engine's last listing failed.
    [[nodiscard]] QLabel* unreadLine() const { return m_unread; }
    [[nodiscard]] kit::Spinner* loadingMark() const { return m_spinner; }
    // The row of a pipeline, none when not shown or not made yet: rows are made as they come
    // near the visible part of the list.
    [[nodiscard]] QWidget* row(const QString& pipelineID) const;
    // The ids in the order shown, in "Yours" or in "Built in", made or not.
    [[nodiscard]] QStringList shownIDs(bool own) const;
    [[nodiscard]] kit::LazyColumn* rowColumn(bool own) const;
    [[nodiscard]] QWidget* emptyOwnCard() const { return m_emptyOwn; }
    [[nodiscard]] QMenu* rowMenu(const QString& pipelineID) const;
    [[nodiscard]] PipelineNameSheet* nameSheet() const;
    [[nodiscard]] QMessageBox* deleteQuestion() const { return m_deleteQuestion; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Section;
    void buildHeader(QVBoxLayout* column);
    void syncTexts();
    void syncSheets();
    void syncNameSheet();
    void syncDeleteQuestion();
    void layRows(Section& section, const std::vector<LibraryRow>& rows);
    [[nodiscard]] QWidget* makeRow(const LibraryRow& row, QWidget* parent);
    void closeNameSheet();
    void closeDeleteQuestion();

    std::unique_ptr<PipelineLibraryNeighbours> m_neighbours;
    std::unique_ptr<PipelineLibraryScreenServices> m_services;
    std::unique_ptr<PipelineLibraryState> m_state;

    QLabel* m_title = nullptr;
    kit::Spinner* m_spinner = nullptr;
    kit::OrvaneButton* m_import = nullptr;
    kit::OrvaneButton* m_new = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_unread = nullptr;
    std::unique_ptr<Section> m_own;
    std::unique_ptr<Section> m_builtIn;
    QWidget* m_emptyOwn = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyText = nullptr;

    QPointer<QDialog> m_nameDialog;
    QString m_nameKey;
    QPointer<QMessageBox> m_deleteQuestion;
    bool m_importShown = false;
    bool m_exportShown = false;
};

} // namespace orvane
