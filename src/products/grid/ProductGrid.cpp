/*
 * Works out what the product grid shows: the cards, their menus and the column layout.
 * ModelGridReadings answers from the stores and the snapshot, and ProductGrid's static functions
 * turn those answers into plain values without keeping state. Between beginReading and endReading,
 * the product status of many cards shares one index of task instances; outside such a pair, each
 * status is worked out on its own.
 */
#include "products/grid/ProductGrid.h"

#include "core/ChatModel.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "products/ProductLookups.h"
#include "products/ProductStatus.h"

#include <algorithm>

namespace orvane {

std::unique_ptr<ModelGridReadings> ModelGridReadings::withProductStatus(const ChatModel& model,
                                                                         std::shared_ptr<const ProductStatusNeighbours> neighbours)
{
    // The lambda copies the shared pointer, so the neighbours stay alive with it and moving the
    // parameter into m_neighbours below does no harm. This rule answers when no reading is open.
    auto readings = std::make_unique<ModelGridReadings>(model, [neighbours](const ChatModel& m, const Product& product) {
        return ProductStatus(m, neighbours.get()).productStatus(product);
    });
    // Lets status use the shared index. Readings built with a caller's own rule leave this false,
    // as that rule has no parameter for an index.
    readings->m_productStatus = true;
    readings->m_neighbours = std::move(neighbours);
    return readings;
}

ModelGridReadings::ModelGridReadings(const ChatModel& model, StatusRule status)
    : m_model(model)
    , m_status(std::move(status))
{
}

std::vector<Product> ModelGridReadings::orderedProducts() const { return m_model.products().orderedProducts(); }

qint64 ModelGridReadings::reviewCount(const Product& product) const { return ProductLookups(m_model).reviewCount(product); }

std::optional<WorkState> ModelGridReadings::status(const Product& product) const
{
    if (m_productStatus && m_reading) {
        // Built at the first status asked, so a reading that asks for none doesn't pay for it. The
        // model must not change until endReading drops it.
        if (!m_instances)
            m_instances.emplace(m_model.snapshot(), m_model.backlog().tasks());
        return ProductStatus(m_model, m_neighbours.get(), &*m_instances).productStatus(product);
    }
    return m_status ? m_status(m_model, product) : std::nullopt;
}

void ModelGridReadings::endReading() const
{
    // The index points into the snapshot, which the next change may replace.
    m_reading = false;
    m_instances.reset();
}

qint64 ModelGridReadings::finishedCount(const Product& product) const
{
    // Counted, not made into history rows: those read the chats of every finished task.
    const std::vector<const BacklogTask*> tasks = ProductLookups(m_model).storedTasksOfProduct(product);
    return qint64(std::count_if(tasks.begin(), tasks.end(), [](const BacklogTask* t) { return ProductLookups::isFinished(*t); }));
}

std::vector<ProductGridReadings::Reveal> ModelGridReadings::revealable(const Product& product) const
{
    std::vector<Reveal> list;
    for (const ProductLookups::ResolvedResource& resolved : ProductLookups(m_model).resolvedResources(product))
        if (resolved.project)
            list.push_back({resolved.resource.name, resolved.project->path});
    return list;
}

ProductGrid::StatusLine ProductGrid::statusLine(qint64 reviewCount, std::optional<WorkState> state)
{
    // Work waiting to be read outranks every state.
    if (reviewCount > 0)
        return {Dot::Accent, Words::ReadyToRead, reviewCount};
    if (!state)
        return {Dot::None, Words::Idle, 0};
    switch (*state) {
    case WorkState::Planned: return {Dot::Grey, Words::Planned, 0};
    case WorkState::Running: return {Dot::Green, Words::Running, 0};
    case WorkState::NeedsAnswer: return {Dot::Amber, Words::NeedsAnswer, 0};
    case WorkState::ReportReady: return {Dot::Green, Words::ReportReady, 0};
    case WorkState::Paused: return {Dot::Amber, Words::Paused, 0};
    case WorkState::Done: return {Dot::Grey, Words::Done, 0};
    case WorkState::Partial: return {Dot::Grey, Words::PartlyDone, 0};
    // The two enums don't pair up by name: a Failed state shows the words Stopped in red, while a
    // Stopped state shows NeedsALook in grey.
    case WorkState::Failed: return {Dot::Red, Words::Stopped, 0};
    case WorkState::Stopped: return {Dot::Grey, Words::NeedsALook, 0};
    }
    // The switch has no default; a value outside the listed states falls through to here and shows
    // as idle.
    return {Dot::None, Words::Idle, 0};
}

std::optional<QString> ProductGrid::body(const Product& product)
{
    // Only emptiness counts: a summary of blanks is still the user's text.
    if (!product.summary.isEmpty())
        return product.summary;
    if (!product.brief.isEmpty())
        return product.brief;
    return std::nullopt;
}

// Leaves the status at its default, idle, and the finished count at 0. A caller can fill these
// from an earlier reading without asking for the product's work again.
ProductGrid::Card ProductGrid::productSide(const Product& product)
{
    Card card;
    card.id = product.id;
    card.initials = product.initials();
    card.name = product.name;
    card.pinned = product.pinned;
    card.body = body(product);
    card.resources = qint64(product.resources.size());
    return card;
}

ProductGrid::Card ProductGrid::card(const Product& product, const ProductGridReadings& readings)
{
    Card card = productSide(product);
    card.status = statusLine(readings.reviewCount(product), readings.status(product));
    card.finished = readings.finishedCount(product);
    return card;
}

// Opens no reading itself, so the cards share the instance index only if the caller has called
// beginReading.
std::vector<ProductGrid::Card> ProductGrid::cards(const ProductGridReadings& readings)
{
    std::vector<Card> list;
    for (const Product& product : readings.orderedProducts())
        list.push_back(card(product, readings));
    return list;
}

std::vector<ProductGrid::MenuEntry> ProductGrid::menu(const Product& product, const ProductGridReadings& readings, Sheets sheets)
{
    using Kind = MenuEntry::Kind;
    std::vector<MenuEntry> entries;
    // Drops a divider that would come first or follow another, so the groups below can be added
    // without checking whether the one before was empty. With no folders to reveal, the menu is
    // Pin, Rename, Divider, Remove.
    const auto add = [&entries](MenuEntry entry) {
        if (entry.kind == Kind::Divider && (entries.empty() || entries.back().kind == Kind::Divider))
            return;
        entries.push_back(std::move(entry));
    };
    add({product.pinned ? Kind::Unpin : Kind::Pin, {}, {}});
    if (sheets.rename)
        add({Kind::Rename, {}, {}});
    add({Kind::Divider, {}, {}});
    for (const ProductGridReadings::Reveal& reveal : readings.revealable(product))
        add({Kind::Reveal, reveal.name, reveal.path});
    add({Kind::Divider, {}, {}});
    if (sheets.remove)
        add({Kind::Remove, {}, {}});
    // Without folders and without the remove sheet, the list ends in a divider. One pop is enough,
    // since add never lets two stand together.
    if (!entries.empty() && entries.back().kind == Kind::Divider)
        entries.pop_back();
    return entries;
}

int ProductGrid::contentWidth(int viewportWidth)
{
    // A viewport of 1000 leaves 940 after the margins and is cut to 900; one of 50 would give -10
    // and becomes 0.
    return std::clamp(viewportWidth - 2 * kSideMargin, 0, kMaximumWidth);
}

int ProductGrid::columns(int contentWidth)
{
    // n columns have only n - 1 gaps, so one gap is added to the width before dividing by column
    // plus gap: 900 gives 912 / 272, so 3 columns.
    return std::max(1, (contentWidth + kSpacing) / (kMinimumColumn + kSpacing));
}

int ProductGrid::columnWidth(int contentWidth)
{
    const int n = columns(contentWidth);
    // The gaps come off first and the columns share the rest: 900 gives (900 - 24) / 3 = 292.
    // Division rounds down, so a few pixels may stay unused. A single column can be narrower than
    // the minimum: a width of 200 gives 200.
    return std::max(0, (contentWidth - (n - 1) * kSpacing) / n);
}

} // namespace orvane
