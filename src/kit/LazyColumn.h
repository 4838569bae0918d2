#pragma once

#include "kit/Theme.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace orvane::kit {

// A column of rows, each under a key, inside a scroll area. A row is made only once its place
// comes within reach of the scroll area's visible part, and then kept while its key stays;
// rows not made yet hold their room at the height rows measured so far, so a long list costs
// a number per row until it is scrolled to. The rows are placed by the column itself (no
// layout): a change of one row touches only that row, a new order moves the rows made without
// making them again. A hairline in `rule` runs above every row but the first, and the rows'
// focusable widgets follow one another in the rows' order. Main thread only.
class LazyColumn final : public QWidget {
    Q_OBJECT
public:
    // Makes the row at `index` of the keys given last, a child of `parent`.
    using Maker = std::function<QWidget*(qsizetype index, QWidget* parent)>;

    LazyColumn(Maker maker, ThemeColor rule, QWidget* parent = nullptr);
    ~LazyColumn() override;

    // The rows in order. A key kept keeps its row, moved to its new place, unless it is in
    // `stale`: that row is made again. Rows of keys gone are dropped once the events under way
    // are done (a row's own button may be what caused this).
    void setKeys(const QStringList& keys, const QSet<QString>& stale = {});
    [[nodiscard]] const QStringList& keys() const { return m_keys; }
    [[nodiscard]] qsizetype count() const { return m_keys.size(); }
    // Null while the row is not made.
    [[nodiscard]] QWidget* row(const QString& key) const;
    // The rows made, in the column's order.
    [[nodiscard]] QList<QWidget*> madeRows() const;
    // The place of the row at `index`, made or not, in the column's coordinates.
    [[nodiscard]] QRect place(qsizetype index) const;
    // Makes the row of `key` when it is not made, where it stands, without scrolling; null for
    // a key not in the column.
    QWidget* make(const QString& key);
    // Makes the row of `key` when it is not made, and scrolls the scroll area to it.
    QWidget* scrollTo(const QString& key);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // While one lives, columns given new keys wait to make their rows until it ends, and the
    // layouts above settle once for all of them (a screen of several columns changing at once).
    class Batch final {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // How far beyond the visible part rows are made ahead.
    static constexpr int kReach = 240;
    static constexpr int kFirstGuess = 56;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Slot {
        QPointer<QWidget> row;
        // As last measured at `m_measuredWidth`; -1 before the row was made.
        int height = -1;
    };
    void watchScrollArea();
    [[nodiscard]] int heightOf(QWidget* row) const;
    [[nodiscard]] int guess() const;
    // The tops from the heights; true when the total changed.
    bool reckon();
    // Makes the rows within reach of the view and places every row made.
    void fill();
    void fillSoon();
    void settle();
    // Fills the columns that wait for the layouts to settle, once no batch is open.
    static void fillWaiting();
    void placeRows();
    void orderFocus();
    void dropRow(QWidget* row);

    [[nodiscard]] QScrollArea* area() const;

    Maker m_maker;
    ThemeColor m_rule;
    QStringList m_keys;
    // Where each key stands; built when first asked for after a column was filled from
    // nothing, so a long list given once costs no hash until a key is looked up.
    [[nodiscard]] const QHash<QString, qsizetype>& index() const;
    mutable QHash<QString, qsizetype> m_index;
    mutable bool m_indexed = true;
    std::vector<Slot> m_slots;
    std::vector<int> m_tops;
    int m_total = 0;
    int m_measuredWidth = -1;
    // Held as a plain object and reached through `area()`: while the scroll area is being
    // destroyed its viewport still sends events, and it is no scroll area any more.
    QPointer<QObject> m_area;
    bool m_filling = false;
    bool m_fillPosted = false;
    bool m_focusOrdered = true;
};

} // namespace orvane::kit
