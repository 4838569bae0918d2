#include "pipelines/library/LibraryRows.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace orvane::libraryrows {

namespace {

// A counted interface text in the plural form the interface language gives `count`, the
// number written in that language's locale.
QString counted(const char* english, qint64 count)
{
    const int n = static_cast<int>(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", english, nullptr, n), {QLocale().toString(count)});
}

} // namespace

bool isBuiltIn(const PipelineSummary& row)
{
    return row.kind == QLatin1StringView("builtin");
}

QList<PipelineSummary> builtInPipelines(const QList<PipelineSummary>& library)
{
    QList<PipelineSummary> rows;
    for (const PipelineSummary& row : library) {
        if (isBuiltIn(row))
            rows.append(row);
    }
    return rows;
}

QList<PipelineSummary> ownPipelines(const QList<PipelineSummary>& library)
{
    QList<PipelineSummary> rows;
    for (const PipelineSummary& row : library) {
        if (!isBuiltIn(row))
            rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const PipelineSummary& a, const PipelineSummary& b) {
        return a.updated.value_or(0) > b.updated.value_or(0);
    });
    return rows;
}

qint64 useCount(const QString& pipelineID, const QList<Chat>& chats, const std::vector<Automation>& automations)
{
    qint64 uses = 0;
    for (const Chat& chat : chats) {
        if (!chat.archived && chat.pipelineID == pipelineID)
            ++uses;
    }
    for (const Automation& automation : automations) {
        if (automation.pipelineID == pipelineID)
            ++uses;
    }
    return uses;
}

QHash<QString, qint64> useCounts(const QList<Chat>& chats, const std::vector<Automation>& automations)
{
    QHash<QString, qint64> uses;
    for (const Chat& chat : chats) {
        if (!chat.archived && chat.pipelineID)
            ++uses[*chat.pipelineID];
    }
    for (const Automation& automation : automations) {
        if (automation.pipelineID)
            ++uses[*automation.pipelineID];
    }
    return uses;
}

std::optional<QString> displayDescription(const PipelineSummary& row, bool ukrainian)
{
    // The engine's own pipelines are written in English with a Ukrainian table, as their names.
    if (row.i18n) {
        const auto table = row.i18n->find(ukrainian ? QStringLiteral("uk") : QStringLiteral("en"));
        if (table != row.i18n->end()) {
            const auto text = table->second.find(QStringLiteral("description"));
            if (text != table->second.end() && !text->second.isEmpty())
                return text->second;
        }
    }
    if (row.description && !row.description->isEmpty())
        return row.description;
    return std::nullopt;
}

std::vector<Tag> tags(const PipelineSummary& row, bool isDefault)
{
    std::vector<Tag> shown;
    if (isDefault)
        shown.push_back(Tag::Default);
    if (row.origin && (row.origin->kind == QLatin1StringView("github") || row.origin->kind == QLatin1StringView("file")))
        shown.push_back(Tag::Imported);
    if (row.armed && !*row.armed)
        shown.push_back(Tag::SwitchedOff);
    return shown;
}

QString tagText(Tag tag)
{
    switch (tag) {
    case Tag::Default: return uiText("Default");
    case Tag::Imported: return uiText("Imported");
    case Tag::SwitchedOff: return uiText("Off until you check it");
    }
    return {};
}

std::vector<Chip> chips(const PipelineSummary& row, bool ukrainian)
{
    std::vector<Chip> shown;
    if (!row.guarantees)
        return shown;
    for (const PipelineGuarantee& guarantee : *row.guarantees)
        shown.push_back({ukrainian ? guarantee.t.uk : guarantee.t.en, guarantee.tone == QLatin1StringView("ok")});
    return shown;
}

StatusLine statusLine(const PipelineSummary& row, qint64 uses)
{
    if (row.broken)
        return {uiText("Cannot be read: ") + *row.broken, true};
    QStringList parts{counted("%lld steps", row.nodes.value_or(0))};
    const qint64 errors = row.errors.value_or(0);
    if (errors > 0)
        parts.append(counted("%lld problems to fix before it can run", errors));
    if (uses > 0)
        parts.append(counted("used in %lld places", uses));
    return {parts.join(QStringLiteral(" · ")), errors > 0};
}

std::vector<MenuItem> menuItems(const PipelineSummary& row, bool isDefault, MenuOffers offers)
{
    std::vector<MenuItem> items;
    if (offers.open)
        items.push_back(MenuItem::Open);
    if (offers.copy)
        items.push_back(MenuItem::MakeCopy);
    if (!isDefault && offers.useForNewChats)
        items.push_back(MenuItem::UseForNewChats);
    if (!isBuiltIn(row)) {
        if (offers.share)
            items.push_back(MenuItem::Share);
        if (offers.remove)
            items.push_back(MenuItem::Delete);
    }
    return items;
}

QString menuText(MenuItem item)
{
    switch (item) {
    case MenuItem::Open: return uiText("Open");
    case MenuItem::MakeCopy: return uiText("Make a copy…");
    case MenuItem::UseForNewChats: return uiText("Use for new chats");
    case MenuItem::Share: return uiText("Share…");
    case MenuItem::Delete: return uiText("Delete pipeline…");
    }
    return {};
}

} // namespace orvane::libraryrows
