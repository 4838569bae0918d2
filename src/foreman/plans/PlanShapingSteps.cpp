/*
 * Writes what was learned about a plan's folders into the plan itself: likely files and the agreed
 * contract go into the step details, holds go onto the steps, and open gaps go into a note for the
 * director. The step functions take the list by value and return it with its order and length
 * unchanged, so they can be chained. Each adds nothing when it has nothing to say. What counts as
 * a gap, a hold or a contract is decided in PlanReadiness.
 */
#include "foreman/actions/PlanShaping.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace orvane {

namespace plansteps {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Words by which the director has already said what to do with uncommitted changes; matched
// inside longer words too ("комітни", "merged").
constexpr std::array kSettledWords{"коміт", "комміт", "commit", "мердж",  "merge", "гілк",
                                   "ветк",  "branch", "stash",  "застеш", "main",  "master"};

// Only the message is lowered, so the entries of kSettledWords must be lower case themselves.
// "Закоміть усе" becomes "закоміть усе" and matches "коміт".
bool settlesUncommitted(const QString& message)
{
    const QString lowered = message.toLower();
    return std::any_of(kSettledWords.begin(), kSettledWords.end(),
                       [&lowered](const char* word) { return lowered.contains(QString::fromUtf8(word)); });
}

} // namespace plansteps

std::vector<SubtaskDraft> PlanShaping::addReconnaissance(std::vector<SubtaskDraft> steps,
                                                         const std::vector<ResourceFacts>& facts)
{
    // Two records of one folder join their files, each named once.
    QHash<QString, QStringList> likelyFiles;
    for (const ResourceFacts& f : facts) {
        if (f.writeSet.isEmpty())
            continue;
        // The lookup creates the entry on first use, which is why records without files are
        // skipped before it: an empty entry would give its steps a hint that names no file.
        // Records with [a, b] and [b, c] for one path end up as a, b, c.
        QStringList& files = likelyFiles[f.path];
        for (const QString& file : f.writeSet) {
            if (!files.contains(file))
                files << file;
        }
    }
    if (likelyFiles.isEmpty())
        return steps;
    for (SubtaskDraft& step : steps) {
        if (!step.projectPath)
            continue;
        // Paths are compared as exact strings, so a step gets the hint only if its folder is
        // spelled as in the record.
        const auto found = likelyFiles.constFind(*step.projectPath);
        if (found == likelyFiles.constEnd())
            continue;
        // Appended to the detail, so calling this twice on the same steps would repeat the
        // paragraph.
        step.detail += plansteps::u8("\n\nРОЗВІДКА (read-only, до старту): зміни найімовірніше ляжуть у ") + found->join(plansteps::u8(", "))
                       + plansteps::u8(". Це підказка, а не межа — якщо потрібен інший файл, бери його.");
    }
    return steps;
}

std::vector<SubtaskDraft> PlanShaping::addAgreedContract(std::vector<SubtaskDraft> steps,
                                                         const std::vector<ReadinessGap>& gaps)
{
    const QString contract = PlanReadiness::agreedContract(gaps);
    if (contract.isEmpty())
        return steps;
    // Every step gets the contract, including one without a project folder.
    for (SubtaskDraft& step : steps)
        step.detail += QStringLiteral("\n\n") + contract;
    return steps;
}

std::vector<SubtaskDraft> PlanShaping::attachHolds(std::vector<SubtaskDraft> steps,
                                                   const std::vector<ReadinessGap>& gaps,
                                                   const std::vector<ResourceFacts>& facts)
{
    const std::vector<TaskHold> holds = PlanReadiness::holds(gaps, facts);
    if (holds.empty())
        return steps;
    // The list is worked out once for the whole plan and handed in full to every step.
    for (SubtaskDraft& step : steps)
        step.takeHolds(holds);
    return steps;
}

QString PlanShaping::readinessNote(const std::vector<ResourceFacts>& facts,
                                   const std::vector<PlanReadiness::MovedStep>& moved, const QString& message)
{
    std::vector<ReadinessGap> gaps = PlanReadiness::gaps(facts);
    // Only the uncommitted-changes gap is dropped when the director has already dealt with it in
    // the message; the other kinds are still reported.
    if (plansteps::settlesUncommitted(message)) {
        std::erase_if(gaps, [](const ReadinessGap& gap) { return gap.kind == ReadinessGap::Kind::DirtyTree; });
    }
    QStringList parts;
    for (const QString& part : {PlanReadiness::movedStepsNote(moved), PlanReadiness::summary(gaps)}) {
        if (!part.isEmpty())
            parts << part;
    }
    if (parts.isEmpty())
        return {};
    // The leading blank line lets the note be appended straight to other text, and the empty
    // result above leaves that text untouched.
    return QStringLiteral("\n\n") + parts.join(QStringLiteral("\n\n"));
}

std::vector<SubtaskDraft> PlanShaping::stepsIn(const QString& projectPath, const std::vector<SubtaskDraft>& steps)
{
    std::vector<SubtaskDraft> out;
    // A step without a folder never matches, not even an empty `projectPath`, because an unset
    // optional differs from every string. The plan's order is kept, and the reconnaissance prompt
    // numbers its steps by it.
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(out),
                 [&projectPath](const SubtaskDraft& step) { return step.projectPath == projectPath; });
    return out;
}

} // namespace orvane
