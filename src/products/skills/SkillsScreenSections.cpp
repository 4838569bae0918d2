/*
 * Turns an inventory, a focus and a search text into the finished header texts and the ordered
 * sections of the skills screen. sections() filters rows with matches(), builds most lists through
 * listed(), and the order in which it appends is the order on screen. Numbers in the header and in
 * callsLine() go through counted(), which picks the plural form. Everything is computed from the
 * arguments and returned by value, so a change of state means calling again.
 */
#include "products/skills/SkillsScreenSections.h"

#include "persistence/CanonicalPaths.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace orvane::skillsscreen {

bool matches(const QString& name, const QString& query)
{
    // Only the ends are trimmed; a space inside the query has to occur in the name.
    const QString trimmed = query.trimmed();
    return trimmed.isEmpty() || name.contains(trimmed, Qt::CaseInsensitive);
}

// The key reaches translate() as a variable, so callers wrap the literal in QT_TRANSLATE_NOOP with
// the same "orvane" context; otherwise the translation tools would not collect it.
QString counted(const char* key, qint64 n)
{
    // translate() takes an int, used here only to choose the plural form. For 3,000,000,000 the
    // form is that of 2,147,483,647, while the text still shows the full number.
    const int plural = n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QLocale().toString(n)});
}

std::vector<CountText> countsLine(const SkillInventory& effective, bool productFocused)
{
    std::vector<CountText> out;
    if (effective.loaded)
        out.push_back({counted(QT_TRANSLATE_NOOP("orvane", "%lld installed"), qint64(effective.skills.size())), Tone::Title});
    // The product's own session count takes the place of the machine-wide one. With 12 skills, 3
    // of them used in 5 sessions of the product, the line reads 12 installed, 3 used here, read
    // from 5 sessions of this product. A focused product without sessions falls through to the
    // machine-wide count.
    if (productFocused && effective.transcriptsHere > 0) {
        out.push_back({counted(QT_TRANSLATE_NOOP("orvane", "%lld used here"), qint64(effective.sortedForDisplay().size())),
                       Tone::Title});
        out.push_back({counted(QT_TRANSLATE_NOOP("orvane", "read from %lld sessions of this product"), effective.transcriptsHere),
                       Tone::Muted});
    } else if (effective.counted && effective.transcriptsScanned >= 1) {
        out.push_back({counted(QT_TRANSLATE_NOOP("orvane", "read from %lld sessions"), effective.transcriptsScanned), Tone::Muted});
    }
    // Without a finished count, having no recorded use says nothing about a skill, hence the test
    // on `counted`.
    if (const qsizetype unused = qsizetype(effective.unusedSkills().size()); effective.counted && unused > 0)
        out.push_back({counted(QT_TRANSLATE_NOOP("orvane", "%lld never used anywhere"), unused), Tone::Amber});
    return out;
}

namespace {

// Copies the skills that pass both the caller's test and the search, in inventory order.
template <typename Pick>
std::vector<InstalledSkill> installed(const std::vector<InstalledSkill>& skills, const QString& query, Pick pick)
{
    std::vector<InstalledSkill> out;
    for (const InstalledSkill& skill : skills) {
        if (pick(skill) && matches(skill.name, query))
            out.push_back(skill);
    }
    return out;
}

Section listed(Section::Kind kind, QString title, std::vector<InstalledSkill> skills, QString caption, bool showsScope)
{
    Section s;
    s.kind = kind;
    s.title = std::move(title);
    // Has to be read before the next line moves the vector away.
    s.count = qsizetype(skills.size());
    s.skills = std::move(skills);
    s.caption = std::move(caption);
    s.showsScope = showsScope;
    return s;
}

} // namespace

std::vector<Section> sections(const SectionInputs& in)
{
    using Scope = InstalledSkill::Scope;
    std::vector<Section> out;
    const SkillInventory& inv = in.effective;

    // The search does not narrow this section; its rows come over as given.
    if (in.productFocused && !in.fits.empty()) {
        Section s;
        s.kind = Section::Kind::Fits;
        s.title = uiText("Applies to this product");
        s.fits = in.fits;
        s.count = qsizetype(in.fits.size());
        s.caption = uiText("Read off the repository, from the skills you already have — they are global, so they load here "
                           "already. The ones marked with a question are a look, and only one of those can be right.");
        out.push_back(std::move(s));
    }
    // Unlike the scope sections below, this one is shown for a focused product even without rows,
    // with a text saying why.
    if (in.productFocused) {
        std::vector<InstalledSkill> used = inv.sortedForDisplay();
        std::erase_if(used, [&](const InstalledSkill& skill) { return !matches(skill.name, in.query); });
        Section s = listed(Section::Kind::UsedHere, uiText("Used by this product"), std::move(used),
                           uiText("Whatever scope they live in. This is what this product's work actually reaches for."), true);
        if (inv.transcriptsHere == 0)
            s.emptyText = uiText("No sessions of this product on disk yet, so there is nothing to count.");
        else if (s.skills.empty())
            s.emptyText = uiText("None of the installed skills has been used in this product's sessions.");
        // The text stands in place of rows, so rows, count and caption are emptied together;
        // otherwise the card could show both.
        if (s.emptyText) {
            s.skills.clear();
            s.count = 0;
            s.caption.clear();
        }
        out.push_back(std::move(s));
    }
    // Both sides of the comparison below go through canonicalPath(), so two spellings of one
    // folder can still meet. With no focus folder, or an empty one, project skills of all folders
    // are listed.
    const std::optional<QString> folder =
        in.focusFolder && !in.focusFolder->isEmpty() ? std::optional(CanonicalPaths::canonicalPath(*in.focusFolder)) : std::nullopt;
    // Drops a section left empty by its scope or by the search, heading included.
    const auto add = [&](Section s) {
        if (!s.skills.empty())
            out.push_back(std::move(s));
    };
    // The last argument is false for the three scope sections, since their title already tells the
    // scope; the section of used skills mixes scopes and passes true.
    add(listed(Section::Kind::Project, uiText("Installed in a project folder"),
               installed(inv.skills, in.query,
                         [&](const InstalledSkill& skill) {
                             return skill.scope == Scope::Project &&
                                    (!folder || CanonicalPaths::canonicalPath(skill.projectPath) == *folder);
                         }),
               uiText("These live in the project's own .claude/skills and load only there."), false));
    add(listed(Section::Kind::Global, uiText("Loaded everywhere"),
               installed(inv.skills, in.query, [](const InstalledSkill& skill) { return skill.scope == Scope::Global; }),
               uiText("Loaded in every project, so every one of them costs context in every session. These are the ones "
                      "worth pruning."),
               false));
    add(listed(Section::Kind::Plugin, uiText("From plugins"),
               installed(inv.skills, in.query, [](const InstalledSkill& skill) { return skill.scope == Scope::Plugin; }),
               uiText("These belong to their plugin — remove the plugin, not the skill."), false));

    // Filtered first, so the count and the decision to show the section both follow the search.
    std::vector<MissingSkill> missing;
    std::copy_if(inv.missing.begin(), inv.missing.end(), std::back_inserter(missing),
                 [&](const MissingSkill& skill) { return matches(skill.name, in.query); });
    if (!missing.empty()) {
        Section s;
        s.kind = Section::Kind::Missing;
        s.title = uiText("Called, but not in a skills folder");
        s.count = qsizetype(missing.size());
        s.missing = std::move(missing);
        s.caption = uiText("Usually Claude Code's own built-in skills, which are inside the CLI rather than files on disk. "
                           "Nothing to install.");
        out.push_back(std::move(s));
    }
    // Carries only a caption, with no title or count. It depends on neither the focus nor the
    // search, so it can be the only section left when a query matches nothing.
    if (inv.counted && inv.transcriptsScanned > 0) {
        Section s;
        s.kind = Section::Kind::CountingNote;
        // No plural forms: the sentence reads the same for one session.
        s.caption = uiText("Counted from Claude Code's own transcripts — %lld sessions. Transcripts keep what was kept, so "
                           "“never used” means no record of use, not proof it is useless.",
                           {QLocale().toString(inv.transcriptsScanned)});
        out.push_back(std::move(s));
    }
    return out;
}

QString callsLine(const MissingSkill& skill)
{
    QString line = counted(QT_TRANSLATE_NOOP("orvane", "%lld calls"), skill.uses);
    // An absent or empty last use adds nothing, which avoids a separator with no text after it.
    if (skill.lastUsed && !skill.lastUsed->isEmpty())
        line += QStringLiteral(" · ") + *skill.lastUsed;
    return line;
}

} // namespace orvane::skillsscreen
