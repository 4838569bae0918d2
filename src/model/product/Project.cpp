#include "model/product/Project.h"

#include "base/FilePaths.h"

#include <QHashFunctions>

namespace orvane {

std::expected<Project, json::DecodeError> Project::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    Project project;
    project.id = r.required<QUuid>(QStringLiteral("id"));
    project.name = r.required<QString>(QStringLiteral("name"));
    project.path = r.required<QString>(QStringLiteral("path"));
    project.kind = r.required<ProjectKind>(QStringLiteral("kind"));
    project.delivery = r.optional<DeliveryMode>(QStringLiteral("delivery"));
    project.stacks = r.required<std::vector<QString>>(QStringLiteral("stacks"));
    project.pinned = r.required<bool>(QStringLiteral("pinned"));
    project.addedAt = r.required<QDateTime>(QStringLiteral("addedAt"));
    project.notes = r.required<QString>(QStringLiteral("notes"));
    project.gitRemote = r.optional<QString>(QStringLiteral("gitRemote"));
    project.defaultBranch = r.optional<QString>(QStringLiteral("defaultBranch"));
    project.buildCommand = r.optional<QString>(QStringLiteral("buildCommand"));
    project.unread = r.unread();
    return r.finish(std::move(project));
}

QJsonObject Project::toJson() const
{
    return unread.restore(json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("path"), path)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("delivery"), delivery)
        .set(QStringLiteral("stacks"), stacks)
        .set(QStringLiteral("pinned"), pinned)
        .set(QStringLiteral("addedAt"), addedAt)
        .set(QStringLiteral("notes"), notes)
        .set(QStringLiteral("gitRemote"), gitRemote)
        .set(QStringLiteral("defaultBranch"), defaultBranch)
        .set(QStringLiteral("buildCommand"), buildCommand));
}

QString Project::displayPath(const QString& home) const
{
    return FilePaths::tildePath(path, home);
}

namespace {

template <class T>
size_t combineOptional(QtPrivate::QHashCombine& combine, size_t seed, const std::optional<T>& value)
{
    seed = combine(seed, value.has_value());
    if (value)
        seed = combine(seed, *value);
    return seed;
}

} // namespace

size_t qHash(const Project& project, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, project.id);
    seed = combine(seed, project.name);
    seed = combine(seed, project.path);
    seed = combine(seed, int(project.kind));
    seed = combine(seed, project.delivery.has_value());
    if (project.delivery)
        seed = combine(seed, int(*project.delivery));
    seed = combine(seed, project.stacks.size());
    for (const QString& stack : project.stacks)
        seed = combine(seed, stack);
    seed = combine(seed, project.pinned);
    seed = combine(seed, project.addedAt);
    seed = combine(seed, project.notes);
    seed = combineOptional(combine, seed, project.gitRemote);
    seed = combineOptional(combine, seed, project.defaultBranch);
    seed = combineOptional(combine, seed, project.buildCommand);
    return seed;
}

} // namespace orvane
