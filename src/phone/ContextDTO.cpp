/*
 * Converts the context of one product, as the phone gets it, between JSON and structs. ContextDTO
 * is the top of the tree, and its records are read and written by their own fromJson() and
 * toJson(). Most fields go through LinkFields, whose ok() is asked after the reads. Task cards and
 * a work item's status are kept as raw JSON objects: their outer shape is checked here and their
 * content passes through unchanged. A reader returns nothing when its checks fail, so no partly
 * filled record gets out.
 */
#include "phone/ContextDTO.h"

#include "phone/LinkFields.h"

#include <QJsonArray>

namespace orvane {

namespace {

// LinkFields hands lists over as QList while the structs hold std::vector; the elements are copied
// in order.
template <typename T> std::vector<T> ctxVector(const QList<T>& list)
{
    return std::vector<T>(list.cbegin(), list.cend());
}

// Works for types with a toJson() that returns a JSON value or object. An empty vector becomes an
// empty array, so a required list still has its key.
template <typename T> QJsonArray ctxArray(const std::vector<T>& values)
{
    QJsonArray array;
    for (const T& value : values)
        array.append(value.toJson());
    return array;
}

QJsonArray ctxObjects(const std::vector<QJsonObject>& objects)
{
    QJsonArray array;
    for (const QJsonObject& object : objects)
        array.append(object);
    return array;
}

// A required list of records the phone's other readers decode (task cards): each element an object.
std::optional<std::vector<QJsonObject>> ctxObjectsOf(const QJsonValue& value)
{
    // A missing key arrives as an undefined value and is refused here, while an empty array gives
    // an empty vector. Callers therefore have to test the optional and not the size.
    if (!value.isArray())
        return std::nullopt;
    std::vector<QJsonObject> out;
    for (const QJsonValue& element : value.toArray()) {
        // One wrong element refuses the whole list: [{}, 3] gives nothing, not a list of one.
        if (!element.isObject())
            return std::nullopt;
        out.push_back(element.toObject());
    }
    return out;
}

} // namespace

std::optional<ResourceDTO> ResourceDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ResourceDTO r;
    r.id = f.text("id");
    r.name = f.text("name");
    r.kind = f.text("kind");
    r.kindLabel = f.text("kindLabel");
    r.access = f.text("access");
    r.accessLabel = f.text("accessLabel");
    r.path = f.optionalText("path");
    r.url = f.optionalText("url");
    r.branch = f.optionalText("branch");
    r.primary = f.flag("primary");
    r.live = f.flag("live");
    // A required list, unlike path, url and branch: a resource without actions has to send an
    // empty array.
    r.actions = ctxVector(f.records<ActionDTO>("actions"));
    if (!f.ok())
        return std::nullopt;
    return r;
}

QJsonObject ResourceDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("kind"), kind},
                  {QStringLiteral("kindLabel"), kindLabel},
                  {QStringLiteral("access"), access},
                  {QStringLiteral("accessLabel"), accessLabel}};
    LinkFields::put(o, "path", path);
    LinkFields::put(o, "url", url);
    LinkFields::put(o, "branch", branch);
    // Inserting after the optional fields has no effect on the output, since QJsonObject keeps its
    // keys sorted.
    o.insert(QStringLiteral("primary"), primary);
    o.insert(QStringLiteral("live"), live);
    o.insert(QStringLiteral("actions"), ctxArray(actions));
    return o;
}

std::optional<ChangeDTO> ChangeDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // Filled by position, and the first four are all text, so two swapped reads would still
    // compile and put values in the wrong members. The two counts are optional, which keeps an
    // unknown count apart from 0.
    ChangeDTO c{f.text("ref"),           f.text("project"),          f.text("path"), f.text("kindLabel"),
                f.optionalInteger("added"), f.optionalInteger("removed")};
    if (!f.ok())
        return std::nullopt;
    return c;
}

QJsonObject ChangeDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("ref"), ref},
                  {QStringLiteral("project"), project},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("kindLabel"), kindLabel}};
    LinkFields::put(o, "added", added);
    LinkFields::put(o, "removed", removed);
    return o;
}

std::optional<CheckDTO> CheckDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // Three texts in declaration order; the order in the struct and the order here have to change
    // together.
    CheckDTO c{f.text("criterion"), f.text("status"), f.text("note")};
    if (!f.ok())
        return std::nullopt;
    return c;
}

QJsonObject CheckDTO::toJson() const
{
    return {{QStringLiteral("criterion"), criterion}, {QStringLiteral("status"), status}, {QStringLiteral("note"), note}};
}

std::optional<ChecksDTO> ChecksDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // The checks are read as CheckDTO records in the same step as the status, so one ok() below
    // answers for both.
    ChecksDTO c{f.text("status"), ctxVector(f.records<CheckDTO>("items"))};
    if (!f.ok())
        return std::nullopt;
    return c;
}

QJsonObject ChecksDTO::toJson() const
{
    return {{QStringLiteral("status"), status}, {QStringLiteral("items"), ctxArray(items)}};
}

std::optional<InstructionsDTO> InstructionsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // Both texts are required. A context without instructions leaves out the whole record, which
    // ContextDTO reads as optional.
    InstructionsDTO i{f.text("summary"), f.text("brief")};
    if (!f.ok())
        return std::nullopt;
    return i;
}

QJsonObject InstructionsDTO::toJson() const
{
    return {{QStringLiteral("summary"), summary}, {QStringLiteral("brief"), brief}};
}

std::optional<WorkDTO> WorkDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    WorkDTO w;
    w.id = f.text("id");
    w.title = f.text("title");
    w.kind = f.text("kind");
    w.missing = f.integer("missing");
    w.report = f.optionalRecord<ActionDTO>("report");
    // toObject() gives an empty object for a value that is not one, so the two lookups below are
    // harmless then and the check refuses the result.
    const QJsonObject o = value.toObject();
    const QJsonValue status = o.value(QStringLiteral("status"));
    const auto parts = ctxObjectsOf(o.value(QStringLiteral("parts")));
    // status and parts do not pass through LinkFields, so ok() knows nothing of them and they need
    // tests of their own.
    if (!f.ok() || !status.isObject() || !parts)
        return std::nullopt;
    w.status = status.toObject();
    // Dereferenced after the check above, because reading an empty optional is undefined
    // behaviour.
    w.parts = *parts;
    return w;
}

QJsonObject WorkDTO::toJson() const
{
    // status and parts go out as the objects they are held as, so keys this code does not know
    // survive a round trip.
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("kind"), kind},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("parts"), ctxObjects(parts)},
                  {QStringLiteral("missing"), missing}};
    LinkFields::put(o, "report", report);
    return o;
}

std::optional<ChatReportDTO> ChatReportDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // open is read as a required record, unlike the optional actions elsewhere here, so toJson()
    // can write it without a test.
    ChatReportDTO r{f.text("title"), f.text("detail"), f.record<ActionDTO>("open")};
    if (!f.ok())
        return std::nullopt;
    return r;
}

QJsonObject ChatReportDTO::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("detail"), detail}, {QStringLiteral("open"), open.toJson()}};
}

std::optional<ChatReportsDTO> ChatReportsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ChatReportsDTO r;
    r.items = ctxVector(f.records<ChatReportDTO>("items"));
    r.generating = f.flag("generating");
    r.create = f.optionalRecord<ActionDTO>("create");
    // Required although it stands after an optional field; a sender with nothing to say has to
    // send an empty text.
    r.note = f.text("note");
    if (!f.ok())
        return std::nullopt;
    return r;
}

QJsonObject ChatReportsDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("items"), ctxArray(items)}, {QStringLiteral("generating"), generating}};
    LinkFields::put(o, "create", create);
    o.insert(QStringLiteral("note"), note);
    return o;
}

// Reads the top of the tree. The nested records are decoded by their own types, and the result is
// given out after both kinds of checks, those of LinkFields and that of the raw list, have passed.
std::optional<ContextDTO> ContextDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ContextDTO c;
    c.productID = f.text("productID");
    c.resources = ctxVector(f.records<ResourceDTO>("resources"));
    c.changes = ctxVector(f.records<ChangeDTO>("changes"));
    c.checks = f.optionalRecord<ChecksDTO>("checks");
    c.instructions = f.optionalRecord<InstructionsDTO>("instructions");
    c.work = ctxVector(f.records<WorkDTO>("work"));
    c.report = f.optionalRecord<ActionDTO>("report");
    c.chatReports = f.optionalRecord<ChatReportsDTO>("chatReports");
    // Read from the value directly, since the cards stay raw objects. A single card that is not an
    // object refuses the whole context, even when the other fields were read well.
    const auto nowAndNext = ctxObjectsOf(value.toObject().value(QStringLiteral("nowAndNext")));
    if (!f.ok() || !nowAndNext)
        return std::nullopt;
    c.nowAndNext = *nowAndNext;
    return c;
}

QJsonObject ContextDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("productID"), productID},
                  {QStringLiteral("resources"), ctxArray(resources)},
                  {QStringLiteral("changes"), ctxArray(changes)}};
    LinkFields::put(o, "checks", checks);
    LinkFields::put(o, "instructions", instructions);
    // Written even when empty, because fromJson() refuses a context without this array.
    o.insert(QStringLiteral("nowAndNext"), ctxObjects(nowAndNext));
    o.insert(QStringLiteral("work"), ctxArray(work));
    LinkFields::put(o, "report", report);
    LinkFields::put(o, "chatReports", chatReports);
    return o;
}

} // namespace orvane
