// The skills listing's and one file diff's records as they travel to the phone: exact keys,
// optional members left out, required ones written even when empty, and decoding that fails
// the whole record on a missing, null or mistyped required member.
#include "phone/DiffDTO.h"
#include "phone/SkillsDTO.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The compact wire text of a record. QJsonObject keeps its keys sorted, so the expected strings
// below list them alphabetically, whatever order toJson adds them in.
std::string skillWire(const QJsonObject& record)
{
    return QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString();
}

// Parses a literal into what fromJson takes. Text that does not parse, or whose root is not an
// object, becomes an empty object: with a typo in its literal, a case that expects failure would
// still pass, for want of required members.
QJsonValue skillJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The three trailing braces leave the input, the target and the disabled reason absent; confirm is
// the one optional member set, so it is the one that shows up on the wire.
ActionDTO skillDeleteAction()
{
    return ActionDTO{u("skill.remove:L2EvYg"), u("Delete"), u("destructive"), u("invoke"), u("Sure?"), {}, {}, {}};
}

// Has a value for each optional member, so that a test can take one away and see the difference.
// The two counts differ (7 and 3), so that a mix-up of uses and usesHere shows.
SkillDTO fullSkill()
{
    return SkillDTO{u("/p/.claude/skills/deploy"), u("deploy"), u("project"), u("Deploys"), 7, 3,
                    u("2025-02-01T10:00:00Z"), u("https://example.org/skills.git"), {skillDeleteAction()}};
}

// The last use is plain text here, not a timestamp: it travels as written and is not parsed as a
// date.
ServerDTO fullServer()
{
    return ServerDTO{u("db"), u("npx db-mcp"), u("needs_auth"), u("stdio"), u("project:app"), u("The database"), 2,
                     u("yesterday")};
}

TEST(SkillRecords, ExactWireForms)
{
    // Braces leave an optional member absent and its key out, while QString() is an empty text in
    // a required member and is written as "". So the first skill has no usesHere and the plugin
    // skill, with 0, writes "usesHere":0. The large transcript count is 2^53 + 1, which a double
    // cannot hold: passing through one would turn the final 3 into a 2.
    const struct {
        QJsonObject record;
        const char* wire;
    } cases[] = {
        {SkillDTO{u("global:tidy"), u("tidy"), u("global"), QString(), 0, {}, {}, {}, {}}.toJson(),
         R"({"actions":[],"description":"","id":"global:tidy","name":"tidy","scope":"global","uses":0})"},
        {fullSkill().toJson(),
         R"({"actions":[{"confirm":"Sure?","id":"skill.remove:L2EvYg","kind":"invoke","label":"Delete",)"
         R"("style":"destructive"}],)"
         R"("description":"Deploys","id":"/p/.claude/skills/deploy","lastUsed":"2025-02-01T10:00:00Z","name":"deploy",)"
         R"("scope":"project","source":"https://example.org/skills.git","uses":7,"usesHere":3})"},
        {SkillDTO{u("plugin:x"), u("x"), u("plugin"), u("d"), 1, 0, {}, {}, {}}.toJson(),
         R"({"actions":[],"description":"d","id":"plugin:x","name":"x","scope":"plugin","uses":1,"usesHere":0})"},
        {ServerDTO{u("web"), QString(), u("unknown"), u("http"), u("user"), QString(), 0, {}}.toJson(),
         R"({"description":"","health":"unknown","name":"web","scope":"user","target":"","transport":"http",)"
         R"("uses":0})"},
        {fullServer().toJson(),
         R"({"description":"The database","health":"needs_auth","lastUsed":"yesterday","name":"db",)"
         R"("scope":"project:app",)"
         R"("target":"npx db-mcp","transport":"stdio","uses":2})"},
        {SkillsDTO{{}, {}, false, 0}.toJson(), R"({"counted":false,"servers":[],"skills":[],"transcripts":0})"},
        {SkillsDTO{{}, {}, true, 9007199254740993}.toJson(),
         R"({"counted":true,"servers":[],"skills":[],"transcripts":9007199254740993})"},
        {DiffDTO{QString()}.toJson(), R"({"text":""})"},
        {DiffDTO{u("@@ -1 +1 @@\n-a/b\n+c\n")}.toJson(), R"({"text":"@@ -1 +1 @@\n-a/b\n+c\n"})"},
    };
    // Compares text rather than JSON objects, which also pins down how numbers and strings are
    // written: the diff's line breaks become \n and its slash stays unescaped.
    for (const auto& c : cases)
        EXPECT_EQ(skillWire(c.record), c.wire);
}

TEST(SkillRecords, DecodingRules)
{
    // A null optional counts as absent and an unknown key is ignored, but a null required member
    // fails. Types are not converted: 1.5 is no whole count and "3" is no number, even in an
    // optional member. An action with nothing but an id fails the skill that holds it.
    const struct {
        const char* json;
        bool decodes;
    } skills[] = {
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":0,"actions":[]})", true},
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":0,"actions":[],"usesHere":null,)"
         R"("lastUsed":null,"source":null})",
         true},
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":0,"actions":[],"extra":[1]})", true},
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":0})", false},
        {R"({"id":"a","name":"a","scope":"global","description":null,"uses":0,"actions":[]})", false},
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":1.5,"actions":[]})", false},
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":0,"actions":[],"usesHere":"3"})", false},
        {R"({"id":"a","name":"a","scope":"global","description":"","uses":0,"actions":[{"id":"x"}]})", false},
    };
    for (const auto& c : skills)
        EXPECT_EQ(SkillDTO::fromJson(skillJson(c.json)).has_value(), c.decodes) << c.json;

    // Has its required members and a null lastUsed, so it must decode with that member absent.
    const auto server = ServerDTO::fromJson(skillJson(
        R"({"name":"db","target":"t","health":"failed","transport":"stdio","scope":"account","description":"",)"
        R"("uses":4,"lastUsed":null})"));
    // Stops here on failure, as the next line reads through the optional.
    ASSERT_TRUE(server);
    EXPECT_EQ(server->lastUsed, std::nullopt);
    EXPECT_FALSE(ServerDTO::fromJson(
        skillJson(R"({"name":"db","target":"t","health":"failed","transport":"stdio","scope":"account",)"
                  R"("description":""})")))
        << "uses is required";

    // A text is not taken for a boolean, whatever it says.
    EXPECT_FALSE(SkillsDTO::fromJson(skillJson(R"({"skills":[],"servers":[],"counted":"yes","transcripts":0})")));
    EXPECT_FALSE(
        SkillsDTO::fromJson(skillJson(R"({"skills":[{"id":"a"}],"servers":[],"counted":true,"transcripts":0})")))
        << "one bad skill fails the listing";
    // Null is not read as an empty diff; the empty text itself is a valid one.
    EXPECT_FALSE(DiffDTO::fromJson(skillJson(R"({"text":null})")));
    // Built directly, since skillJson can return nothing but objects. A bare text is not accepted
    // in place of the record.
    EXPECT_FALSE(DiffDTO::fromJson(QJsonValue(u("text"))));
}

TEST(SkillRecords, EveryRecordReadsBackWhatItWroteAndEveryFieldCounts)
{
    // One skill with its optional members and one without, so a single round trip covers both
    // shapes, nested in the listing.
    const SkillsDTO listing{{fullSkill(), SkillDTO{u("plugin:x"), u("x"), u("plugin"), QString(), 0, {}, {}, {}, {}}},
                            {fullServer()},
                            true,
                            12};
    // fromJson gives an optional, which equals a plain record when it holds an equal one; a failed
    // decode therefore fails here too.
    EXPECT_EQ(SkillsDTO::fromJson(listing.toJson()), listing);
    EXPECT_EQ(DiffDTO::fromJson(DiffDTO{u("x")}.toJson()), DiffDTO{u("x")});

    // An absent optional differs from a present one, also from zero and the empty text.
    const std::function<void(SkillDTO&)> skillChanges[] = {
        [](SkillDTO& s) { s.usesHere = std::nullopt; },
        [](SkillDTO& s) { s.usesHere = 0; },
        [](SkillDTO& s) { s.lastUsed = std::nullopt; },
        [](SkillDTO& s) { s.source = QString(); },
        [](SkillDTO& s) { s.actions.first().confirm = std::nullopt; },
        [](SkillDTO& s) { s.actions.clear(); },
        [](SkillDTO& s) { s.uses = 8; },
    };
    // Each change is tried twice, on the skill alone and inside a listing, because the listing's
    // equality has to reach into its elements.
    for (const auto& change : skillChanges) {
        // A fresh skill for each change, so that one difference at a time has to be noticed.
        SkillDTO changed = fullSkill();
        change(changed);
        EXPECT_NE(changed, fullSkill());
        SkillsDTO other = listing;
        other.skills.first() = changed;
        EXPECT_NE(other, listing);
    }
    ServerDTO server = fullServer();
    server.lastUsed = std::nullopt;
    EXPECT_NE(server, fullServer());
    SkillsDTO other = listing;
    other.transcripts = 11;
    EXPECT_NE(other, listing);
    // Starts again from the listing; otherwise the changed transcript count would already make the
    // two differ and the servers would go untested.
    other = listing;
    other.servers.clear();
    EXPECT_NE(other, listing);
}

} // namespace
} // namespace orvane::test
