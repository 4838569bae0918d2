// What may be typed into an agent, held to the cases the engine is held to as well
// (tests/fixtures/engine/invisible-text.json, read by tests/enginescripts/invisible-text.test.sh).
#include "base/TypedText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {
namespace {

QJsonArray invisibleCases()
{
    QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/invisible-text.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cases")).toArray();
}

TEST(TypedText, FindsAndDropsWhatChangesWhatAReaderSeesAsTheEngineDoes)
{
    const QJsonArray cases = invisibleCases();
    ASSERT_GE(cases.size(), 20);
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        const std::string what = c.value(QStringLiteral("what")).toString().toStdString();
        const QString text = c.value(QStringLiteral("text")).toString();
        const std::optional<char32_t> found = TypedText::firstInvisible(text);
        const QJsonValue refused = c.value(QStringLiteral("refused"));
        EXPECT_EQ(found ? TypedText::codeName(*found) : QString(), refused.isNull() ? QString() : refused.toString()) << what;
        EXPECT_EQ(TypedText::withoutHidden(text), c.value(QStringLiteral("typed")).toString()) << what;
    }
}

TEST(TypedText, DropsControlsButTheLineFeedAndTheTab)
{
    EXPECT_EQ(TypedText::withoutHidden(QStringLiteral("a\x1b[201~b\rc\n\td\x7f\u009b")), QStringLiteral("a[201~bc\n\td"));
    EXPECT_TRUE(TypedText::holdsControl(QStringLiteral("a\x03")));
    EXPECT_FALSE(TypedText::holdsControl(QStringLiteral("a\n\tb")));
    // A lone surrogate is kept as it is: it is no character of the table.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
    EXPECT_EQ(TypedText::withoutHidden(lone), lone);
    EXPECT_FALSE(TypedText::firstInvisible(lone));
}

} // namespace
} // namespace orvane
