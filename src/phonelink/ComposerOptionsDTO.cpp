/*
 * Builds the phone's composer choices, converts them to and from JSON and checks a returned choice
 * against them. Groups hold options, and an optional summary lists what a message runs on; a
 * malformed option or part fails the whole decode through LinkFields. A choice is identified by
 * its group id and option id, so these have to survive the round trip unchanged.
 */
#include "phonelink/ComposerOptionsDTO.h"

#include "phone/LinkFields.h"

#include <QStringList>

namespace orvane {

// Since the text doubles as the id, two options with the same text cannot be told apart by id.
OptionDTO OptionDTO::question(const QString& text, const std::optional<QString>& description)
{
    return {text, text, description, std::nullopt};
}

// For the name "review" with the hint "[path]" and no description, the id is "/review" and the
// detail "[path]", without a dangling dash. The name is expected without its slash, which is added
// here.
OptionDTO OptionDTO::slashCommand(const QString& name, const QString& hint, const QString& description)
{
    QStringList parts;
    for (const QString& part : {hint, description}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    const QString id = QLatin1Char('/') + name;
    return {id, id, parts.join(QStringLiteral(" — ")), std::nullopt};
}

std::optional<OptionDTO> OptionDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // The values fill the struct by position, so their order must match the declaration. Swapping
    // two texts would still compile.
    OptionDTO option{f.text("id"), f.text("label"), f.optionalText("detail"), f.optionalText("section")};
    if (!f.ok())
        return std::nullopt;
    return option;
}

QJsonObject OptionDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("label"), label}};
    LinkFields::put(o, "detail", detail);
    LinkFields::put(o, "section", section);
    return o;
}

std::optional<OptionGroupDTO> OptionGroupDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    OptionGroupDTO group;
    group.id = f.text("id");
    group.title = f.text("title");
    group.options = f.records<OptionDTO>("options");
    group.selected = f.optionalText("selected");
    group.engine = f.optionalText("engine");
    group.kind = f.optionalText("kind");
    if (!f.ok())
        return std::nullopt;
    return group;
}

QJsonObject OptionGroupDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("options"), LinkFields::arrayOf(options)}};
    LinkFields::put(o, "selected", selected);
    LinkFields::put(o, "engine", engine);
    LinkFields::put(o, "kind", kind);
    return o;
}

// The engine, name and model are required; a part without "depth" is valid.
std::optional<RunPartDTO> RunPartDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    RunPartDTO part{f.text("engine"), f.text("name"), f.text("model"), f.optionalText("depth")};
    if (!f.ok())
        return std::nullopt;
    return part;
}

QJsonObject RunPartDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("engine"), engine}, {QStringLiteral("name"), name}, {QStringLiteral("model"), model}};
    LinkFields::put(o, "depth", depth);
    return o;
}

std::optional<ComposerOptionsDTO> ComposerOptionsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // A missing summary stays unset, while an empty array becomes a set, empty list. Encoding
    // keeps that difference.
    ComposerOptionsDTO options{f.records<OptionGroupDTO>("groups"), f.optionalRecords<RunPartDTO>("summary")};
    if (!f.ok())
        return std::nullopt;
    return options;
}

QJsonObject ComposerOptionsDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("groups"), LinkFields::arrayOf(groups)}};
    LinkFields::put(o, "summary", summary);
    return o;
}

// Compares ids exactly, case included, and ignores labels. The search goes on after a matching
// group without the option, so groups that share an id are all searched.
bool ComposerOptionsDTO::offers(const QString& group, const QString& value) const
{
    for (const OptionGroupDTO& g : groups) {
        if (g.id != group)
            continue;
        for (const OptionDTO& option : g.options) {
            if (option.id == value)
                return true;
        }
    }
    return false;
}

} // namespace orvane
