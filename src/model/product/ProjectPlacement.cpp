#include "model/product/ProjectPlacement.h"

#include "model/product/Product.h"

#include <QSet>

namespace orvane {

namespace {

// The code point that ends just before `index`, or starts at it.
char32_t codePointBefore(QStringView text, qsizetype index)
{
    const QChar c = text.at(index - 1);
    if (c.isLowSurrogate() && index >= 2 && text.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(index - 2), c);
    return c.unicode();
}

char32_t codePointAt(QStringView text, qsizetype index)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    return c.unicode();
}

bool isWordCharacter(char32_t code)
{
    return QChar::isLetterOrNumber(code) || QChar::isMark(code) || code == U'_';
}

// `needle` occurs in `text` with no word character glued to either side of it, so a short
// name never matches inside a longer word ("app" in "mapper").
bool containsAsWords(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return false;
    const bool wordStart = isWordCharacter(codePointAt(needle, 0));
    const bool wordEnd = isWordCharacter(codePointBefore(needle, needle.size()));
    for (qsizetype at = text.indexOf(needle); at != -1; at = text.indexOf(needle, at + 1)) {
        const qsizetype end = at + needle.size();
        const bool startOk = !wordStart || at == 0 || !isWordCharacter(codePointBefore(text, at));
        const bool endOk = !wordEnd || end == text.size() || !isWordCharacter(codePointAt(text, end));
        if (startOk && endOk)
            return true;
    }
    return false;
}

std::vector<Project> projectsFor(const std::vector<QUuid>& ids, const std::vector<Project>& projects)
{
    std::vector<Project> out;
    for (const QUuid& id : ids) {
        for (const Project& project : projects) {
            if (project.id == id) {
                out.push_back(project);
                break;
            }
        }
    }
    return out;
}

} // namespace

ProjectPlacement::Scope ProjectPlacement::scope(const Product* product, const std::vector<Project>& projects)
{
    Scope scope;
    if (!product)
        return scope;
    scope.writable = projectsFor(product->workspaceProjectIDs(), projects);
    scope.readOnly = projectsFor(product->sourceProjectIDs(), projects);
    scope.defaultProjectID = product->primaryProjectID();
    return scope;
}

std::vector<Project> ProjectPlacement::uniqueProjects(const Scope& scope)
{
    std::vector<Project> out;
    QSet<QUuid> seen;
    for (const auto* list : {&scope.writable, &scope.readOnly}) {
        for (const Project& project : *list) {
            if (!seen.contains(project.id)) {
                seen.insert(project.id);
                out.push_back(project);
            }
        }
    }
    return out;
}

std::optional<Project> ProjectPlacement::match(const QString& hint, const std::vector<Project>& projects)
{
    const QString needle = hint.toLower();
    if (needle.trimmed().isEmpty())
        return std::nullopt;
    std::optional<Project> found;
    int matches = 0;
    for (const Project& project : projects) {
        const QString name = project.name.toLower();
        // An empty name would be contained in every hint.
        if (name.trimmed().isEmpty())
            continue;
        if (containsAsWords(name, needle) || containsAsWords(needle, name)) {
            ++matches;
            found = project;
        }
    }
    if (matches != 1)
        return std::nullopt;
    return found;
}

std::optional<Project> ProjectPlacement::resolve(const std::optional<QString>& hint, const std::optional<Scope>& scope,
                                                 const std::vector<Project>& projects, ReadOnlyPlaces readOnly)
{
    // A hint of only white space names nothing and counts as no hint.
    const bool hasHint = hint && !hint->trimmed().isEmpty();
    if (!scope) {
        // A hint that names nothing must not fall back to the only project: the work was meant
        // for some other place.
        if (hasHint)
            return match(*hint, projects);
        if (projects.size() == 1)
            return projects.front();
        return std::nullopt;
    }

    const std::vector<Project> candidates = readOnly == ReadOnlyPlaces::Allowed ? uniqueProjects(*scope) : scope->writable;
    if (hasHint) {
        if (auto found = match(*hint, candidates))
            return found;
        // The hint names a place of the product this work may not use: no fallback.
        if (match(*hint, uniqueProjects(*scope)))
            return std::nullopt;
    }
    if (candidates.size() == 1)
        return candidates.front();
    if (scope->defaultProjectID) {
        for (const Project& project : candidates) {
            if (project.id == *scope->defaultProjectID)
                return project;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvane
