/*
 * Turns a backlog task into the record of one run and carries that record to JSON and back. make
 * derives the mode, the id and the surface flags from the task and leaves the schema, capabilities
 * and budgets at the defaults of the type. toJson and fromJson spell the same keys independently,
 * so a field added or renamed in one has to be changed in the other. fileBytes gives the compact
 * text of what toJson builds.
 */
#include "model/run/RunSpec.h"

namespace orvane {

namespace {

using json::key;

// A false flag becomes no value at all, so make does not store an explicit false, which fromJson
// can still read.
std::optional<bool> trueOrAbsent(bool flag)
{
    return flag ? std::optional<bool>(true) : std::nullopt;
}

// Reads the object under a required key with its own reader; a missing key, null or a
// value that is not an object fails the outer reader.
template <class Read>
void readObject(json::ObjectReader& outer, const char* name, Read read)
{
    const QJsonObject object = outer.required<QJsonObject>(key(name));
    if (!outer.ok())
        return;
    json::ObjectReader inner(object);
    read(inner);
    // The inner reader keeps its own error, so it has to be copied out or the outer finish would
    // not see it. The key is joined to the outer name: a bad "builds" is reported as
    // "budgets.builds".
    if (!inner.ok())
        outer.fail(key(name) + QLatin1Char('.') + inner.error().key, inner.error().message);
}

} // namespace

RunSpec RunSpec::make(const BacklogTask& task)
{
    RunSpec spec;
    // Has to run before the mode is chosen, which asks whether a path is left. Paths that are
    // blank after trimming do not count.
    for (const QString& path : task.writePaths) {
        const QString trimmed = path.trimmed();
        if (!trimmed.isEmpty())
            spec.writePaths.push_back(trimmed);
    }

    const RunMode mode = task.runMode.value_or(RunMode::Broad);
    switch (mode) {
    case RunMode::Broad:
        spec.mode = QStringLiteral("broad");
        break;
    case RunMode::Audit:
        spec.mode = QStringLiteral("audit");
        break;
    // A patch task whose only path is blank has an empty list by now and runs as "broad"; with the
    // path "src" it keeps its own mode.
    case RunMode::Patch:
    case RunMode::Remediation:
        // A narrow mode without a single path to write would bind the run to nothing.
        spec.mode = spec.writePaths.empty() ? QStringLiteral("broad") : enumRaw(mode);
        break;
    }

    // A bound report key is taken as it stands. Otherwise the id is the first eight characters of
    // the task's uuid text in lower case, so a text beginning 3F2A91BC gives "3f2a91bc".
    spec.taskID = task.boundReportKey ? *task.boundReportKey : json::uuidText(task.id).left(8).toLower();
    spec.objective = task.title;
    spec.acceptance = task.acceptance;
    spec.nonGoals = task.nonGoals;
    spec.surface.userFacingCopy = trueOrAbsent(task.surfaceUserFacingCopy);
    spec.surface.visual = trueOrAbsent(task.surfaceVisual);
    spec.surface.behavior = trueOrAbsent(task.surfaceBehavior);
    // ui copies visual here, but it is a key of its own in JSON, so a record that was read may
    // hold different values for the two.
    spec.surface.ui = spec.surface.visual;
    spec.verificationProfile = enumRaw(task.verificationProfile.value_or(VerificationProfile::Standard));
    return spec;
}

// The fields are read without a check after each one; finish gives either the filled spec or the
// error. mode and verification_profile stay plain text and are not compared with the known names
// here.
std::expected<RunSpec, json::DecodeError> RunSpec::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    RunSpec spec;
    spec.schema = r.required<int>(key("schema"));
    spec.taskID = r.required<QString>(key("task_id"));
    spec.mode = r.required<QString>(key("mode"));
    spec.objective = r.required<QString>(key("objective"));
    spec.acceptance = r.required<std::vector<QString>>(key("acceptance"));
    spec.nonGoals = r.required<std::vector<QString>>(key("non_goals"));
    readObject(r, "surface", [&](json::ObjectReader& s) {
        spec.surface.userFacingCopy = s.optional<bool>(key("user_facing_copy"));
        spec.surface.visual = s.optional<bool>(key("visual"));
        spec.surface.behavior = s.optional<bool>(key("behavior"));
        spec.surface.ui = s.optional<bool>(key("ui"));
    });
    spec.writePaths = r.required<std::vector<QString>>(key("write_paths"));
    readObject(r, "capabilities", [&](json::ObjectReader& c) {
        spec.capabilities.network = c.optional<bool>(key("network"));
        spec.capabilities.push = c.optional<bool>(key("push"));
        spec.capabilities.externalFsWrite = c.optional<bool>(key("external_fs_write"));
    });
    spec.verificationProfile = r.required<QString>(key("verification_profile"));
    // Unlike the surface and capability flags, the budget numbers are required: an object that
    // lacks one of the four fails the whole read.
    readObject(r, "budgets", [&](json::ObjectReader& b) {
        spec.budgets.builds = b.required<int>(key("builds"));
        spec.budgets.devices = b.required<int>(key("devices"));
        spec.budgets.uiInteractions = b.required<int>(key("ui_interactions"));
        spec.budgets.screenshots = b.required<int>(key("screenshots"));
    });
    return r.finish(std::move(spec));
}

QJsonObject RunSpec::toJson() const
{
    const QJsonObject surfaceObject = json::ObjectWriter()
                                          .set(key("user_facing_copy"), surface.userFacingCopy)
                                          .set(key("visual"), surface.visual)
                                          .set(key("behavior"), surface.behavior)
                                          .set(key("ui"), surface.ui);
    const QJsonObject capabilitiesObject = json::ObjectWriter()
                                               .set(key("network"), capabilities.network)
                                               .set(key("push"), capabilities.push)
                                               .set(key("external_fs_write"), capabilities.externalFsWrite);
    const QJsonObject budgetsObject = json::ObjectWriter()
                                          .set(key("builds"), budgets.builds)
                                          .set(key("devices"), budgets.devices)
                                          .set(key("ui_interactions"), budgets.uiInteractions)
                                          .set(key("screenshots"), budgets.screenshots);
    return json::ObjectWriter()
        .set(key("schema"), schema)
        .set(key("task_id"), taskID)
        .set(key("mode"), mode)
        .set(key("objective"), objective)
        .set(key("acceptance"), acceptance)
        .set(key("non_goals"), nonGoals)
        .set(key("surface"), surfaceObject)
        .set(key("write_paths"), writePaths)
        .set(key("capabilities"), capabilitiesObject)
        .set(key("verification_profile"), verificationProfile)
        .set(key("budgets"), budgetsObject);
}

QByteArray RunSpec::fileBytes() const
{
    // Cannot fail: the record holds no floating-point values.
    return json::write(toJson(), json::WriteOptions{json::Layout::Compact, json::EscapeSlashes::No}).value_or(QByteArray());
}

} // namespace orvane
