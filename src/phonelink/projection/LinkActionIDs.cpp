#include "phonelink/projection/LinkActionIDs.h"

namespace orvane {

namespace {

using K = LinkActionIDs::Kind;

constexpr LinkActionIDs::Form kLinkIDForms[] = {
    // The chat header and a run's closed chat.
    {"stop:", K::Invoke},
    {"resolveMerge:", K::Invoke},
    {"resolveDone:", K::Invoke},
    {"resolveDiscard:", K::Invoke},
    {"resolveReviewed:", K::Invoke},
    {"chatReport:", K::Invoke}, // also the report id of a chat's own report
    {"closedRun:", K::Invoke},
    // Entries: a failed message, explanations, the foreman's proposals, taking a message back.
    {"retry:", K::Invoke},
    {"explain.brief:", K::Invoke},
    {"explain.steps:", K::Invoke},
    {"proposal.yes:", K::Invoke},
    {"proposal.no:", K::Invoke},
    {"takeBack:", K::TakeBack},
    // The asks of a held message: start questions, another run, Codex, uncommitted changes, heavy files.
    {"trust:", K::Invoke},
    {"setup:", K::Invoke},
    {"git:", K::Invoke},
    {"mcp.no:", K::Invoke},
    {"mcp.yes:", K::Invoke},
    {"handoff:", K::Invoke},
    {"codexOut:", K::Invoke},
    {"dirty.leave:", K::Invoke},
    {"dirty.commit:", K::Invoke},
    {"dirty.dismiss:", K::Invoke},
    {"heavy.local:", K::Invoke},
    {"heavy.gitignore:", K::Invoke},
    {"heavy.dismiss:", K::Invoke},
    // A task's start questions on the home.
    {"task.dirty.leave:", K::Invoke},
    {"task.dirty.commit:", K::Invoke},
    {"task.dirty.wait:", K::Invoke},
    {"task.dirty.no:", K::Invoke},
    {"task.mcp.yes:", K::Invoke},
    {"task.mcp.no:", K::Invoke},
    {"task.mcp.later:", K::Invoke},
    {"task.git.yes:", K::Invoke},
    {"task.git.no:", K::Invoke},
    // Readiness fixes, task cards, a finished task's final actions, finished work's report.
    {"readiness:", K::Invoke}, // also the id of a readiness attention item
    {"card.", K::Invoke},
    {"report.", K::Invoke},
    {"done.report:", K::Report},
    {"mac", K::Mac},
    // A product's context: a resource's access, a chat's new report, the reports of a work
    // item and of a whole product, and a changed file whose diff "context.diff" reads.
    {"access:", K::Invoke},
    {"chatReport.make:", K::Invoke},
    {"item:", K::Report},
    {"product:", K::Report},
    {"diff:", K::File},
    // The skills listing: a skill's token follows.
    {"skill.update:", K::Invoke},
    {"skill.remove:", K::Invoke},
    // Records that are never invoked.
    {"ask:", K::Record},
    {"question:", K::Record},
    {"signin:", K::Record},
    {"decide:", K::Record},
    {"chat:", K::Record},
    {"task.dirty:", K::Record},
    {"task.mcp:", K::Record},
    {"task.git:", K::Record},
    {"dirty:", K::Record},
    {"heavy:", K::Record},
    {"signIn:", K::Record},
    {"mcp:", K::Record},
    {"done:", K::Record},
    // File references.
    {"icon:", K::File},
    {"att:", K::File},
    {"lnk:", K::File},
    {"art:", K::File},
    {"rep:", K::File},
};

} // namespace

std::span<const LinkActionIDs::Form> LinkActionIDs::forms()
{
    return kLinkIDForms;
}

std::optional<LinkActionIDs::Form> LinkActionIDs::formOf(QStringView id)
{
    for (const Form& form : kLinkIDForms) {
        const QLatin1StringView prefix(form.prefix);
        // "mac" is a whole id; every other form is followed by what it names.
        if (prefix == QLatin1StringView("mac") ? id == prefix : id.startsWith(prefix) && id.size() > prefix.size())
            return form;
    }
    return std::nullopt;
}

} // namespace orvane
