#include "care/reports/IncidentReports.h"

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::u;

namespace {

const IncidentRedaction::Account kBuilderAccount{.home = QStringLiteral("/home/ada"),
                                          .userName = QStringLiteral("ada"),
                                          .fullName = QStringLiteral("Ada Lovelace"),
                                          .hostName = QStringLiteral("analytical")};

IncidentFacts builderFacts()
{
    return {.app = QStringLiteral("0.1.0 (?)"),
            .engine = QStringLiteral("dev"),
            .os = QStringLiteral("12.0.0"),
            .channel = QStringLiteral("production"),
            .language = QStringLiteral("uk"),
            .arch = QStringLiteral("x86_64")};
}

class RecordingSink final : public IncidentSink {
public:
    void file(IncidentReport report) override { filed.push_back(std::move(report)); }
    std::vector<IncidentReport> filed;
};

class FakeNeighbours final : public IncidentReportsNeighbours {
public:
    bool share = true;
    QStringList names;
    mutable std::vector<std::optional<QUuid>> askedFor;
    [[nodiscard]] bool shareErrorReports() const override { return share; }
    [[nodiscard]] QStringList privateNames(const std::optional<QUuid>& chatID) const override
    {
        askedFor.push_back(chatID);
        return names;
    }
    [[nodiscard]] IncidentFacts facts() const override { return ::builderFacts(); }
    [[nodiscard]] IncidentRedaction::Account account() const override { return kBuilderAccount; }
};

IncidentReport built(const IncidentFailure& failure)
{
    return IncidentReports::build(failure, {QStringLiteral("Shop")}, builderFacts(), kBuilderAccount, QUuid::createUuid());
}

} // namespace

TEST(IncidentReports, NothingIsBuiltWhileReportsAreNotShared)
{
    FakeNeighbours neighbours;
    RecordingSink sink;
    IncidentReports reports(neighbours, sink);
    neighbours.share = false;
    reports.report({.code = QStringLiteral("engine.install_failed"), .text = QStringLiteral("boom")});
    EXPECT_TRUE(sink.filed.empty());
    EXPECT_TRUE(neighbours.askedFor.empty());

    neighbours.share = true;
    neighbours.names = {QStringLiteral("Shop")};
    const QUuid chat = QUuid::createUuid();
    reports.report({.code = QStringLiteral("chat.undelivered"), .text = QStringLiteral("Shop did not answer"), .chatID = chat});
    ASSERT_EQ(sink.filed.size(), 1u);
    EXPECT_EQ(sink.filed[0].message, QStringLiteral("<name> did not answer"));
    EXPECT_EQ(neighbours.askedFor, (std::vector<std::optional<QUuid>>{chat}));
}

TEST(IncidentReports, WordsOutsideTheirListsAreReplaced)
{
    struct Case {
        const char* outcome;
        std::optional<IncidentFailure::Finding> finding;
        const char* expectedOutcome;
        const char* expectedCause;
    };
    const Case cases[] = {
        {"fixed", IncidentFailure::Finding{.cause = QStringLiteral("project")}, "fixed", "project"},
        {"half_fixed", IncidentFailure::Finding{.cause = QStringLiteral("Project")}, "not_fixed", "unknown"},
        {"needs_user", std::nullopt, "needs_user", "unknown"},
        {"", IncidentFailure::Finding{.cause = QStringLiteral("engine_bug")}, "not_fixed", "engine_bug"},
    };
    for (const Case& c : cases) {
        const IncidentReport r = built({.code = QStringLiteral("c"), .outcome = u(c.outcome), .finding = c.finding});
        EXPECT_EQ(r.outcome, u(c.expectedOutcome)) << c.outcome;
        EXPECT_EQ(r.cause, u(c.expectedCause)) << c.outcome;
    }
}

TEST(IncidentReports, DurationsRoundHalvesAwayFromZeroAndNeverGoBelowZero)
{
    const std::pair<double, int> cases[] = {{0.4, 0}, {0.5, 1}, {2.5, 3}, {-1.0, 0}, {-0.5, 0}, {61.49, 61}};
    for (const auto& [seconds, whole] : cases)
        EXPECT_EQ(built({.code = QStringLiteral("c"), .durationSeconds = seconds}).durationSeconds, whole) << seconds;
    EXPECT_EQ(IncidentReports::wholeSeconds(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(IncidentReports, TheReportCarriesTheIdTheFactsAndBothRedactedTexts)
{
    const QUuid incident = QUuid::fromString(QStringLiteral("0F5E6A1C-2B3D-4E5F-8A9B-0C1D2E3F4A5B"));
    const IncidentReport r = built({.code = QStringLiteral("chat.undelivered"),
                                    .text = QStringLiteral("Shop: exit 127 in /home/ada/work/run.sh"),
                                    .outcome = QStringLiteral("unverified"),
                                    .durationSeconds = 12.2,
                                    .reportID = incident,
                                    .finding = IncidentFailure::Finding{.cause = QStringLiteral("engine_bug"),
                                                                        .productBug = QStringLiteral("status of Shop is stale")},
                                    .agent = QStringLiteral("codex")});
    EXPECT_EQ(r.id, QStringLiteral("0f5e6a1c-2b3d-4e5f-8a9b-0c1d2e3f4a5b"));
    EXPECT_EQ(r.message, QStringLiteral("<name>: exit <n> in <path>"));
    EXPECT_EQ(r.fingerprint, IncidentRedaction::fingerprint(QStringLiteral("chat.undelivered"), r.message));
    EXPECT_EQ(r.productBug, QStringLiteral("status of <name> is stale"));
    EXPECT_EQ(r.agent, QStringLiteral("codex"));
    EXPECT_EQ(r.durationSeconds, 12);
    EXPECT_EQ(r.app, QStringLiteral("0.1.0 (?)"));
    EXPECT_EQ(r.language, QStringLiteral("uk"));

    // Without a finding: no defect, agent "none", and still every key.
    const IncidentReport bare = built({.code = QStringLiteral("engine.install_failed"), .text = QStringLiteral("log")});
    EXPECT_EQ(bare.productBug, QString());
    EXPECT_EQ(bare.id.size(), 36);
    EXPECT_EQ(bare.id, bare.id.toLower());
    EXPECT_EQ(QJsonDocument::fromJson(bare.encode()).object().size(), 16);
}

TEST(IncidentFacts, WordsOfTheRunReadAQuestionMarkForWhatIsMissing)
{
    EXPECT_EQ(IncidentFacts::appWord(QStringLiteral("0.1.0"), QString()), QStringLiteral("0.1.0 (?)"));
    EXPECT_EQ(IncidentFacts::appWord(QString(), QStringLiteral("202612")), QStringLiteral("? (202612)"));
    EXPECT_EQ(IncidentFacts::osWord(QStringLiteral("12")), QStringLiteral("12.0.0"));
    EXPECT_EQ(IncidentFacts::osWord(QStringLiteral("6.1.0-28-amd64")), QStringLiteral("6.1.0"));
    EXPECT_EQ(IncidentFacts::languageWord({QStringLiteral("uk-UA"), QStringLiteral("en")}), QStringLiteral("uk"));
    EXPECT_EQ(IncidentFacts::languageWord({}), QStringLiteral("en"));
    const IncidentFacts now = IncidentFacts::current();
    EXPECT_FALSE(now.engine.isEmpty());
    EXPECT_EQ(now.os.count(QLatin1Char('.')), 2);
}

TEST(IncidentReports, PrivateNamesAreTheProductsTheirFoldersAndTheChat)
{
    const QString state = test::makeTempDir(QStringLiteral("incident-names-state"));
    const QString engine = test::makeTempDir(QStringLiteral("incident-names-engine"));
    const QString folders = test::makeTempDir(QStringLiteral("incident-names-folders"));
    AppSettings settings = AppSettings::defaults(engine, std::nullopt);
    Clock clock = [] { return test::kNow; };
    AppModel model(ModelCreation::openParts(state, settings, clock), settings, clock);

    const QString shopPath = QDir(folders).filePath(QStringLiteral("shop-web"));
    QDir().mkpath(shopPath);
    const Project project = model.projects().addProject(shopPath);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = project.name;
    resource.kind = ResourceKind::Repository;
    resource.access = ResourceAccess::Workspace;
    resource.projectID = project.id;
    ProductResource unknown = resource;
    unknown.id = QUuid::createUuid();
    unknown.projectID = QUuid::createUuid();
    const Product product = model.products().createProduct(QStringLiteral("Shop"), {unknown, resource}, QString());

    Chat chat = model.conversations().createChat(product.id);
    model.conversations().renameChat(chat.id, QStringLiteral("Checkout is slow"));
    ChatSessionBinding binding;
    binding.projectPath = QStringLiteral("/srv/checkout");
    model.conversations().setSession(binding, chat.id);

    const QString canonical = project.path;
    EXPECT_EQ(IncidentReports::privateNames(model.products(), model.projects(), model.conversations(), std::nullopt), (QStringList{QStringLiteral("Shop"), canonical, project.name}));
    EXPECT_EQ(IncidentReports::privateNames(model.products(), model.projects(), model.conversations(), chat.id),
              (QStringList{QStringLiteral("Shop"), canonical, project.name, QStringLiteral("Checkout is slow"),
                           QStringLiteral("/srv/checkout")}));
    EXPECT_EQ(IncidentReports::privateNames(model.products(), model.projects(), model.conversations(), QUuid::createUuid()).size(), 3);
}
