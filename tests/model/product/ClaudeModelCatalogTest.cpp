#include "model/product/ClaudeModelCatalog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using E = ClaudeEffortChoice;

// A selector configuration and state as Claude Code caches them.
const char* const kConfig = R"({
  "models": [
    {"id": "claude-fable-1", "name": "Fable 1", "short_name": "Fable", "description": "Long work",
     "section": "main", "runtime": {"family": "fable", "effort_levels": ["high", "low"], "default_effort": "low"},
     "min_claude_code_version": "2.0.10"},
    {"id": "claude-opus-4", "name": "Opus 4", "short_name": "Opus", "section": "legacy",
     "thinking": {"effort_options": [{"id": "low"}, {"id": "medium", "badge": "default"}, {"id": "max"}]}},
    {"id": "claude-opus-5", "name": "Opus 5", "short_name": "Opus",
     "thinking": {"effort_options": [{"id": "high"}, {"id": ""}, {"id": "xhigh"}]}},
    {"id": "bad id", "name": "skipped"},
    {"name": "no id"},
    {"id": "claude-web", "offered_on": ["web"]},
    {"id": "claude-both", "offered_on": ["web", "first_party"], "thinking": {"type": "none", "effort_options": [{"id": "high"}]}},
    {"id": " claude-haiku ", "offered_on": [], "runtime": {"effort_levels": ["turbo"]}}
  ]
})";

const char* const kCatalogState = R"({
  "model": "claude-opus-5",
  "thinking": {"effort": "max"},
  "thinking_by_model": [
    {"id": "claude-opus-5", "thinking": {"effort": "medium"}},
    {"id": "claude-opus-5", "thinking": {"effort": "xhigh"}},
    {"id": "claude-haiku", "thinking": {"effort": ""}},
    {"id": "bad id", "thinking": {"effort": "low"}},
    "not an object"
  ]
})";

QJsonObject object(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QByteArray bytes(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

ClaudeModelCatalog sample(const QString& version = QStringLiteral("2.1.0"))
{
    return ClaudeModelCatalog::build(object(kConfig), object(kCatalogState), version);
}

TEST(ClaudeModelCatalogReading, ModelEntries)
{
    const ClaudeModelCatalog c = sample();
    ASSERT_TRUE(c.loaded);
    ASSERT_EQ(c.models.size(), 5u);

    const ClaudeModel& fable = c.models[0];
    EXPECT_EQ(fable.id, QStringLiteral("claude-fable-1"));
    EXPECT_EQ(fable.name, QStringLiteral("Fable 1"));
    EXPECT_EQ(fable.familyName, QStringLiteral("Fable"));
    EXPECT_EQ(fable.summary, QStringLiteral("Long work"));
    EXPECT_EQ(fable.family, QStringLiteral("fable"));
    EXPECT_TRUE(fable.isCurrent);
    EXPECT_EQ(fable.levels, (std::vector<QString>{QStringLiteral("high"), QStringLiteral("low")}));
    EXPECT_EQ(fable.defaultLevel, QStringLiteral("low"));
    EXPECT_TRUE(fable.thinks);
    EXPECT_EQ(fable.minimumCLIVersion, QStringLiteral("2.0.10"));
    EXPECT_EQ(fable.priority, 0);

    const ClaudeModel& opus4 = c.models[1];
    EXPECT_FALSE(opus4.isCurrent);
    EXPECT_EQ(opus4.family, QStringLiteral("opus")); // the family name in lower case
    EXPECT_EQ(opus4.levels, (std::vector<QString>{QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("max")}));
    EXPECT_EQ(opus4.defaultLevel, QStringLiteral("medium")); // the badged option
    EXPECT_EQ(opus4.summary, QString());

    const ClaudeModel& opus5 = c.models[2];
    EXPECT_EQ(opus5.levels, (std::vector<QString>{QStringLiteral("high"), QStringLiteral("xhigh")})); // empty texts dropped
    EXPECT_EQ(opus5.defaultLevel, QStringLiteral("xhigh")); // no badge: the depth picked last for it
    EXPECT_EQ(opus5.priority, 2);

    const ClaudeModel& both = c.models[3];
    EXPECT_EQ(both.id, QStringLiteral("claude-both"));
    EXPECT_EQ(both.name, QStringLiteral("claude-both"));
    EXPECT_EQ(both.familyName, QStringLiteral("claude-both"));
    EXPECT_FALSE(both.thinks); // "none" whatever its levels
    EXPECT_EQ(both.defaultLevel, QStringLiteral("high"));
    EXPECT_EQ(both.priority, 6); // skipped entries still count

    const ClaudeModel& haiku = c.models[4];
    EXPECT_EQ(haiku.id, QStringLiteral("claude-haiku")); // trimmed by the name check
    EXPECT_TRUE(haiku.thinks);
    EXPECT_EQ(haiku.priority, 7);

    // An older Claude Code does not offer the model that needs a newer one; an unknown
    // version checks nothing.
    EXPECT_FALSE(sample(QStringLiteral("2.0.9")).model(QStringLiteral("claude-fable-1")));
    EXPECT_TRUE(sample(QString()).model(QStringLiteral("claude-fable-1")));
    EXPECT_TRUE(sample(QStringLiteral("2.0.10")).model(QStringLiteral("claude-fable-1")));
}

TEST(ClaudeModelCatalogReading, StateAndAliases)
{
    const ClaudeModelCatalog c = sample();
    EXPECT_EQ(c.stateDepths, (std::map<QString, QString>{{QStringLiteral("claude-opus-5"), QStringLiteral("xhigh")}}));
    EXPECT_EQ(c.automaticID, QStringLiteral("claude-opus-5"));
    EXPECT_EQ(c.automaticDepth, QStringLiteral("xhigh"));
    // Without provider targets: one alias per family, the current model of it first.
    EXPECT_EQ(c.aliases, (std::map<QString, QString>{{QStringLiteral("fable"), QStringLiteral("claude-fable-1")},
                                                     {QStringLiteral("opus"), QStringLiteral("claude-opus-5")}}));

    // A state model with a bracketed suffix is no model id; the depth then comes from the
    // state's own "thinking".
    QJsonObject state = object(kCatalogState);
    state.insert(QStringLiteral("model"), QStringLiteral("opus[1m]"));
    ClaudeModelCatalog suffixed = ClaudeModelCatalog::build(object(kConfig), state, {});
    EXPECT_EQ(suffixed.automaticID, QString());
    EXPECT_EQ(suffixed.automaticDepth, QStringLiteral("max"));
    // An alias as the state model selects its target.
    state.insert(QStringLiteral("model"), QStringLiteral("fable"));
    EXPECT_EQ(ClaudeModelCatalog::build(object(kConfig), state, {}).automaticID, QStringLiteral("claude-fable-1"));

    // Provider targets replace the family aliases entirely.
    QJsonObject config = object(kConfig);
    config.insert(QStringLiteral("provider_alias_targets"),
                  object(R"({"best": {"default": "claude-opus-4"}, "gone": {"default": "claude-nope"}, "odd": "x"})"));
    EXPECT_EQ(ClaudeModelCatalog::build(config, std::nullopt, {}).aliases,
              (std::map<QString, QString>{{QStringLiteral("best"), QStringLiteral("claude-opus-4")}}));
    config.insert(QStringLiteral("provider_alias_targets"), object(R"({"gone": {"default": "claude-nope"}})"));
    EXPECT_TRUE(ClaudeModelCatalog::build(config, std::nullopt, {}).aliases.empty());

    // Two Opus models where only the second is current: the alias names the second.
    const ClaudeModelCatalog two = ClaudeModelCatalog::build(
        object(R"({"models": [{"id": "o1", "short_name": "Opus", "section": "old"}, {"id": "o2", "short_name": "OPUS"}]})"),
        std::nullopt, {});
    EXPECT_EQ(two.aliases, (std::map<QString, QString>{{QStringLiteral("opus"), QStringLiteral("o2")}}));
    EXPECT_EQ(two.automaticID, QString());
    EXPECT_EQ(two.automaticDepth, QString());
}

TEST(ClaudeModelCatalogReading, DocumentShapes)
{
    const QJsonObject config = object(kConfig);
    const QJsonObject state = object(kCatalogState);
    const QJsonObject catalogShape{{QStringLiteral("catalog"), QJsonObject{{QStringLiteral("config"), config}, {QStringLiteral("state"), state}}}};
    const ClaudeModelCatalog expected = sample(QString());
    EXPECT_EQ(ClaudeModelCatalog::parseDocument(bytes(catalogShape), {}), expected);

    // Nested twice in base64.
    const QJsonObject once{{QStringLiteral("documentBytes"), QString::fromLatin1(bytes(catalogShape).toBase64())}};
    const QJsonObject twice{{QStringLiteral("documentBytes"), QString::fromLatin1(bytes(once).toBase64())}, {QStringLiteral("fetchedAt"), 5}};
    EXPECT_EQ(ClaudeModelCatalog::parseDocument(bytes(twice), {}), expected);

    const auto surfaces = [&](const QJsonArray& configs, const QJsonArray& states) {
        QJsonObject cc{{QStringLiteral("model_selector_config"), configs}};
        if (!states.isEmpty())
            cc.insert(QStringLiteral("model_selector_state"), states);
        return bytes(QJsonObject{{QStringLiteral("surfaces"), QJsonObject{{QStringLiteral("cc"), cc}}}});
    };
    QJsonObject ccConfig = config;
    ccConfig.insert(QStringLiteral("id"), QStringLiteral("cc"));
    QJsonObject ccState = state;
    ccState.insert(QStringLiteral("id"), QStringLiteral("cc"));
    const QJsonObject other = object(R"({"id": "web", "models": [{"id": "web-model"}]})");
    EXPECT_EQ(ClaudeModelCatalog::parseDocument(surfaces({other, ccConfig}, {other, ccState}), {}), expected);
    // Without an element for "cc", the first one.
    EXPECT_EQ(ClaudeModelCatalog::parseDocument(surfaces({other, config}, {}), {}).models.front().id, QStringLiteral("web-model"));
    EXPECT_TRUE(ClaudeModelCatalog::parseDocument(surfaces({ccConfig}, {}), {}).automaticID.isEmpty());

    QJsonObject web{{QStringLiteral("surface"), QStringLiteral("web")}, {QStringLiteral("config"), config}};
    const QByteArray empties[] = {
        bytes(QJsonObject{{QStringLiteral("documentBytes"), QStringLiteral("not base64!")}}),
        bytes(QJsonObject{{QStringLiteral("catalog"), web}}),
        bytes(QJsonObject{{QStringLiteral("catalog"), QJsonObject{{QStringLiteral("state"), state}}}}),
        surfaces({}, {}),
        bytes(QJsonObject{{QStringLiteral("surfaces"), QJsonObject{}}}),
        bytes(QJsonObject{{QStringLiteral("models"), config.value(QStringLiteral("models"))}}),
        bytes(QJsonObject{{QStringLiteral("catalog"), QJsonObject{{QStringLiteral("config"), object(R"({"models": [{"id": "a"}, 3]})")}}}}),
        bytes(QJsonObject{{QStringLiteral("catalog"), QJsonObject{{QStringLiteral("config"), object(R"({"models": [{"id": "bad id"}]})")}}}}),
        QByteArray("[1,2]"),
        QByteArray(),
    };
    for (const QByteArray& b : empties)
        EXPECT_EQ(ClaudeModelCatalog::parseDocument(b, {}), ClaudeModelCatalog::empty()) << b.toStdString();
}

TEST(ClaudeModelCatalogReading, FreshnessAndSettings)
{
    EXPECT_EQ(ClaudeModelCatalog::fetchedAt(R"({"fetchedAt": 200.5})"), 200.5);
    EXPECT_EQ(ClaudeModelCatalog::fetchedAt(R"({"fetchedAt": "200"})"), 0);
    EXPECT_EQ(ClaudeModelCatalog::fetchedAt(R"({})"), 0);
    EXPECT_EQ(ClaudeModelCatalog::fetchedAt("nope"), 0);

    ClaudeModelCatalog c = sample();
    EXPECT_EQ(c.selectedID(QStringLiteral("opus[1m]")), QStringLiteral("claude-opus-5"));
    EXPECT_EQ(c.selectedID(QStringLiteral("claude-opus-4")), QStringLiteral("claude-opus-4"));
    EXPECT_EQ(c.selectedID(QStringLiteral("[1m]")), std::nullopt);
    EXPECT_EQ(c.selectedID(QStringLiteral("sonnet")), std::nullopt);

    c.adoptSettings(R"({"model": "fable[1m]"})");
    EXPECT_EQ(c.automaticID, QStringLiteral("claude-fable-1"));
    EXPECT_EQ(c.automaticDepth, QStringLiteral("low")); // nothing picked for it: its default
    c.adoptSettings(R"({"model": "opus"})");
    EXPECT_EQ(c.automaticDepth, QStringLiteral("xhigh")); // the depth picked for it
    for (const char* unusable : {R"({"model": "claude-unknown"})", R"({"model": 3})", "[]", "", R"({"model": "a b"})"}) {
        ClaudeModelCatalog same = c;
        same.adoptSettings(unusable);
        EXPECT_EQ(same, c) << unusable;
    }
}

TEST(ClaudeModelCatalogLevels, OfferedLevelsAndDefaults)
{
    const ClaudeModelCatalog c = sample();
    EXPECT_EQ(c.effortLevels(QStringLiteral("claude-fable-1")), (std::vector<E>{E::Auto, E::Low, E::High, E::Ultracode}));
    EXPECT_EQ(c.effortLevels(QStringLiteral("claude-both")), (std::vector<E>{E::Auto}));
    EXPECT_EQ(c.effortLevels(QStringLiteral("claude-haiku")), (std::vector<E>{E::Auto, E::Ultracode}));

    // "auto" follows automaticDepth first; the same model by its id does not.
    ClaudeModelCatalog d = c;
    d.automaticDepth = QStringLiteral("high");
    EXPECT_EQ(d.defaultLevel(QStringLiteral("auto")), E::High);
    EXPECT_EQ(d.defaultLevel(QStringLiteral("claude-opus-5")), E::Xhigh);
    d.automaticDepth = QStringLiteral("low"); // not offered by that model
    EXPECT_EQ(d.defaultLevel(QStringLiteral("auto")), E::High);
    EXPECT_EQ(c.defaultLevel(QStringLiteral("claude-both")), E::High);
    EXPECT_EQ(c.defaultLevel(QStringLiteral("claude-unknown")), E::High);
}

TEST(ClaudeModelCatalogLevels, NamesTitlesAndValues)
{
    const ClaudeModelCatalog c = sample();
    const struct {
        E level;
        const char* menu;
        const char* value;
        E offered;
        const char* name;
        const char* title;
    } cases[] = {
        {E::Auto, "auto", "xhigh", E::Xhigh, "Automatic", "Automatic · Very high"},
        {E::Max, "auto", "xhigh", E::Xhigh, "Very high", "Very high"},
        {E::Medium, "claude-fable-1", "low", E::Low, "Low", "Low"},
        {E::Auto, "claude-fable-1", "low", E::Low, "Automatic", "Automatic · Low"},
        {E::Ultracode, "fable", "ultracode", E::Ultracode, "Ultracode", "Ultracode"},
        {E::High, "claude-both", "none", E::High, "No depth setting", "No depth setting"},
        {E::Auto, "claude-both", "none", E::High, "No depth setting", "No depth setting"},
        {E::Xhigh, "claude-unknown", "xhigh", E::Xhigh, "Very high", "Very high"},
        {E::Auto, "claude-unknown", "high", E::High, "Automatic", "Automatic · High"},
        {E::Medium, "claude-unknown", "medium", E::Medium, "Medium", "Medium"},
    };
    for (const auto& t : cases) {
        const QString menu = QString::fromLatin1(t.menu);
        EXPECT_EQ(c.effortValue(t.level, menu), QString::fromLatin1(t.value)) << t.menu << " " << enumRaw(t.level).toStdString();
        EXPECT_EQ(c.offeredLevel(t.level, menu), t.offered) << t.menu << " " << enumRaw(t.level).toStdString();
        EXPECT_EQ(c.levelName(t.level, menu), QString::fromUtf8(t.name)) << t.menu << " " << enumRaw(t.level).toStdString();
        EXPECT_EQ(c.levelTitle(t.level, menu), QString::fromUtf8(t.title)) << t.menu << " " << enumRaw(t.level).toStdString();
    }
    EXPECT_EQ(ClaudeModelCatalog::nameOf(E::Max), QStringLiteral("Maximum"));
}

TEST(ClaudeModelCatalogLevels, VersionBelow)
{
    const struct {
        const char* a;
        const char* b;
        bool below;
    } cases[] = {
        {"2.1.3", "2.1.10", true}, {"2.1.10", "2.1.3", false}, {"1.9", "1.10", true}, {"1.10", "1.9", false},
        {"2.1", "2.1.0", false},   {"2.1.0", "2.1", false},    {"2.1.0-beta", "2.1.0", false},
        {"2.0.9", "2.0.10", true}, {"", "0", false},          {"", "0.0.1", true},
        {"2..1", "2.1", false},    {"v3", "1", true},         {"99999999999999999999", "1", true},
        {"1.2.3", "1.2.3", false},
    };
    for (const auto& t : cases)
        EXPECT_EQ(ClaudeModelCatalog::versionBelow(QString::fromLatin1(t.a), QString::fromLatin1(t.b)), t.below) << t.a << " < " << t.b;
}

} // namespace
} // namespace orvane
