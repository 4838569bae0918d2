#pragma once

#include "model/product/ProductSheetMode.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace orvane {

class AddProductForm;
class AddProductNeighbours;
class ChatModel;

namespace kit {
class IconButton;
class OrvaneButton;
} // namespace kit

// Where the sheet's "Choose folders…" gets its folders from.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen folders in order; empty when the user cancels.
    [[nodiscard]] virtual QStringList chooseFolders(QWidget* parent) = 0;
};

namespace sheetparts {
class AddProductDropZone;
class AddProductDraftRow;
} // namespace sheetparts

// The add product sheet: a new product from folders, or folders added to a product. The
// content of the shell's sheet; it closes the dialog it sits in (or hides itself) when it
// is done. Main thread only.
class AddProductSheet final : public QWidget {
    Q_OBJECT
public:
    AddProductSheet(ChatModel& model, std::unique_ptr<AddProductNeighbours> neighbours, ProductSheetMode mode,
                    std::unique_ptr<FolderChooser> chooser, QWidget* parent = nullptr);
    ~AddProductSheet() override;

    // The shell's maker: the key of the presented mode, the application's neighbours.
    [[nodiscard]] static QWidget* make(ChatModel& model, const QString& key, QWidget* parent);

    [[nodiscard]] AddProductForm& form() const { return *m_form; }
    // What a drop hands over; the test drive hands folders in the same way.
    void takeDroppedUrls(const QList<QUrl>& urls);
    void chooseFolders();
    // The commit button's action; nothing while it is disabled.
    void add();

    static constexpr int kWidth = 520;
    static constexpr int kHeight = 560;

signals:
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void syncDrafts();
    void syncQuestions();
    void close();

    std::unique_ptr<AddProductNeighbours> m_neighbours;
    std::unique_ptr<FolderChooser> m_chooser;
    AddProductForm* m_form;
    QLabel* m_title = nullptr;
    kit::IconButton* m_close = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_brief = nullptr;
    QWidget* m_draftList = nullptr;
    QVBoxLayout* m_draftRows = nullptr;
    QHash<QUuid, sheetparts::AddProductDraftRow*> m_rowsByID;
    sheetparts::AddProductDropZone* m_dropZone = nullptr;
    QWidget* m_scanningRow = nullptr;
    // The folders of belongings that wait for the user's word, by question.
    QVBoxLayout* m_questionRows = nullptr;
    QHash<QUuid, QWidget*> m_questionsByID;
    QVBoxLayout* m_expansionNotes = nullptr;
    int m_shownExpansions = 0;
    QVBoxLayout* m_leftOutNotes = nullptr;
    int m_shownNotes = 0;
    QLabel* m_refusal = nullptr;
    kit::OrvaneButton* m_cancel = nullptr;
    kit::OrvaneButton* m_commit = nullptr;
    bool m_focused = false;
    bool m_closing = false;
};

} // namespace orvane
