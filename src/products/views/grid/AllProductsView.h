#pragma once

#include "kit/Theme.h"
#include "products/grid/ProductGrid.h"
#include "products/grid/ProductGridCards.h"

#include <QAbstractButton>
#include <QFont>
#include <QHash>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QVariantAnimation;

namespace orvane::kit {
class KeyboardFocus;
}

namespace orvane {

class ChatModel;

// What the screen asks of the shell: the sheets and the question it only requests, and the
// file manager. Main thread.
class AllProductsActions {
public:
    virtual ~AllProductsActions() = default;
    virtual void addProduct() = 0;
    virtual void rename(const QUuid& productID) = 0;
    virtual void remove(const QUuid& productID) = 0;
    // Shows the folder selected in the file manager.
    virtual void reveal(const QString& path) = 0;
    // Whether the shell can show that sheet: an opener of a missing one hides.
    [[nodiscard]] virtual bool canAdd() const = 0;
    [[nodiscard]] virtual bool canRename() const = 0;
    [[nodiscard]] virtual bool canRemove() const = 0;
};

namespace productgrid {

class CardPart;

// The 0.15 s fade between a cell's resting and hovering colours; `amount` runs from 0 to 1.
class HoverFade final : public QObject {
    Q_OBJECT
public:
    explicit HoverFade(QWidget* cell);
    void setHovering(bool hovering);
    [[nodiscard]] bool hovering() const { return m_hovering; }
    [[nodiscard]] qreal amount() const { return m_amount; }

private:
    QWidget* m_cell;
    QVariantAnimation* m_animation;
    bool m_hovering = false;
    qreal m_amount = 0;
};

// A wrapped plain text of at most three lines, 3 apart; what does not fit ends the third
// line in an ellipsis.
class BodyText final : public QWidget {
    Q_OBJECT
public:
    explicit BodyText(QWidget* parent = nullptr);
    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text; }
    // The lines drawn at that width, each as shown.
    [[nodiscard]] QStringList lines(int width) const;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, heightForWidth(width())}; }

    static constexpr int kMaximumLines = 3;
    static constexpr int kTopGap = 13;
    static constexpr int kLineGap = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    // The lines last laid out and their width: the layout, measures and drawing ask alike.
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
};

// One product as a card: monogram, name, status line, pin mark, body text and counts; a
// click opens the product, the context menu pins, renames, reveals and removes.
class ProductCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProductCard(QWidget* parent = nullptr);

    void setCard(const ProductGrid::Card& card);
    [[nodiscard]] const ProductGrid::Card& card() const { return m_card; }
    [[nodiscard]] bool hovering() const { return m_hover->hovering(); }
    [[nodiscard]] const HoverFade& hover() const { return *m_hover; }
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString bodyText() const;
    [[nodiscard]] QString countsText() const;
    [[nodiscard]] bool pinMarkShown() const;
    [[nodiscard]] bool dotShown() const;
    [[nodiscard]] QColor dotColor() const;
    // Where a part the card draws lies in it.
    enum class Part { Name, Status, Counts };
    [[nodiscard]] QRect partRect(Part part) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

    static constexpr int kMinimumHeight = 128;

signals:
    void menuRequested(const QUuid& productID, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void restyle();

    ProductGrid::Card m_card;
    HoverFade* m_hover;
    kit::KeyboardFocus* m_focus;
    QFont m_nameFont;
    QFont m_statusFont;
    QFont m_countsFont;
    QString m_statusText;
    QString m_resourcesText;
    QString m_finishedText;
    std::optional<kit::ThemeColor> m_dotColour;
    // The parts the card draws, owned by its layout.
    CardPart* m_monogram;
    CardPart* m_name;
    CardPart* m_dot;
    CardPart* m_status;
    CardPart* m_pin;
    CardPart* m_rule;
    BodyText* m_body;
    CardPart* m_resources;
    CardPart* m_finished;
};

// The last cell: a dashed outline around "+" and "Add a product".
class AddCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddCard(QWidget* parent = nullptr);
    [[nodiscard]] bool hovering() const { return m_hover->hovering(); }
    [[nodiscard]] const HoverFade& hover() const { return *m_hover; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HoverFade* m_hover;
    kit::KeyboardFocus* m_focus;
};

// Lays its cells out in as many columns of at least the minimum width as fit.
class GridBody final : public QWidget {
    Q_OBJECT
public:
    explicit GridBody(QWidget* parent = nullptr);
    // Cells before `unchangedBefore` that were there before keep their place and height: only
    // the rows from the first other cell on are laid out again. The grid keeps room for
    // `toCome` more cells at a card's least height, so the scroll bar a long grid needs is
    // there from its first turn and the cards shown then are not moved for it.
    void setCells(const QList<QWidget*>& cells, qsizetype unchangedBefore = 0, qsizetype toCome = 0);
    [[nodiscard]] const QList<QWidget*>& cells() const { return m_cells; }
    // The parent for cells made before the next setCells: a holder shown once they are placed
    // in it. Each widget shown into a visible parent has the toolkit ask the display server
    // where the pointer is, and a busy server answers late: the cells of a turn are one
    // showing. A holder spans its cells' bounds, masked to the cells themselves, so it hides
    // no other cell from the pointer; it goes with its last cell.
    [[nodiscard]] QWidget* parentForNewCells();
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(qsizetype from = 0);
    // Each cell at its rectangle in the grid (by position in m_cells), its holder around it.
    void placeCells(const QList<QRect>& rects);
    // The height of the cells to come below those placed, at `columns` a row.
    [[nodiscard]] int roomToCome(int columns) const;

    QList<QWidget*> m_cells;
    QList<QWidget*> m_holders;
    // The holder of cells made since the last placing, not shown yet.
    QWidget* m_newCells = nullptr;
    qsizetype m_toCome = 0;
    // The width the cells were last placed at, the tops of their rows and the height in all.
    int m_placedWidth = -1;
    QList<int> m_rowTops;
    int m_placedHeight = 0;
};

} // namespace productgrid

// The all-products screen: a header, then either the invitation to add a first product or
// the grid of product cards followed by the add card. It owns no data: it reads the stores
// and the model on every change and writes only the requests the shell presents.
class AllProductsView final : public QWidget {
    Q_OBJECT
    // Cards (or their facts) of the last refresh are still to be made on the next turns.
    Q_PROPERTY(bool building READ building NOTIFY buildingChanged)
public:
    AllProductsView(ChatModel& model, std::unique_ptr<ProductGridReadings> readings,
                    std::unique_ptr<AllProductsActions> actions, QWidget* parent = nullptr);
    ~AllProductsView() override;

    // Brings the cards up to date; the stores' and the model's changes call it. Only the
    // cards whose product's work changed are made again, and only those changed are set.
    void refresh();
    // One refresh on the next turn of the event loop.
    void queueRefresh();
    // Opens the product: its ordinary chat, then its route.
    void open(const QUuid& productID);
    // The card's menu as its opening fills it.
    void fillMenu(QMenu* menu, const QUuid& productID);

    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    [[nodiscard]] QWidget* invitation() const { return m_invitation; }
    [[nodiscard]] QAbstractButton* addFirstButton() const { return m_addFirst; }
    [[nodiscard]] productgrid::GridBody* grid() const { return m_grid; }
    [[nodiscard]] productgrid::ProductCard* card(const QUuid& productID) const { return m_cards.value(productID); }
    // The cards in the order shown.
    [[nodiscard]] QList<productgrid::ProductCard*> cards() const;
    [[nodiscard]] productgrid::AddCard* addCard() const { return m_addCard; }
    [[nodiscard]] bool building() const { return m_buildingShown; }

    // How many new cards the first refresh builds: the top rows of a screen, as building and
    // drawing more holds the first frame; after it, each turn of the event loop builds
    // kCardsBuiltATurn more.
    static constexpr int kCardsBuiltFirst = 12;
    static constexpr int kCardsBuiltATurn = 6;

signals:
    void buildingChanged(bool building);

private:
    void refreshCards();

    ChatModel& m_model;
    std::unique_ptr<ProductGridReadings> m_readings;
    std::unique_ptr<ProductGridCards> m_faces;
    std::unique_ptr<AllProductsActions> m_actions;
    QScrollArea* m_scroll;
    QLabel* m_title;
    QLabel* m_subtitle;
    QWidget* m_invitation;
    QAbstractButton* m_addFirst;
    productgrid::GridBody* m_grid;
    productgrid::AddCard* m_addCard;
    QHash<QUuid, productgrid::ProductCard*> m_cards;
    // Whether the add card was offered at the last refresh; none before the first.
    std::optional<bool> m_offeredAdd;
    // Cards of the last refresh are still to be built, on the next turn of the event loop.
    bool m_building = false;
    // What `building` last told.
    bool m_buildingShown = false;
    // A timer, not a posted call: the window's drawing and the other timers get their turn
    // between two refreshes.
    QTimer m_nextTurn;
};

} // namespace orvane
