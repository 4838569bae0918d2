#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReportManifest.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkState.h"

#include <QObject>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace orvane {

namespace kit {
class IconButton;
} // namespace kit

class VariantTile;

// Tells the gallery that the work item, the backlog or the engine's runs changed.
class VariantGalleryChanges final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// What the variant gallery reads of the application and asks of it. Main thread only.
class VariantGalleryNeighbours {
public:
    virtual ~VariantGalleryNeighbours() = default;

    [[nodiscard]] virtual std::optional<WorkItem> item(const QUuid& itemID) const = 0;
    [[nodiscard]] virtual std::optional<BacklogTask> task(const QUuid& taskID) const = 0;
    // The task's state with its engine instance and whether it waits on the user.
    [[nodiscard]] virtual WorkState taskState(const BacklogTask& task) const = 0;
    // The task's report manifest with content, or none; read off the main thread, answered
    // once on `context`, never once it is gone.
    virtual void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                        std::function<void(std::optional<ReportManifest>)> done) = 0;
    // Opens the task's report in the viewer, or tells that there is none.
    virtual void prepareTaskReport(const BacklogTask& task) = 0;
    virtual void showTaskDetail(const QUuid& taskID) = 0;
    // The gallery is shown no more.
    virtual void closeGallery() = 0;

    [[nodiscard]] virtual VariantGalleryChanges& changes() = 0;
};

// The streams of one work item side by side over the main window: a header with Close (also
// Escape), the item's title and how many of its streams are finished or failed; a note when
// fewer variants were shaped than asked for; and one tile per stream in stored order with its
// number, title, state, a picture from its report and Open and Details. A tile reads its
// report's manifest once each time it comes into view. Main thread.
class VariantGallery final : public QWidget {
    Q_OBJECT
public:
    VariantGallery(VariantGalleryNeighbours& neighbours, QUuid itemID, QWidget* parent = nullptr);
    ~VariantGallery() override;

    static constexpr int kTileMinWidth = 280;
    static constexpr int kSpacing = 14;
    static constexpr int kMargin = 24;

    // The label and the dot's colour name of a tile's state line; no task reads as planned.
    struct StateLine {
        QString label; // in the interface language
        const char* dot; // "muted", "green", "amber" or "red"
    };
    [[nodiscard]] static StateLine stateLine(std::optional<WorkState> state);
    // The placeholder of a tile without a manifest: symbol name, text and colour name.
    struct Placeholder {
        const char* symbol;
        QString text; // in the interface language
        const char* color;
    };
    [[nodiscard]] static Placeholder placeholder(std::optional<WorkState> state);
    // Whether a tile offers Open, and whether in the primary role.
    [[nodiscard]] static bool offersOpen(std::optional<WorkState> state, bool manifestHasContent);
    [[nodiscard]] static int columnsFor(int width);

    [[nodiscard]] const QUuid& itemID() const { return m_itemID; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] QLabel* countLabel() const { return m_count; }
    [[nodiscard]] QLabel* failedLabel() const { return m_failed; }
    [[nodiscard]] QWidget* note() const { return m_note; }
    [[nodiscard]] QLabel* noteLabel() const { return m_noteLabel; }
    [[nodiscard]] kit::IconButton* closeButton() const { return m_close; }
    [[nodiscard]] const std::vector<VariantTile*>& tiles() const { return m_tiles; }
    [[nodiscard]] int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void layTiles();
    void loadVisibleTiles();

    VariantGalleryNeighbours& m_neighbours;
    QUuid m_itemID;
    kit::IconButton* m_close;
    QLabel* m_title;
    QLabel* m_count;
    QLabel* m_failed;
    QWidget* m_note;
    QLabel* m_noteLabel;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    std::vector<VariantTile*> m_tiles;
    int m_columns = 0;
};

// One stream's tile. Main thread.
class VariantTile final : public QWidget {
    Q_OBJECT
public:
    VariantTile(VariantGalleryNeighbours& neighbours, WorkItem::Stream stream, int number, QWidget* parent = nullptr);

    [[nodiscard]] const QUuid& streamID() const { return m_stream.id; }
    [[nodiscard]] int number() const { return m_number; }
    [[nodiscard]] std::optional<WorkState> state() const;
    [[nodiscard]] const std::optional<ReportManifest>& manifest() const { return m_manifest; }
    [[nodiscard]] bool hovering() const { return m_hover > 0.5; }
    [[nodiscard]] QLabel* stateLabel() const { return m_stateLabel; }
    [[nodiscard]] QLabel* pictureLabel() const { return m_pictureText; }
    [[nodiscard]] const QString& pictureSymbol() const { return m_symbol; }
    [[nodiscard]] QWidget* openButton() const;
    [[nodiscard]] QWidget* detailsButton() const;
    [[nodiscard]] QWidget* actionRow() const { return m_actions; }
    // How many times the manifest was asked for.
    [[nodiscard]] int manifestLoads() const { return m_loads; }

    void setStream(WorkItem::Stream stream, int number);
    // Reads the manifest when it has not been read while the tile is in view.
    void loadManifestOnce();
    // Out of view: it is read again the next time the tile comes into view.
    void leftView() { m_loaded = false; }
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void animateHover(bool on);

    VariantGalleryNeighbours& m_neighbours;
    WorkItem::Stream m_stream;
    int m_number;
    std::optional<ReportManifest> m_manifest;
    bool m_loaded = false;
    int m_loads = 0;
    // A load for an earlier stream id that lands late is dropped.
    int m_loadGeneration = 0;
    qreal m_hover = 0;
    QString m_symbol;
    QWidget* m_picture;
    QLabel* m_pictureText;
    QLabel* m_numberLabel;
    QLabel* m_titleLabel;
    QWidget* m_dot;
    QLabel* m_stateLabel;
    QWidget* m_actions;
    QWidget* m_open;
    QWidget* m_details;
};

} // namespace orvane
