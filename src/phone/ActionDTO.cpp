/*
 * Converts the actions a phone can show, with their text box and its notes, between JSON and
 * structs. ActionDTO holds an optional ActionInputDTO, which holds lists of InputNoteDTO, and
 * reading and writing follow that nesting. Each reader takes its fields through one LinkFields and
 * asks ok() once at the end, so a caller gets a complete record or nothing.
 */
#include "phone/ActionDTO.h"

#include "phone/LinkFields.h"

namespace orvane {

std::optional<InputNoteDTO> InputNoteDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    // The values fill the members by position, in declaration order; a member added to the struct
    // in the middle would shift them.
    InputNoteDTO note{f.text("text"), f.optionalText("tone"), f.optionalFlag("mono")};
    if (!f.ok())
        return std::nullopt;
    return note;
}

QJsonObject InputNoteDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("text"), text}};
    // Optional fields are passed to put() as optionals, so the absent case is dealt with there and
    // not here.
    LinkFields::put(o, "tone", tone);
    LinkFields::put(o, "mono", mono);
    return o;
}

std::optional<ActionInputDTO> ActionInputDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ActionInputDTO input;
    input.placeholder = f.text("placeholder");
    input.required = f.flag("required");
    input.value = f.optionalText("value");
    input.title = f.optionalText("title");
    input.above = f.optionalRecords<InputNoteDTO>("above");
    input.below = f.optionalRecords<InputNoteDTO>("below");
    input.submit = f.optionalText("submit");
    input.blocked = f.optionalText("blocked");
    // A half-filled input can exist up to this point, so the check has to stay behind the last
    // read.
    if (!f.ok())
        return std::nullopt;
    return input;
}

QJsonObject ActionInputDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("placeholder"), placeholder}, {QStringLiteral("required"), required}};
    LinkFields::put(o, "value", value);
    LinkFields::put(o, "title", title);
    LinkFields::put(o, "above", above);
    LinkFields::put(o, "below", below);
    LinkFields::put(o, "submit", submit);
    LinkFields::put(o, "blocked", blocked);
    return o;
}

std::optional<ActionDTO> ActionDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ActionDTO action;
    action.id = f.text("id");
    action.label = f.text("label");
    // style and kind are read as plain text and not compared with the known words, so code that
    // branches on them needs a case for others.
    action.style = f.text("style");
    action.kind = f.text("kind");
    action.confirm = f.optionalText("confirm");
    action.input = f.optionalRecord<ActionInputDTO>("input");
    action.target = f.optionalText("target");
    action.disabledReason = f.optionalText("disabledReason");
    if (!f.ok())
        return std::nullopt;
    return action;
}

QJsonObject ActionDTO::toJson() const
{
    // These four are written even when empty, because fromJson() reads them as required.
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("label"), label},
                  {QStringLiteral("style"), style},
                  {QStringLiteral("kind"), kind}};
    LinkFields::put(o, "confirm", confirm);
    LinkFields::put(o, "input", input);
    LinkFields::put(o, "target", target);
    LinkFields::put(o, "disabledReason", disabledReason);
    return o;
}

} // namespace orvane
