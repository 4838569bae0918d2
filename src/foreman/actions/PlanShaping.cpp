/*
 * Words a plan for the director and decides whether its steps are rival takes on one idea.
 * proposalText tests for variants first, then groups the steps by project, so one step list yields
 * one of four texts. The functions keep no state between calls beyond constant lists. PlanTasks
 * runs the same variant test on the steps it carries out, so a change to that test alters the work
 * created as well as the question asked.
 */
#include "foreman/actions/PlanShaping.h"

#include "base/UserCharacters.h"
#include "foreman/actions/ForemanText.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace orvane {

namespace planshaping {

// Positions are shown from 1 while the vector counts from 0: titles "A" and "B" give "  1. A" and
// "  2. B".
QStringList numberedLines(const std::vector<SubtaskDraft>& steps)
{
    QStringList lines;
    for (std::size_t i = 0; i < steps.size(); ++i)
        lines.append(QStringLiteral("  ") + QString::number(i + 1) + QStringLiteral(". ") + steps[i].title);
    return lines;
}

} // namespace planshaping

// Structure is tested before wording: a single dependency or a second project rules variants out
// whatever the titles say.
bool PlanShaping::looksLikeVariants(const std::vector<SubtaskDraft>& steps)
{
    if (steps.size() <= 2)
        return false;
    std::optional<QUuid> project;
    for (const SubtaskDraft& step : steps) {
        if (!step.dependsOn.empty())
            return false;
        // A step without a project neither fits nor breaks the match; it is passed over, and the
        // check after the loop requires at least one step that has a project.
        if (!step.projectID)
            continue;
        if (project && *project != *step.projectID)
            return false;
        project = step.projectID;
    }
    if (!project)
        return false;
    // Titles are lower-cased before the comparison, so entries here must be lower-case too.
    // Several are stems, matched anywhere in the title: "напрям" also finds "напрямок".
    static const QStringList words{
        QString::fromUtf8("варіант"), QString::fromUtf8("вариант"), QStringLiteral("variant"),
        QString::fromUtf8("прототип"), QStringLiteral("prototype"), QString::fromUtf8("версі"),
        QString::fromUtf8("версия"), QString::fromUtf8("напрям"), QString::fromUtf8("направлен"),
        QStringLiteral("option"), QStringLiteral("concept")};
    std::size_t mentions = 0;
    for (const SubtaskDraft& step : steps) {
        const QString title = step.title.toLower();
        for (const QString& word : words) {
            if (title.contains(word)) {
                ++mentions;
                // A title counts once however many of the words it holds, so "Prototype variant A"
                // adds one mention, not two.
                break;
            }
        }
    }
    // Half the titles are enough, rounded down: 2 of 4, 2 of 5, 3 of 6. Three steps need 2,
    // because halving would let a single title decide.
    const std::size_t needed = steps.size() == 3 ? 2 : steps.size() / 2;
    return mentions >= needed;
}

// ids and groups grow together, so a position found in one is valid in the other. Steps in
// projects A, B, A give (A, 2), (B, 1); steps without a project are left out. The name comes from
// the project's first step.
std::vector<std::pair<QString, int>> PlanShaping::projectGroups(const std::vector<SubtaskDraft>& steps)
{
    std::vector<std::pair<QString, int>> groups;
    std::vector<QUuid> ids;
    for (const SubtaskDraft& step : steps) {
        if (!step.projectID)
            continue;
        const auto at = std::find(ids.begin(), ids.end(), *step.projectID);
        if (at == ids.end()) {
            ids.push_back(*step.projectID);
            groups.emplace_back(step.projectName, 1);
        } else {
            ++groups[std::size_t(at - ids.begin())].second;
        }
    }
    return groups;
}

// The steps must not be empty, since front() is read without a check. The variant form is tried
// before the project groups because variants share one project and would otherwise read as an
// ordinary job done in order.
QString PlanShaping::proposalText(const std::vector<SubtaskDraft>& steps)
{
    if (steps.size() == 1)
        return uiText("create and start “%@” in %@", {steps.front().title, steps.front().projectName});
    const QString count = QString::number(steps.size());
    QStringList lines;
    if (looksLikeVariants(steps)) {
        lines.append(uiText("create %lld INDEPENDENT variants — I will show them all in the gallery and filter "
                            "nothing out in advance:",
                            {count}));
        lines.append(planshaping::numberedLines(steps));
        lines.append(QString());
        lines.append(uiText("The variants run independently. When they are ready, open the gallery and go through "
                            "each one."));
        return lines.join(QLatin1Char('\n'));
    }
    const std::vector<std::pair<QString, int>> groups = projectGroups(steps);
    if (groups.size() > 1) {
        lines.append(uiText("take this as ONE job across %lld resources — one report at the end:",
                            {QString::number(groups.size())}));
        for (const auto& group : groups) {
            QStringList titles;
            // Titles are gathered by the group's project name in plan order, giving a line such as
            // "  • Site: Design → Build".
            for (const SubtaskDraft& step : steps)
                if (step.projectName == group.first)
                    titles.append(step.title);
            lines.append(QString::fromUtf8("  • ") + group.first + QStringLiteral(": ") +
                         titles.join(QString::fromUtf8(" → ")));
        }
        lines.append(QString());
        lines.append(uiText("Resources run in parallel, the steps inside each run in order. One report for all of it "
                            "at the end."));
        return lines.join(QLatin1Char('\n'));
    }
    // With no placed step there are no groups, so the name carried by the first step is used
    // instead.
    const QString place = groups.empty() ? steps.front().projectName : groups.front().first;
    // The number passed to translate selects the plural form of "%lld steps"; fillPlaceholders
    // then puts the count into the chosen text.
    lines.append(uiText("take this as ONE job in %@ — %@ in order, one report at the end:",
                        {place, fillPlaceholders(QCoreApplication::translate("orvane", "%lld steps", nullptr,
                                                                             int(steps.size())),
                                                 {count})}));
    lines.append(planshaping::numberedLines(steps));
    lines.append(QString());
    lines.append(uiText("At the end: one result for the whole job, not %@.", {uiText("%lld separate reports", {count})}));
    return lines.join(QLatin1Char('\n'));
}

// The first source that applies wins: the only step's title, the variant count with the project
// name, a short title taken from the message, and last the step titles joined by arrows and
// limited to 140 characters.
QString PlanShaping::summaryTitle(const std::vector<SubtaskDraft>& steps, bool variants, const QString& message)
{
    if (steps.size() == 1)
        return steps.front().title;
    if (variants)
        return QString::number(steps.size()) + QString::fromUtf8(" варіантів · ") + steps.front().projectName;
    if (const std::optional<QString> title = ForemanText::shortTitle(message))
        return *title;
    QStringList titles;
    for (const SubtaskDraft& step : steps)
        titles.append(step.title);
    return UserCharacters::head(titles.join(QString::fromUtf8(" → ")), 140);
}

// "Dark mode: v2" as number 1 becomes "variant/1-dark-mode-v2": the colon and the space after it
// collapse into one hyphen. A title with no allowed character leaves the slug empty and gives just
// "variant/1".
QString PlanShaping::variantSlug(int number, const QString& title)
{
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-");
    QString slug;
    // Per character a reader sees, so a letter with a combining mark becomes one hyphen.
    for (const QString& character : UserCharacters::split(title.toLower())) {
        const bool plain = character.size() == 1 && allowed.contains(character.front());
        const QChar out = plain ? character.front() : QLatin1Char('-');
        // Hyphens are dropped at the start and after another hyphen, so the slug has no leading
        // hyphen and no double ones.
        if (out == QLatin1Char('-') && (slug.isEmpty() || slug.back() == QLatin1Char('-')))
            continue;
        slug.append(out);
    }
    // The cut at 28 can land just after a hyphen. Removing one is enough, because runs were
    // already collapsed.
    slug = slug.left(28);
    if (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    const QString head = QStringLiteral("variant/") + QString::number(number);
    return slug.isEmpty() ? head : head + QLatin1Char('-') + slug;
}

} // namespace orvane
