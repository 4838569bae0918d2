#pragma once

#include "core/TaskInstanceIndex.h"
#include "model/product/Product.h"
#include "model/work/WorkState.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class ChatModel;
class ProductStatusNeighbours;

// What the all-products grid reads about the products; every answer is read afresh.
// Main thread.
class ProductGridReadings {
public:
    // A folder the card's menu can show in the file manager.
    struct Reveal {
        QString name;
        QString path;
        bool operator==(const Reveal&) const = default;
    };

    virtual ~ProductGridReadings() = default;
    // Pinned first, then the others, each group in stored order.
    [[nodiscard]] virtual std::vector<Product> orderedProducts() const = 0;
    // Open tasks waiting for review.
    [[nodiscard]] virtual qint64 reviewCount(const Product& product) const = 0;
    // The most urgent state of the product's work; none without any.
    [[nodiscard]] virtual std::optional<WorkState> status(const Product& product) const = 0;
    // Tasks approved, merged or closed.
    [[nodiscard]] virtual qint64 finishedCount(const Product& product) const = 0;
    // The resources with a registered project folder, in resource order.
    [[nodiscard]] virtual std::vector<Reveal> revealable(const Product& product) const = 0;
    // A refresh reads many products at one moment of the model: between these two calls,
    // what their readings share may be read once. Nothing changes the model in between.
    virtual void beginReading() const {}
    virtual void endReading() const {}
};

// The readings over the running model; the state is the product's status (ProductStatus over
// `neighbours`, its defaults when null), or what a given rule says (none for an empty one).
class ModelGridReadings final : public ProductGridReadings {
public:
    using StatusRule = std::function<std::optional<WorkState>(const ChatModel&, const Product&)>;
    ModelGridReadings(const ChatModel& model, StatusRule status);
    [[nodiscard]] static std::unique_ptr<ModelGridReadings> withProductStatus(
        const ChatModel& model, std::shared_ptr<const ProductStatusNeighbours> neighbours = nullptr);

    [[nodiscard]] std::vector<Product> orderedProducts() const override;
    [[nodiscard]] qint64 reviewCount(const Product& product) const override;
    [[nodiscard]] std::optional<WorkState> status(const Product& product) const override;
    [[nodiscard]] qint64 finishedCount(const Product& product) const override;
    [[nodiscard]] std::vector<Reveal> revealable(const Product& product) const override;
    void beginReading() const override { m_reading = true; }
    void endReading() const override;

private:
    const ChatModel& m_model;
    StatusRule m_status;
    // For the product's status: its neighbours, and while reading, the tasks' instances
    // looked up once (made at the first status asked).
    bool m_productStatus = false;
    std::shared_ptr<const ProductStatusNeighbours> m_neighbours;
    mutable bool m_reading = false;
    mutable std::optional<TaskInstanceIndex> m_instances;
};

// The grid's rules: what each card shows, what its menu offers, how many columns fit.
// Nothing is kept; the view asks again on every change of what it reads.
class ProductGrid final {
public:
    enum class Dot { None, Grey, Green, Amber, Red, Accent };
    // The words of the status line; `ReadyToRead` carries the review count.
    enum class Words { ReadyToRead, Planned, Running, NeedsAnswer, ReportReady, Paused, Done, PartlyDone, Stopped, NeedsALook, Idle };

    struct StatusLine {
        Dot dot = Dot::None;
        Words words = Words::Idle;
        qint64 count = 0;
        bool operator==(const StatusLine&) const = default;
    };

    struct Card {
        QUuid id;
        QString initials;
        QString name;
        bool pinned = false;
        StatusLine status;
        // The summary, else the brief; none when both are empty.
        std::optional<QString> body;
        qint64 resources = 0;
        qint64 finished = 0;
        bool operator==(const Card&) const = default;
    };

    struct MenuEntry {
        enum class Kind { Pin, Unpin, Rename, Divider, Reveal, Remove };
        Kind kind = Kind::Divider;
        // The folder's name and path of a reveal entry.
        QString name;
        QString path;
        bool operator==(const MenuEntry&) const = default;
    };

    // Which sheets the shell can show; an entry whose sheet is missing is left out.
    struct Sheets {
        bool rename = true;
        bool remove = true;
    };

    [[nodiscard]] static StatusLine statusLine(qint64 reviewCount, std::optional<WorkState> state);
    [[nodiscard]] static std::optional<QString> body(const Product& product);
    // What the product itself says: all but the status line and the finished count.
    [[nodiscard]] static Card productSide(const Product& product);
    [[nodiscard]] static Card card(const Product& product, const ProductGridReadings& readings);
    [[nodiscard]] static std::vector<Card> cards(const ProductGridReadings& readings);
    // No divider leads, trails or follows another.
    [[nodiscard]] static std::vector<MenuEntry> menu(const Product& product, const ProductGridReadings& readings, Sheets sheets);

    static constexpr int kMinimumColumn = 260;
    static constexpr int kSpacing = 12;
    static constexpr int kMaximumWidth = 900;
    static constexpr int kSideMargin = 30;
    // The content's width in a viewport of that width: the margins off, at most the maximum.
    [[nodiscard]] static int contentWidth(int viewportWidth);
    // As many columns of at least the minimum width as fit with their gaps; at least one.
    [[nodiscard]] static int columns(int contentWidth);
    [[nodiscard]] static int columnWidth(int contentWidth);
};

} // namespace orvane
