#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

namespace orvane {
class ChatModel;
class SidebarModel;
}

namespace orvane::kit {
class RowButton;
}

namespace orvane::app {

class ShellLabel;

// A product's icon at a size: the thumbnail of its chosen file, clipped to a rounded
// square, else the folder symbol (accent while the product is shown). Asks the cache for
// the thumbnail when shown and whenever the chosen path changes.
class ProductIconTile final : public QWidget {
    Q_OBJECT
public:
    ProductIconTile(SidebarModel& model, const QUuid& productID, int size, QWidget* parent = nullptr);
    void setSelected(bool selected);
    // Reads the product's icon path again (the product changed).
    void sync();
    [[nodiscard]] bool showsThumbnail() const;
    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarModel& m_sidebar;
    ChatModel& m_model;
    QUuid m_productID;
    int m_size;
    bool m_selected = false;
    std::optional<QString> m_path;
};

// One candidate in the picker: the file's thumbnail on a plate, the chosen one with an
// accent border.
class IconCandidateTile final : public QAbstractButton {
    Q_OBJECT
public:
    IconCandidateTile(SidebarModel& model, QString path, int tile, QWidget* parent = nullptr);
    [[nodiscard]] const QString& path() const { return m_path; }
    void setChosen(bool chosen);
    [[nodiscard]] bool isChosen() const { return m_chosen; }
    [[nodiscard]] QSize sizeHint() const override { return {m_tile, m_tile}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarModel& m_sidebar;
    QString m_path;
    int m_tile;
    bool m_chosen = false;
};

// The popup grid of icon candidates from the product's folders, rescanned each time it
// opens, with "No icon" while the product has one. Choosing keeps it open.
class ProductIconPicker final : public QWidget {
    Q_OBJECT
public:
    ProductIconPicker(SidebarModel& model, const QUuid& productID, int tile = 34, int columns = 5, QWidget* parent = nullptr);

    [[nodiscard]] static int widthFor(int tile, int columns) { return (columns - 1) * 8 + columns * tile + 24; }
    [[nodiscard]] const std::optional<QStringList>& found() const { return m_found; }
    [[nodiscard]] QList<IconCandidateTile*> tiles() const;
    [[nodiscard]] kit::RowButton* noIconButton() const { return m_noIcon; }
    [[nodiscard]] QString bodyText() const;

    // Places the popup at the trailing edge of a widget and shows it.
    void popUpBeside(QWidget* anchor);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    SidebarModel& m_sidebar;
    ChatModel& m_model;
    QUuid m_productID;
    int m_tile;
    int m_columns;
    std::optional<QStringList> m_found;
    ShellLabel* m_heading = nullptr;
    QWidget* m_scanning = nullptr;
    ShellLabel* m_nothing = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QWidget* m_rule = nullptr;
    kit::RowButton* m_noIcon = nullptr;
    QHash<QString, IconCandidateTile*> m_tiles;
};

} // namespace orvane::app
