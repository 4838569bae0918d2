/*
 * Turns the JSON answer of the usage command into a sorted inventory of skills and derives the
 * cuts of it that screens show. fromAnswer builds the value, taking install addresses from the map
 * that lockedSources reads out of the lock file; both sides must build their keys with sourceKey.
 * The other operations leave the inventory they are called on unchanged and return a copy or a
 * list. withProjectUses has to run before sortedForDisplay, which drops skills without a count for
 * the project.
 */
#include "engine/files/SkillInventory.h"

#include "engine/files/AnswerFields.h"
#include "engine/files/EngineFiles.h"
#include "model/common/Json.h"
#include "persistence/CanonicalPaths.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace orvane {

namespace {

// Names in the user's locale, ignoring case.
bool nameBefore(const QCollator& collator, const QString& a, const QString& b)
{
    return collator.compare(a, b) < 0;
}

// Callers build one collator per sort and hand it to nameBefore, so it is not set up again for
// each comparison.
QCollator nameCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// An array made only of objects, else nothing.
std::optional<QJsonArray> objectArray(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray array = v.toArray();
    // One element of another kind voids the whole array instead of being skipped, so callers may
    // use toObject() on each element without a test. An empty array passes.
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

// The one spelling of the key, as in "project:lint". The lock file map, the lookup in fromAnswer
// and id() depend on it being the same.
QString sourceKey(const QString& scope, const QString& name)
{
    return scope + QLatin1Char(':') + name;
}

} // namespace

QString InstalledSkill::id() const
{
    return path.isEmpty() ? sourceKey(enumRaw(scope), name) : path;
}

bool InstalledSkill::hasProjectSource() const
{
    return scope == Scope::Project && source && !source->isEmpty();
}

const SkillInventory& SkillInventory::empty()
{
    // Built on first use and kept for the life of the program, so handing out a reference is fine.
    static const SkillInventory kEmpty;
    return kEmpty;
}

SkillInventory SkillInventory::fromAnswer(const QString& stdout, bool fast, const std::map<QString, QString>& sources)
{
    const auto parsed = json::parse(stdout.toUtf8());
    if (!parsed || !parsed->isObject())
        return empty();
    const QJsonObject top = parsed->toObject();
    const auto installed = objectArray(top, QStringLiteral("installed"));
    if (!installed)
        return empty();

    SkillInventory inventory;
    // Set only after both checks above, so an answer with "installed": [] gives a loaded inventory
    // without skills, which differs from empty().
    inventory.loaded = true;
    inventory.transcriptsScanned = answer::integerOr0(top, QStringLiteral("transcripts"));
    const QJsonValue counted = top.value(QStringLiteral("counted"));
    // When the answer does not say, the mode decides: a fast run is taken as not counted, a full
    // one as counted.
    inventory.counted = counted.isBool() ? counted.toBool() : !fast;

    for (const QJsonValue& element : *installed) {
        const QJsonObject o = element.toObject();
        InstalledSkill skill;
        const auto name = answer::nonEmptyText(o, QStringLiteral("name"));
        const auto scope = enumFromRaw<InstalledSkill::Scope>(answer::textOr(o, QStringLiteral("scope")));
        // An entry without a name or with an unknown scope is left out alone; the rest of the
        // answer still counts.
        if (!name || !scope)
            continue;
        skill.name = *name;
        skill.scope = *scope;
        skill.lastUsed = answer::nonEmptyText(o, QStringLiteral("last"));
        skill.path = answer::textOr(o, QStringLiteral("path"));
        skill.projectPath = answer::textOr(o, QStringLiteral("project"));
        skill.uses = answer::integerOr0(o, QStringLiteral("uses"));
        skill.frontmatterSize = answer::integerOr0(o, QStringLiteral("frontmatter"));
        skill.description = answer::textOr(o, QStringLiteral("description"));
        // The scope is part of the key, so a source locked for "project:lint" is not given to a
        // global skill that is also named "lint".
        if (const auto it = sources.find(sourceKey(enumRaw(skill.scope), skill.name)); it != sources.end())
            skill.source = it->second;
        inventory.skills.push_back(std::move(skill));
    }
    const QCollator collator = nameCollator();
    // Skills "beta" 3, "zeta" 5 and "Alpha" 3 come out as zeta, Alpha, beta. The sort is stable,
    // so entries equal in both uses and name keep the order of the answer.
    std::stable_sort(inventory.skills.begin(), inventory.skills.end(), [&](const InstalledSkill& a, const InstalledSkill& b) {
        if (a.uses != b.uses)
            return a.uses > b.uses;
        return nameBefore(collator, a.name, b.name);
    });

    // Optional, unlike "installed": when it is absent or malformed the list of missing skills
    // stays empty and the installed ones are kept.
    if (const auto missing = objectArray(top, QStringLiteral("used_but_not_installed"))) {
        for (const QJsonValue& element : *missing) {
            const QJsonObject o = element.toObject();
            const auto name = answer::nonEmptyText(o, QStringLiteral("name"));
            if (!name)
                continue;
            inventory.missing.push_back(MissingSkill{*name, answer::integerOr0(o, QStringLiteral("uses")),
                                                     answer::nonEmptyText(o, QStringLiteral("last"))});
        }
        std::stable_sort(inventory.missing.begin(), inventory.missing.end(),
                         [](const MissingSkill& a, const MissingSkill& b) { return a.uses > b.uses; });
    }
    return inventory;
}

std::map<QString, QString> SkillInventory::lockedSources()
{
    return lockedSources(QDir::homePath() + QStringLiteral("/.orchestrator/skills.lock"));
}

std::map<QString, QString> SkillInventory::lockedSources(const QString& lockFile)
{
    std::map<QString, QString> sources;
    const auto bytes = enginefiles::readBytes(lockFile);
    if (!bytes)
        return sources;
    const auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->isObject())
        return sources;
    const auto entries = objectArray(parsed->toObject(), QStringLiteral("skills"));
    if (!entries)
        return sources;
    for (const QJsonValue& element : *entries) {
        const QJsonObject o = element.toObject();
        const auto name = answer::text(o, QStringLiteral("name"));
        const auto url = answer::nonEmptyText(o, QStringLiteral("source_url"));
        if (!name || !url)
            continue;
        // Assignment, not insert, is what lets a later entry replace an earlier one with the same
        // key.
        sources[sourceKey(answer::textOr(o, QStringLiteral("scope"), QStringLiteral("project")), *name)] = *url;
    }
    return sources;
}

SkillInventory SkillInventory::withProjectUses(const SkillUseInProject& use) const
{
    // Without a count the figures stay as they were, so "not counted" is not shown as 0 uses.
    if (!use.counted)
        return *this;
    SkillInventory copy = *this;
    for (InstalledSkill& skill : copy.skills) {
        // Once counted, a name that is not in the map means 0 uses, not unknown. The lookup is by
        // name alone, so skills that share a name in different scopes get the same figures.
        const auto uses = use.uses.find(skill.name);
        skill.usesHere = uses != use.uses.end() ? uses->second : 0;
        const auto last = use.lastUsed.find(skill.name);
        skill.lastUsedHere = last != use.lastUsed.end() ? std::optional<QString>(last->second) : std::nullopt;
    }
    copy.transcriptsHere = use.transcripts;
    return copy;
}

SkillInventory SkillInventory::forProject(const std::optional<QString>& folder) const
{
    if (!folder || folder->isEmpty())
        return *this;
    const QString target = CanonicalPaths::canonicalPath(*folder);
    // The copy carries over the missing skills, totals and flags; only the skills are filtered,
    // and they keep their order.
    SkillInventory copy = *this;
    copy.skills.clear();
    for (const InstalledSkill& skill : skills) {
        if (skill.scope != InstalledSkill::Scope::Project || CanonicalPaths::canonicalPath(skill.projectPath) == target)
            copy.skills.push_back(skill);
    }
    return copy;
}

SkillInventory SkillInventory::projectSkills(const QStringList& folders) const
{
    SkillInventory copy = *this;
    copy.skills.clear();
    copy.missing.clear();
    // This figure belongs to a single project's count, which does not fit a cut over several
    // folders.
    copy.transcriptsHere = 0;
    for (const InstalledSkill& skill : skills) {
        if (skill.scope != InstalledSkill::Scope::Project)
            continue;
        // Plain string equality: "/p/app" does not match "/p/app/". Empty entries are passed over,
        // or they would match skills whose folder was not reported.
        const bool here = std::any_of(folders.begin(), folders.end(),
                                      [&](const QString& f) { return !f.isEmpty() && f == skill.projectPath; });
        if (here)
            copy.skills.push_back(skill);
    }
    return copy;
}

std::vector<InstalledSkill> SkillInventory::unusedSkills() const
{
    std::vector<InstalledSkill> unused;
    // Without a count `uses` may be 0 merely because nothing was counted, and every such skill
    // would be listed as unused.
    if (!counted)
        return unused;
    std::copy_if(skills.begin(), skills.end(), std::back_inserter(unused), [](const InstalledSkill& s) { return s.uses == 0; });
    return unused;
}

std::vector<InstalledSkill> SkillInventory::sortedForDisplay() const
{
    std::vector<InstalledSkill> used;
    // This filter also guarantees that usesHere holds a value, which the comparison below reads
    // without a test.
    std::copy_if(skills.begin(), skills.end(), std::back_inserter(used),
                 [](const InstalledSkill& s) { return s.usesHere && *s.usesHere > 0; });
    const QCollator collator = nameCollator();
    std::stable_sort(used.begin(), used.end(), [&](const InstalledSkill& a, const InstalledSkill& b) {
        if (*a.usesHere != *b.usesHere)
            return *a.usesHere > *b.usesHere;
        return nameBefore(collator, a.name, b.name);
    });
    return used;
}

} // namespace orvane
