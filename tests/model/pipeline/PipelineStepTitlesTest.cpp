#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineSummary.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using pipelinelayout::Titles;

// The model's Ukrainian table installed and the interface in Ukrainian, for one scope.
class InUkrainian {
public:
    InUkrainian()
    {
        m_loaded = m_table.load(QStringLiteral(":/i18n/model_uk.qm")) && QCoreApplication::installTranslator(&m_table);
        QLocale::setDefault(QLocale(QLocale::Ukrainian));
    }
    ~InUkrainian()
    {
        QLocale::setDefault(m_before);
        QCoreApplication::removeTranslator(&m_table);
    }
    InUkrainian(const InUkrainian&) = delete;
    InUkrainian& operator=(const InUkrainian&) = delete;
    [[nodiscard]] bool loaded() const { return m_loaded; }

private:
    QLocale m_before;
    QTranslator m_table;
    bool m_loaded = false;
};

PipelineSummary row(const char* id, const char* kind)
{
    PipelineSummary out;
    out.id = QString::fromLatin1(id);
    out.kind = QString::fromLatin1(kind);
    return out;
}

// Only a pipeline the library lists as built in has the engine's titles; one it does not
// list (or not yet) is taken as the user's.
TEST(PipelineStepTitles, TheLibrarySaysWhoseTitlesARunCarries)
{
    const QList<PipelineSummary> library{row("review-team", "builtin"), row("mine", "user"), row("plain", "builtin")};
    const struct {
        std::optional<QString> pipeline;
        QList<PipelineSummary> library;
        Titles titles;
    } cases[] = {
        {QStringLiteral("review-team"), library, Titles::BuiltIn},
        {QStringLiteral("plain"), library, Titles::BuiltIn},
        {QStringLiteral("mine"), library, Titles::AsTyped},
        {QStringLiteral("elsewhere"), library, Titles::AsTyped},
        {QStringLiteral("review-team"), {}, Titles::AsTyped},
        {std::nullopt, library, Titles::AsTyped},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pipelinelayout::titlesOf(c.pipeline, c.library), c.titles) << c.pipeline.value_or(QStringLiteral("-")).toStdString();
}

// Every step of the engine's own built-in pipelines is named in Ukrainian; the same titles
// typed by the user, a title of the user's in a built-in, and a module's own title stay.
TEST(PipelineStepTitles, ABuiltInsStepsAreNamedInTheInterfaceLanguage)
{
    const QDir builtins(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine/pipelines/builtin"));
    const QStringList files = builtins.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << builtins.path().toStdString();
    std::vector<PipelineDocument> documents;
    QStringList titles;
    for (const QString& name : files) {
        auto document = PipelineDocument::fromJson(test::parsed(test::readFile(builtins.filePath(name))));
        ASSERT_TRUE(document.has_value()) << name.toStdString();
        for (const PipelineNode& node : document->nodes)
            if (node.title && !titles.contains(*node.title))
                titles.append(*node.title);
        documents.push_back(std::move(*document));
    }
    ASSERT_FALSE(titles.isEmpty());
    for (const char* language : {"uk", "ru"}) {
        const QString table = QStringLiteral(":/i18n/model_") + QLatin1String(language) + QStringLiteral(".qm");
        EXPECT_EQ(test::untranslatedKeys(table, titles), QStringList()) << language;
    }

    const std::map<QString, QString> ukrainian{{QStringLiteral("Message"), QStringLiteral("Повідомлення")},
                                               {QStringLiteral("Claude"), QStringLiteral("Claude")},
                                               {QStringLiteral("Codex review"), QStringLiteral("Рев’ю Codex")},
                                               {QStringLiteral("Report"), QStringLiteral("Звіт")}};
    PipelineRegistry registry;
    registry.modules[QStringLiteral("gate.verify")].t = PipelineText{QStringLiteral("Перевірка"), QStringLiteral("Checks")};
    {
        InUkrainian uk;
        ASSERT_TRUE(uk.loaded());
        for (const PipelineDocument& document : documents) {
            for (const PipelineNode& node : document.nodes) {
                const auto expected = ukrainian.find(*node.title);
                ASSERT_NE(expected, ukrainian.end()) << node.title->toStdString();
                EXPECT_EQ(pipelinelayout::stepTitle(node, &document, &registry, Titles::BuiltIn), expected->second)
                    << document.id.toStdString() << " " << node.id.toStdString();
                EXPECT_EQ(pipelinelayout::stepTitle(node, &document, &registry, Titles::AsTyped), *node.title);
            }
        }
        PipelineDocument changed = documents.front();
        PipelineNode own;
        own.id = QStringLiteral("mine");
        own.module = QStringLiteral("orvane/gate.verify@1");
        own.title = QStringLiteral("My own checks");
        PipelineNode untitled = own;
        untitled.id = QStringLiteral("checks");
        untitled.title.reset();
        changed.nodes.push_back(own);
        changed.nodes.push_back(untitled);
        EXPECT_EQ(pipelinelayout::stepTitle(own, &changed, &registry, Titles::BuiltIn), QStringLiteral("My own checks"));
        EXPECT_EQ(pipelinelayout::stepTitle(untitled, &changed, &registry, Titles::BuiltIn), QStringLiteral("Перевірка"));
    }
    // In English the engine's titles are the interface's words.
    for (const PipelineDocument& document : documents)
        for (const PipelineNode& node : document.nodes)
            EXPECT_EQ(pipelinelayout::stepTitle(node, &document, &registry, Titles::BuiltIn), *node.title);
}

} // namespace
} // namespace orvane
