/*
 * Converts the skills listing and its parts to and from JSON. Decoding reads the members through
 * one LinkFields per record and asks ok() at the end; nested lists are decoded by their element
 * type, so one malformed action fails its skill and with it the whole listing. Encoding has to
 * write the required keys without condition, because the decoders refuse a record that lacks one.
 */
#include "phone/SkillsDTO.h"

#include "phone/LinkFields.h"

namespace orvane {

// Scope is taken as any text, without a check against the known words. The use counts differ in
// strictness: "uses" must be there, while "usesHere" may be missing, which is not the same as 0.
std::optional<SkillDTO> SkillDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    SkillDTO skill;
    skill.id = f.text("id");
    skill.name = f.text("name");
    skill.scope = f.text("scope");
    skill.description = f.text("description");
    skill.uses = f.integer("uses");
    skill.usesHere = f.optionalInteger("usesHere");
    skill.lastUsed = f.optionalText("lastUsed");
    skill.source = f.optionalText("source");
    skill.actions = f.records<ActionDTO>("actions");
    if (!f.ok())
        return std::nullopt;
    return skill;
}

QJsonObject SkillDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("scope"), scope},
                  {QStringLiteral("description"), description},
                  {QStringLiteral("uses"), uses}};
    // An unset optional leaves its key out instead of writing null; the decoder would read both as
    // absent.
    LinkFields::put(o, "usesHere", usesHere);
    LinkFields::put(o, "lastUsed", lastUsed);
    LinkFields::put(o, "source", source);
    // Written even when empty, since fromJson requires an array here: a skill without actions
    // carries "actions": [].
    o.insert(QStringLiteral("actions"), LinkFields::arrayOf(actions));
    return o;
}

// Only "lastUsed" may be missing. A server without a description must still send an empty text,
// and the words for health and scope are not checked.
std::optional<ServerDTO> ServerDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ServerDTO server;
    server.name = f.text("name");
    server.target = f.text("target");
    server.health = f.text("health");
    server.transport = f.text("transport");
    server.scope = f.text("scope");
    server.description = f.text("description");
    server.uses = f.integer("uses");
    server.lastUsed = f.optionalText("lastUsed");
    if (!f.ok())
        return std::nullopt;
    return server;
}

QJsonObject ServerDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("name"), name},
                  {QStringLiteral("target"), target},
                  {QStringLiteral("health"), health},
                  {QStringLiteral("transport"), transport},
                  {QStringLiteral("scope"), scope},
                  {QStringLiteral("description"), description},
                  {QStringLiteral("uses"), uses}};
    LinkFields::put(o, "lastUsed", lastUsed);
    return o;
}

// The defaults in the struct do not stand in for missing keys: a listing without "counted" or
// "transcripts" is refused.
std::optional<SkillsDTO> SkillsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    SkillsDTO listing;
    listing.skills = f.records<SkillDTO>("skills");
    listing.servers = f.records<ServerDTO>("servers");
    listing.counted = f.flag("counted");
    listing.transcripts = f.integer("transcripts");
    if (!f.ok())
        return std::nullopt;
    return listing;
}

QJsonObject SkillsDTO::toJson() const
{
    return QJsonObject{{QStringLiteral("skills"), LinkFields::arrayOf(skills)},
                       {QStringLiteral("servers"), LinkFields::arrayOf(servers)},
                       {QStringLiteral("counted"), counted},
                       {QStringLiteral("transcripts"), transcripts}};
}

} // namespace orvane
