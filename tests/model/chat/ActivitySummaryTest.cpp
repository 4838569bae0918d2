/*
 * Checks how a list of agent steps becomes one short sentence. Each step's verb is first
 * classified into a kind, then finished steps are counted per kind, and the counts are put into
 * phrases joined in a fixed order of kinds. The phrases go through Qt's translation lookup with
 * the count, so a translator installed on the application can choose the plural form. The tests
 * build steps with a small helper and compare whole sentences, so wording, order and capitals are
 * all fixed here.
 */
#include "model/chat/ActivitySummary.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

BlockActivity step(const char* verbKey, BlockActivity::Status status = BlockActivity::Status::Done)
{
    BlockActivity a;
    a.verbKey = QString::fromUtf8(verbKey);
    a.status = status;
    return a;
}

// Ukrainian forms of the read phrase, chosen by the count the lookup passes.
class PluralTranslator final : public QTranslator {
public:
    // A translator with no loaded file reports itself empty, and installTranslator returns false
    // for such a one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int n) const override
    {
        // A null string means no translation here, so Qt falls back to the source phrase; the
        // mixed sentence in the last test depends on this.
        if (QByteArray(context) != "orvane" || QByteArray(source) != "read %lld files")
            return {};
        // 1 and 21 take this form, 11 does not.
        if (n % 10 == 1 && n % 100 != 11)
            return QStringLiteral("прочитав %lld файл");
        // 3 and 23 take this form; 12 to 14 are kept out by the second condition and fall through
        // to the last one.
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20))
            return QStringLiteral("прочитав %lld файли");
        return QStringLiteral("прочитав %lld файлів");
    }
};

} // namespace

TEST(ActivitySummary, Classify)
{
    using K = ActivitySummary::Kind;
    // Matching is on the exact text, not on a prefix: "reads documentation" is Web while "reads
    // %@" is Read, and a trailing space or an unlisted capital gives Other.
    const std::pair<const char*, K> cases[] = {
        {"reads %@", K::Read},          {"Reading %@", K::Read},        {"edits %@", K::Edit},
        {"searches the code", K::Search}, {"Searching for %@", K::Search}, {"runs %@", K::Run},
        {"described %@", K::Run},       {"drives the browser", K::Browser}, {"drives the app on a device", K::Device},
        {"works with %@", K::Tool},     {"applies %@", K::Tool},        {"generates an image", K::Tool},
        {"deploys", K::Deploy},         {"started a sub-agent", K::Agent}, {"asks %@", K::Agent},
        {"reads documentation", K::Web}, {"working", K::Other},         {"Reads %@", K::Other},
        {"reads %@ ", K::Other},        {"", K::Other},                 {"plans the next step", K::Other},
    };
    for (const auto& [verb, kind] : cases)
        EXPECT_EQ(ActivitySummary::classify(QString::fromUtf8(verb)), kind) << verb;
}

TEST(ActivitySummary, KindWords)
{
    EXPECT_EQ(enumRaw(ActivitySummary::Kind::Browser), QStringLiteral("browser"));
    EXPECT_EQ(enumFromRaw<ActivitySummary::Kind>(u"web"), ActivitySummary::Kind::Web);
    EXPECT_FALSE(enumFromRaw<ActivitySummary::Kind>(u"Web"));
    // Equals the number of different kinds in the table above; a new kind changes this count and
    // needs a verb there.
    EXPECT_EQ(allCases<ActivitySummary::Kind>().size(), 11u);
}

TEST(ActivitySummary, Summary)
{
    using S = BlockActivity::Status;
    const QLocale en(QStringLiteral("en"));
    EXPECT_EQ(ActivitySummary::summary({}, en), QString());
    EXPECT_EQ(ActivitySummary::summary({step("reads %@", S::Running)}, en), QString());

    const std::vector<BlockActivity> mixed{step("reads %@"), step("reads %@"), step("runs %@", S::Failed),
                                           step("reads %@"), step("edits %@", S::Running)};
    // Three reads are done and counted together though a run stands between them. The failed run
    // counts, the running edit does not.
    EXPECT_EQ(ActivitySummary::summary(mixed, en), QStringLiteral("Read 3 files, ran 1 commands"));

    // The order follows the kinds, never the steps.
    EXPECT_EQ(ActivitySummary::summary({step("runs %@"), step("reads %@")}, en),
              QStringLiteral("Read 1 files, ran 1 commands"));
    // The other phrase begins with its count; a capital changes nothing there.
    EXPECT_EQ(ActivitySummary::summary({step("working"), step("Reads %@")}, en), QStringLiteral("2 other steps"));
    // Given as agent, web, deploy, but written as deploy, agent, web.
    EXPECT_EQ(ActivitySummary::summary({step("asks %@"), step("reads documentation"), step("deploys")}, en),
              QStringLiteral("Deployed 1 times, started 1 helpers, read 1 pages"));

    std::vector<BlockActivity> many(1234, step("searches the code"));
    // The count is written without a grouping separator, even with an English locale.
    EXPECT_EQ(ActivitySummary::summary(many, en), QStringLiteral("Searched the code 1234 times"));
}

TEST(ActivitySummary, TranslationsChooseThePluralFormByTheCount)
{
    PluralTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const QLocale uk(QStringLiteral("uk"));
    // The translated phrase starts in lower case; the capital is added to the finished sentence,
    // so a later phrase keeps its small letter.
    EXPECT_EQ(ActivitySummary::summary({step("reads %@")}, uk), QStringLiteral("Прочитав 1 файл"));
    EXPECT_EQ(ActivitySummary::summary(std::vector<BlockActivity>(3, step("reads %@")), uk),
              QStringLiteral("Прочитав 3 файли"));
    EXPECT_EQ(ActivitySummary::summary(std::vector<BlockActivity>(11, step("reads %@")), uk),
              QStringLiteral("Прочитав 11 файлів"));
    // A phrase without a translation is used as it is.
    EXPECT_EQ(ActivitySummary::summary({step("reads %@"), step("runs %@")}, uk),
              QStringLiteral("Прочитав 1 файл, ran 1 commands"));
    QCoreApplication::removeTranslator(&translator);
}
