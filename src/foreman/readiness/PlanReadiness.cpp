/*
 * Turns facts about the resources of a plan into gaps, and gaps into texts and holds. gaps()
 * decides which problems block the work; summary() shows both sorts, agreedContract() takes those
 * that do not block and holds() those that do. Separately, relocateReadOnlySteps() rewrites steps
 * that would change a read-only resource, and movedStepsNote() reports its list of moved steps. No
 * state is kept between calls: the caller passes one result on to the next function.
 */
#include "foreman/readiness/PlanReadiness.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <QHash>

#include <algorithm>

namespace orvane {

QString ReadinessGap::identity() const
{
    // Kind and resource name only, as in "dirtyTree|site", so rewording what or plan leaves the
    // identity unchanged.
    return enumRaw(kind) + u'|' + resource;
}

QString PlanReadiness::shortenedNeed(const QString& need)
{
    QString text = need;
    // Each break becomes a space, so "\r\n" gives two; the need then fits inside the single line
    // that joins several needs.
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    text = text.trimmed();
    if (!UserCharacters::exceeds(text, 90))
        return text;
    QString cut = UserCharacters::head(text, 90);
    // The cut moves back to the last space only when that keeps enough text: a space at index 84
    // drops the broken word, while one at index 20 is ignored and the long word is split.
    const qsizetype space = cut.lastIndexOf(u' ');
    if (space >= 46)
        cut = cut.left(space);
    return cut + QString::fromUtf8("…");
}

std::vector<ReadinessGap> PlanReadiness::gaps(const std::vector<ResourceFacts>& facts)
{
    using Kind = ReadinessGap::Kind;
    // Looks at all resources, including those the plan leaves alone, and must be known before the
    // loop: how serious one read-only resource is depends on the others.
    const bool somewhereToWrite = std::any_of(facts.begin(), facts.end(), [](const ResourceFacts& f) {
        return f.exists && f.readable && f.writable;
    });
    std::vector<ReadinessGap> out;
    for (const ResourceFacts& f : facts) {
        const QString& name = f.name;
        const auto add = [&out, &name](Kind kind, bool blocking, QString what, QString plan) {
            out.push_back({kind, name, std::move(what), std::move(plan), blocking});
        };
        // A missing or unreadable folder yields this one gap and ends the row, since the remaining
        // facts mean little for a folder that cannot be looked into.
        if (!f.exists) {
            add(Kind::FolderMissing, true, uiText("the folder “%@” is not at its saved path", {name}),
                uiText("I will not start — fix the project path and I will pick it up"));
            continue;
        }
        if (!f.readable) {
            add(Kind::FolderUnreadable, true,
                uiText("I cannot read the folder “%@” — that is a system permission only you can grant", {name}),
                uiText("I will not start — give Orvane access to the folder and I will pick it up"));
            continue;
        }
        if (f.willBeChanged && !f.writable) {
            // With a read-only "api" and a writable "site", the work can go on and "api" gets a
            // gap that does not block. With "api" alone, the same facts block the plan.
            if (somewhereToWrite) {
                add(Kind::ReadOnlyResource, false, uiText("“%@” is connected read-only, and the work changes it", {name}),
                    uiText("I will do the rest and describe the needed changes for “%@” in writing", {name}));
            } else {
                add(Kind::NowhereToWrite, true,
                    uiText("all of the work lands in “%@”, and it is read-only — there is nowhere to write", {name}),
                    uiText("I will not start — grant write access or tell me which resource to work in"));
            }
        }
        // The checks from here on are independent, so one resource can collect several gaps, also
        // after the read-only gap above.
        if (f.willBeChanged && !f.hasVerification) {
            add(Kind::NoVerification, false, uiText("“%@” has nothing to verify the result with — no tests, no build", {name}),
                uiText("I will verify by running it and show before/after, but there will be no proof from tests"));
        }
        if (f.willBeChanged && f.hasUncommittedChanges) {
            add(Kind::DirtyTree, false, uiText("“%@” has uncommitted changes in it", {name}),
                uiText("before starting I will ask what to do with them — nothing is committed without you"));
        }
        // One blocking gap per capability. The capability text itself becomes the gap's what, so
        // it has to read as a complete statement to the user.
        for (const QString& capability : f.missingCapabilities)
            add(Kind::MissingTool, true, capability,
                uiText("I will not start until this exists — it is a one-time action on your side"));
        // Unlike capabilities, outside needs are gathered into a single gap, each shortened on its
        // own, and they do not block.
        if (!f.needsExternal.isEmpty()) {
            QStringList shortened;
            for (const QString& need : f.needsExternal)
                shortened << shortenedNeed(need);
            add(Kind::NeedsExternal, false,
                uiText("“%@” needs things this machine does not have: %@", {name, shortened.join(QStringLiteral("; "))}),
                uiText("I will do the rest and leave that part unproven — tell me if you grant access"));
        }
        if (f.isBusy) {
            add(Kind::ResourceBusy, false, uiText("another job is already running in “%@”", {name}),
                uiText("I will queue and start when it frees up"));
        }
        if (f.willBeChanged && !f.isGitRepo) {
            add(Kind::NotARepo, false, uiText("“%@” is not under git, so there is no one-move undo", {name}),
                uiText("I will start a history so the changes can be read and rolled back"));
        }
    }
    // Must be stable to keep the resource order within each half: A dirty, B missing, C busy comes
    // out as B, A, C.
    std::stable_partition(out.begin(), out.end(), [](const ReadinessGap& gap) { return gap.blocking; });
    return out;
}

QString PlanReadiness::summary(const std::vector<ReadinessGap>& gaps)
{
    if (gaps.empty())
        return {};
    std::vector<ReadinessGap> blocking;
    std::vector<ReadinessGap> others;
    // Splits by the flag instead of relying on the order from gaps(), so a list in any order gives
    // the right sections.
    for (const ReadinessGap& gap : gaps)
        (gap.blocking ? blocking : others).push_back(gap);
    QStringList lines;
    if (!blocking.empty()) {
        lines << (blocking.size() == 1 ? uiText("One thing stops the work before it starts:")
                                       : uiText("These stop the work before it starts:"));
        for (const ReadinessGap& gap : blocking) {
            lines << QStringLiteral("  • ") + gap.what;
            lines << QStringLiteral("    ") + gap.plan;
        }
        // The blank line separates two sections, so it is added only when a second one follows.
        if (!others.empty())
            lines << QString();
    }
    if (!others.empty()) {
        lines << (others.size() == 1 ? uiText("One thing to settle so the night does not stall:")
                                     : uiText("A few things to settle so the night does not stall:"));
        for (const ReadinessGap& gap : others)
            lines << QStringLiteral("  • ") + gap.what + QStringLiteral(" → ") + gap.plan;
        // The request to press Yes belongs to the gaps that can be agreed on. With blocking gaps
        // alone the text ends at the last plan, because there is nothing to confirm yet.
        lines << QString() << uiText("If that is right — press Yes. If not, tell me how, and I will redo the plan.");
    }
    return lines.join(u'\n');
}

QString PlanReadiness::agreedContract(const std::vector<ReadinessGap>& gaps)
{
    QStringList lines;
    for (const ReadinessGap& gap : gaps) {
        // Blocking gaps are left out: they stop the work from starting, so they are no terms to
        // act on.
        if (!gap.blocking)
            lines << QStringLiteral("• ") + gap.what + QStringLiteral(" → ") + gap.plan;
    }
    if (lines.isEmpty())
        return {};
    // Added after the emptiness test, so the heading cannot stand without terms below it.
    lines.prepend(uiText("AGREED CONTRACT (the user confirmed this — act exactly so):"));
    lines << uiText("Do not ask about this again and do not pretend you did not know.");
    return lines.join(u'\n');
}

std::pair<std::vector<SubtaskDraft>, std::vector<PlanReadiness::MovedStep>>
PlanReadiness::relocateReadOnlySteps(std::vector<SubtaskDraft> steps, const QSet<QString>& readOnlyPaths,
                                     const std::optional<Host>& fallback)
{
    // A step without a project path is never counted as read-only and stays where it is.
    const auto onReadOnly = [&readOnlyPaths](const SubtaskDraft& step) {
        return step.projectPath && readOnlyPaths.contains(*step.projectPath);
    };
    // Steps that only read may stay on a read-only resource; they neither trigger a move nor get
    // moved in the loop below.
    const bool anyToMove = std::any_of(steps.begin(), steps.end(),
                                       [&onReadOnly](const SubtaskDraft& s) { return onReadOnly(s) && !s.readsOnly; });
    if (readOnlyPaths.isEmpty() || !anyToMove)
        return {std::move(steps), {}};
    std::optional<Host> host;
    // The first step in plan order with a path outside the read-only set names the host for all
    // moved steps. For steps on "api" (read-only), "site", "docs", the host is "site"; the
    // fallback counts only when no step qualifies.
    for (const SubtaskDraft& step : steps) {
        if (step.projectPath && !readOnlyPaths.contains(*step.projectPath)) {
            host = Host{step.projectID, *step.projectPath, step.projectName};
            break;
        }
    }
    if (!host)
        host = fallback;
    // The fallback may be read-only itself, and moving work there would gain nothing, so the steps
    // go back unchanged with an empty list.
    if (!host || readOnlyPaths.contains(host->path))
        return {std::move(steps), {}};

    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    std::vector<MovedStep> moved;
    for (SubtaskDraft& step : steps) {
        if (!onReadOnly(step) || step.readsOnly)
            continue;
        // A copy, because projectName is overwritten below while the old name is still needed for
        // the acceptance line.
        const QString from = step.projectName;
        const QString& to = host->name;
        // Recorded before the title gets its prefix, so the note to the user quotes the title as
        // it was in the plan.
        moved.push_back({step.title, from, to});
        // The restriction goes in front of the original detail, which is kept whole as the
        // description of what the change is about.
        step.detail = u("«") + from + u("» підключено ТІЛЬКО НА ЧИТАННЯ — не змінюй у ньому жодного файлу.\n"
                                        "Замість зміни здай ОПИС потрібних змін (які файли, що саме, чому) у ")
                      + to + u(",\nщоб команда, яка володіє «") + from + u("», могла це застосувати.\n") + step.detail;
        step.title = u("Описати зміни для «") + from + u("»: ") + step.title;
        step.projectID = host->id;
        step.projectPath = host->path;
        step.projectName = host->name;
        step.acceptance << u("опис змін для «") + from + u("» лежить у ") + to + u(", і в «") + from + u("» нічого не змінено");
    }
    return {std::move(steps), std::move(moved)};
}

QString PlanReadiness::movedStepsNote(const std::vector<MovedStep>& moved)
{
    if (moved.empty())
        return {};
    QStringList lines{moved.size() == 1 ? uiText("I moved one step so the plan can actually run:")
                                        : uiText("I moved a few steps so the plan can actually run:")};
    for (const MovedStep& step : moved) {
        lines << QStringLiteral("  • ")
                     + uiText("“%@” is read-only, so I will do “%@” as a written description of the needed changes in %@",
                              {step.from, step.title, step.to});
    }
    return lines.join(u'\n');
}

std::vector<TaskHold> PlanReadiness::holds(const std::vector<ReadinessGap>& gaps, const std::vector<ResourceFacts>& facts)
{
    // A gap carries only the resource's name, so its path is looked up by that name. The first
    // facts with a name win, and a name not found gives an empty path.
    QHash<QString, QString> folders;
    for (const ResourceFacts& f : facts) {
        if (!folders.contains(f.name))
            folders.insert(f.name, f.path);
    }
    std::vector<TaskHold> out;
    for (const ReadinessGap& gap : gaps) {
        if (gap.blocking)
            out.push_back({enumRaw(gap.kind), gap.resource, folders.value(gap.resource), gap.what, gap.plan});
    }
    return out;
}

} // namespace orvane
