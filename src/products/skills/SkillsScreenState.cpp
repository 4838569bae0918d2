/*
 * Holds what the skills screen shows and announces each change with changed() and the aspect that
 * moved. load() puts up a fast scan first, then runs the full scan next to a refresh of the
 * focused product's uses and fits, and counts as finished when both have ended. Background answers
 * can arrive late, so they are checked against m_changes or the current focus folder before they
 * are stored. Deleting or updating a skill ends in a reload through reloadAfterChange().
 */
#include "products/skills/SkillsScreenState.h"

#include "engine/process/Background.h"
#include "products/skills/SkillsScreenNeighbours.h"

#include <QCollator>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

// Counting transcripts and walking a repository yield to what the user is doing.
QThreadPool* utilityPool()
{
    // One pool for all instances, made on first use and not deleted, so no pool destructor waits
    // for running jobs at exit. At most two of these jobs run at a time.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return pool;
}

// A skill installed in two places under one name gives a single entry.
QSet<QString> namesOf(const std::vector<InstalledSkill>& skills)
{
    QSet<QString> names;
    for (const InstalledSkill& skill : skills)
        names.insert(skill.name);
    return names;
}

} // namespace

SkillsScreenState::SkillsScreenState(SkillsScreenNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

std::vector<Product> SkillsScreenState::products() const
{
    std::vector<Product> sorted = m_neighbours.products();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that compare equal keep their stored order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Product& a, const Product& b) { return collator.compare(a.name, b.name) < 0; });
    return sorted;
}

// Looked up anew on each call, so a focus whose product has been removed gives none even while
// m_focusID is still set.
std::optional<Product> SkillsScreenState::focusedProduct() const
{
    if (!m_focusID)
        return std::nullopt;
    for (const Product& product : m_neighbours.products()) {
        if (product.id == *m_focusID)
            return product;
    }
    return std::nullopt;
}

std::optional<QString> SkillsScreenState::focusFolder() const
{
    const std::optional<Product> product = focusedProduct();
    if (!product)
        return std::nullopt;
    const std::optional<QUuid> projectID = product->primaryProjectID();
    if (!projectID)
        return std::nullopt;
    return m_neighbours.projectPath(*projectID);
}

// Derived on each call. m_inventory itself stays un-narrowed, so moving the focus needs no new
// scan.
SkillInventory SkillsScreenState::effectiveInventory() const
{
    return m_inventory.forProject(focusFolder()).withProjectUses(m_useHere);
}

void SkillsScreenState::show()
{
    // Read before load(), which may choose a focus. On a first visit load() picks one and
    // refreshes it, so a second refresh is skipped; when there is still no focus, the refresh
    // below clears the uses and fits.
    const bool hadFocus = m_focusID.has_value();
    load(Force::No);
    // A focus the load chose has its uses read already.
    if (hadFocus || !m_focusID)
        refreshFocusUse();
}

// Tries the window's product if it still exists, then the one opened last, then the first by name.
// It announces the focus only; the caller has to refresh the uses.
void SkillsScreenState::defaultFocus()
{
    if (m_focusID)
        return;
    const std::vector<Product> all = m_neighbours.products();
    std::optional<QUuid> chosen;
    if (const std::optional<QUuid> routed = m_neighbours.routedProduct();
        routed && std::any_of(all.begin(), all.end(), [&](const Product& p) { return p.id == *routed; }))
        chosen = routed;
    if (!chosen) {
        // The latest opened wins; on a tie the one stored first.
        const Product* latest = nullptr;
        for (const Product& product : all) {
            if (product.lastOpenedAt && (!latest || *product.lastOpenedAt > *latest->lastOpenedAt))
                latest = &product;
        }
        if (latest)
            chosen = latest->id;
    }
    if (!chosen) {
        const std::vector<Product> byName = products();
        if (!byName.empty())
            chosen = byName.front().id;
    }
    if (chosen) {
        m_focusID = chosen;
        emit changed(Aspect::Focus);
    }
}

void SkillsScreenState::load(Force force)
{
    if (m_loading || (force == Force::No && m_inventory.loaded))
        return;
    m_loading = true;
    // This load starts after any change that asked for a reload, so it already meets that request.
    m_reloadPending = false;
    emit changed(Aspect::Loading);
    if (m_loadFailed) {
        m_loadFailed = false;
        emit changed(Aspect::LoadFailed);
    }
    const bool focusMoved = !m_focusID;
    defaultFocus();
    if (focusMoved && m_focusID)
        refreshFocusUse();
    // Remembers which state of the skills the scans were asked about. If the number has moved by
    // the time an answer comes, the answer may be out of date and is not stored.
    const quint64 changes = m_changes;
    m_neighbours.loadSkillInventory(EngineSkills::Scan::Fast, this, [this, changes](const SkillInventory& quick) {
        // A readable inventory is never traded for one that could not be read.
        if (changes == m_changes && (quick.loaded || !m_inventory.loaded)) {
            m_inventory = quick;
            emit changed(Aspect::Inventory);
        }
        // The counted inventory and the focus's uses run together; the counted one is
        // applied once both ended.
        struct Join {
            // One for the refresh of uses, one for the full scan. Each path through
            // refreshFocusUse() has to call its callback exactly once: a missed call would leave
            // m_loading set and block later loads.
            int left = 2;
            std::optional<SkillInventory> full;
        };
        auto join = std::make_shared<Join>();
        const auto finish = [this, join, changes, quickRead = quick.loaded] {
            if (--join->left > 0)
                return;
            const bool fullRead = join->full && join->full->loaded;
            // Answers asked before a delete or update ended may still list what it changed.
            const bool current = changes == m_changes;
            if (current && fullRead) {
                m_inventory = *join->full;
                emit changed(Aspect::Inventory);
            }
            // Cleared before the pending reload below, because load() returns at once while it is
            // set.
            m_loading = false;
            emit changed(Aspect::Loading);
            // A failure is reported only when neither scan could be read. If the fast one was and
            // the full one was not, the fast inventory stays on screen without an error.
            if (current && !quickRead && !fullRead) {
                m_loadFailed = true;
                emit changed(Aspect::LoadFailed);
            }
            if (m_reloadPending)
                load(Force::Yes);
        };
        // With no focus folder this calls finish before returning. The counter then goes from 2 to
        // 1 and the load still waits for the full scan.
        refreshFocusUse(finish);
        m_neighbours.loadSkillInventory(EngineSkills::Scan::Full, this, [join, finish](const SkillInventory& full) {
            join->full = full;
            finish();
        });
    });
}

void SkillsScreenState::reloadAfterChange()
{
    // Raised even while a load is running, which makes that load discard its remaining answers:
    // one started at 3 finds 4 and stores nothing. The pending flag then starts a new load when it
    // ends.
    ++m_changes;
    if (m_loading)
        m_reloadPending = true;
    else
        load(Force::Yes);
}

void SkillsScreenState::refreshFocusUse()
{
    refreshFocusUse([] {});
}

// Works in two background steps, first counting the uses, then reading the repository for fits,
// because the fits need to know which skills were used here.
void SkillsScreenState::refreshFocusUse(std::function<void()> done)
{
    const std::optional<QString> folder = focusFolder();
    if (!folder) {
        m_useHere = {};
        m_fits.clear();
        emit changed(Aspect::Use);
        emit changed(Aspect::Fits);
        done();
        return;
    }
    const QString target = *folder;
    // The counter is fetched here and moved into the job with a copy of the path, so the worker
    // touches no member of this object.
    runInBackground(
        utilityPool(), this, [count = m_neighbours.useCounter(), target] { return count(target); },
        [this, target, done](const SkillUseInProject& use) {
            // The focus moved to another folder while counting, so the result belongs to the wrong
            // product. `done` still runs, since a load may be waiting for it.
            if (focusFolder() != target) {
                done();
                return;
            }
            m_useHere = use;
            emit changed(Aspect::Use);
            // Has to follow the assignment of m_useHere, which effectiveInventory() merges in.
            const SkillInventory here = effectiveInventory();
            const QSet<QString> installed = namesOf(here.skills);
            const QSet<QString> used = namesOf(here.sortedForDisplay());
            runInBackground(
                utilityPool(), this,
                [target, installed, used] { return SkillLibrary::fits(SkillLibrary::facts(target), installed, used); },
                [this, target, done](const std::vector<SkillFit>& fits) {
                    // Checked a second time, as the focus can also move during the repository
                    // walk.
                    if (focusFolder() == target) {
                        m_fits = fits;
                        emit changed(Aspect::Fits);
                    }
                    done();
                });
        });
}

// Passing no product clears the focus, and the refresh then empties the uses and fits.
void SkillsScreenState::setFocus(const std::optional<QUuid>& productID)
{
    if (m_focusID == productID)
        return;
    m_focusID = productID;
    emit changed(Aspect::Focus);
    refreshFocusUse();
}

void SkillsScreenState::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit changed(Aspect::Query);
}

void SkillsScreenState::clearFailure()
{
    if (!m_failure)
        return;
    m_failure.reset();
    emit changed(Aspect::Failure);
}

// Only remembers the skill; nothing is deleted until confirmRemoval(). Asking for another skill
// replaces the first.
void SkillsScreenState::askRemoval(const InstalledSkill& skill)
{
    m_pendingRemoval = skill;
    emit changed(Aspect::PendingRemoval);
}

void SkillsScreenState::keep()
{
    if (!m_pendingRemoval)
        return;
    m_pendingRemoval.reset();
    emit changed(Aspect::PendingRemoval);
}

void SkillsScreenState::confirmRemoval()
{
    if (!m_pendingRemoval)
        return;
    // Copied out, since the reset on the next line destroys the stored skill.
    const InstalledSkill skill = *m_pendingRemoval;
    m_pendingRemoval.reset();
    emit changed(Aspect::PendingRemoval);
    removeSkill(skill);
}

void SkillsScreenState::removeSkill(const InstalledSkill& skill)
{
    run(Action::Delete, skill);
}

void SkillsScreenState::updateSkill(const InstalledSkill& skill)
{
    run(Action::Update, skill);
}

// The focus goes before the window's product, so an action follows what the screen shows.
std::optional<QUuid> SkillsScreenState::actionProduct() const
{
    if (m_focusID)
        return m_focusID;
    return m_neighbours.routedProduct();
}

void SkillsScreenState::run(Action action, const InstalledSkill& skill)
{
    m_busySkill = skill.id();
    emit changed(Aspect::Busy);
    if (m_failure) {
        m_failure.reset();
        emit changed(Aspect::Failure);
    }
    // Runs for success and failure alike, and reloads in both cases, so the list is read from disk
    // again rather than edited here.
    auto finished = [this](const SkillActionResult& result) {
        m_busySkill.reset();
        emit changed(Aspect::Busy);
        if (!result.succeeded) {
            m_failure = result.message;
            emit changed(Aspect::Failure);
        }
        reloadAfterChange();
    };
    if (action == Action::Delete)
        m_neighbours.deleteSkill(skill, actionProduct(), this, std::move(finished));
    else
        m_neighbours.updateSkill(skill, actionProduct(), this, std::move(finished));
}

// Products are read from the neighbours on each call, so there is no copy here to renew.
void SkillsScreenState::productsChanged()
{
    emit changed(Aspect::Products);
}

} // namespace orvane
