#include "engine/files/CodexReviewReader.h"

#include "EngineStateBuilder.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

using ArtifactKind = CodexReviewArtifact::Kind;

class CodexReviewReaderTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    EngineStateBuilder builder{state};
    CodexReviewReader reader{state};
    QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

    static QString line(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
};

} // namespace

TEST_F(CodexReviewReaderTest, PeerNoteKeyedByWholeSecondsAndCharacters)
{
    const QString folder = builder.instance("i", {StateEntry::file("peer-codex.latest.md", "\n e\xcc\x81 \n"),
                                                  StateEntry::file("blank.md", " \n\n")});
    test::EngineStateBuilder::setModified(folder + "/peer-codex.latest.md",
                                          QDateTime::fromMSecsSinceEpoch(1'772'000'000'750, Qt::UTC));
    const auto notes = CodexReviewReader::peerReviewNotes(folder + "/peer-codex.latest.md");
    ASSERT_EQ(notes.size(), 1u);
    // "é" written as e and a combining accent is one character.
    EXPECT_EQ(notes[0].key, QStringLiteral("position:1772000000:1"));
    EXPECT_EQ(notes[0].kind, ArtifactKind::Position);
    EXPECT_EQ(notes[0].text, QString::fromUtf8("## Codex read this too\n\ne\xcc\x81"));
    EXPECT_TRUE(CodexReviewReader::peerReviewNotes(folder + "/blank.md").empty());
    EXPECT_TRUE(CodexReviewReader::peerReviewNotes(folder + "/missing.md").empty());
}

TEST_F(CodexReviewReaderTest, ReviewBodyIsTheFindingsElseTheStatusLines)
{
    struct Case {
        QJsonObject review;
        std::optional<QString> session;
        std::optional<QString> body;
    };
    const std::vector<Case> cases = {
        {{{"session_id", "s1"}, {"verify_status", "ok"}}, "s1", std::nullopt},
        {{{"session_id", "s1"}, {"state", "done"}, {"verdict", "pass"}, {"verify_status", "ok"}}, "s1",
         QStringLiteral("STATE: done\nVERDICT: pass\nVerifier: ok")},
        {{{"session_id", "s1"}, {"state", "done"}, {"findings", "\n- one\n"}}, "s1", QStringLiteral("- one")},
        {{{"session_id", "s1"}, {"state", "done"}}, "s2", std::nullopt},
        {{{"session_id", "s1"}, {"state", "done"}}, std::nullopt, QStringLiteral("STATE: done")},
        {{{"state", "done"}}, std::nullopt, std::nullopt},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString folder = builder.instance(QStringLiteral("r%1").arg(i), {StateEntry::json("reports/review.json", c.review)});
        const auto review = CodexReviewReader::review(folder + "/reports", c.session, now);
        ASSERT_EQ(review.has_value(), c.body.has_value()) << "case " << i;
        if (review) {
            EXPECT_EQ(review->text, "## Codex review\n\n" + *c.body) << "case " << i;
            EXPECT_EQ(review->key, "review:s1:" + *c.body);
        }
        ++i;
    }
}

TEST_F(CodexReviewReaderTest, ReviewDatedByEngineStampElseFileTime)
{
    const QDateTime fileTime = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    const QString a = builder.instance(
        "a", {StateEntry::json("reports/review.json", {{"session_id", "s"}, {"state", "x"}, {"at", "2026-03-01 09:30:00"}})});
    const QString b = builder.instance(
        "b", {StateEntry::json("reports/review.json", {{"session_id", "s"}, {"state", "x"}, {"at", "2026-03-01T09:30:00"}}, fileTime)});
    EXPECT_EQ(CodexReviewReader::review(a + "/reports", {}, now)->at,
              QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::LocalTime).toUTC());
    EXPECT_EQ(CodexReviewReader::review(b + "/reports", {}, now)->at, fileTime);
}

TEST_F(CodexReviewReaderTest, AuditsNearTheStartUnlessAnAuditRuns)
{
    const QString folder = builder.instance(
        "i", {StateEntry::file("reports/audit-59.md", "fine\n", start.addSecs(-59)),
              StateEntry::file("reports/audit-61.md", "old\n", start.addSecs(-61)),
              StateEntry::file("reports/Audit-x.md", "upper\n", start.addSecs(10)),
              StateEntry::file("reports/audit-blank.md", " \n", start.addSecs(10)),
              StateEntry::file("reports/audit-note.txt", "other\n", start.addSecs(10))});
    const auto list = reader.codexReviewArtifacts(folder + "/reports", "i", {}, {}, start, false, now);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, QStringLiteral("audit:audit-59.md:fine\n"));
    EXPECT_EQ(list[0].text, QStringLiteral("## Codex audit\n\nfine\n"));
    EXPECT_EQ(reader.codexReviewArtifacts(folder + "/reports", "i", {}, {}, std::nullopt, false, now).size(), 2u);
    EXPECT_TRUE(reader.codexReviewArtifacts(folder + "/reports", "i", {}, {}, start, true, now).empty());
}

TEST_F(CodexReviewReaderTest, DecisionLogEntriesOfThisInstanceRendered)
{
    const QJsonObject base{{"kind", "answer"}, {"decision", "auto"}, {"slug", "app-1"}, {"at", "2026-03-01T09:10:00Z"},
                           {"answer", " main "}};
    auto with = [&](std::initializer_list<std::pair<QString, QJsonValue>> changes) {
        QJsonObject o = base;
        for (const auto& [k, v] : changes) {
            if (v.isUndefined())
                o.remove(k);
            else
                o.insert(k, v);
        }
        return line(o);
    };
    const std::optional<QString> run = QStringLiteral("r1");
    // Wrong decision word, other slug, missing run id under a run: all left out.
    EXPECT_FALSE(CodexReviewReader::decisionLogEntry(with({{"decision", "manual"}}), "app-1", {}, start, now));
    EXPECT_FALSE(CodexReviewReader::decisionLogEntry(with({{"slug", "app-2"}}), "app-1", {}, start, now));
    EXPECT_FALSE(CodexReviewReader::decisionLogEntry(with({}), "app-1", run, start, now));
    EXPECT_TRUE(CodexReviewReader::decisionLogEntry(with({{"run_id", "r1"}}), "app-1", run, start, now));
    // Without a run id, entries from more than a minute before the start are old.
    EXPECT_FALSE(CodexReviewReader::decisionLogEntry(with({{"at", "2026-03-01T08:58:59Z"}}), "app-1", {}, start, now));
    EXPECT_FALSE(CodexReviewReader::decisionLogEntry(with({{"answer", " "}}), "app-1", {}, start, now));

    const auto two = CodexReviewReader::decisionLogEntry(
        with({{"questions", QJsonArray{QJsonObject{{"question", " First? "}}, QJsonObject{{"question", ""}},
                                       QJsonObject{{"question", "Second?"}}, 3}}}),
        "app-1", {}, start, now);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->text, QStringLiteral("Питання Claude:\n\n1. First?\n2. Second?\n\n**Codex обрав:**\n\nmain"));
    EXPECT_EQ(two->key, QStringLiteral("decision:2026-03-01T09:10:00Z:main"));
    EXPECT_EQ(two->at, QDateTime(QDate(2026, 3, 1), QTime(9, 10), Qt::UTC));

    const auto one = CodexReviewReader::decisionLogEntry(
        with({{"questions", QJsonArray{QJsonObject{{"question", "Line one\nline two"}}}}, {"tool_use_id", "toolu_1"},
              {"answer", QJsonValue::Undefined}, {"summary", "chose dev"}}),
        "app-1", {}, start, now);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text, QStringLiteral("Питання Claude:\n\n> Line one\n> line two\n\n**Codex обрав:**\n\nchose dev"));
    EXPECT_EQ(one->key, QStringLiteral("decision:toolu_1"));

    // An undated entry takes the start, else the present.
    EXPECT_EQ(CodexReviewReader::decisionLogEntry(with({{"at", "soon"}}), "app-1", {}, start, now)->at, start);
    EXPECT_EQ(CodexReviewReader::decisionLogEntry(with({{"at", QJsonValue::Undefined}}), "app-1", {}, {}, now)->at, now);
}

TEST_F(CodexReviewReaderTest, ArtifactsSortedByTimeWithTheLogFirstInTies)
{
    const QString folder = builder.instance(
        "app-1", {StateEntry::json("reports/review.json", {{"session_id", "s"}, {"state", "done"}, {"at", "2026-03-01 23:59:00"}}),
                  StateEntry::file("reports/audit-1.md", "audit\n", start.addSecs(600))});
    const QJsonObject entry{{"kind", "answer"}, {"decision", "auto"}, {"slug", "app-1"}, {"at", "2026-03-01T09:05:00Z"},
                            {"answer", "yes"}};
    builder.write({StateEntry::file("decisions.jsonl", "garbage\n\n" + QJsonDocument(entry).toJson(QJsonDocument::Compact) + "\n")});
    const auto list = reader.codexReviewArtifacts(folder + "/reports", "app-1", {}, QStringLiteral("s"), start, false, now);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].kind, ArtifactKind::Decision);
    EXPECT_EQ(list[1].kind, ArtifactKind::Audit);
    EXPECT_EQ(list[2].kind, ArtifactKind::Review);
}

// The line the engine's question hook writes when Codex chose in the user's place (the fixture
// its own test compares with): shown as Codex's choice under the question.
TEST_F(CodexReviewReaderTest, CodexsChoiceForAnUnansweredQuestionIsShown)
{
    const QByteArray fixture =
        test::readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/fixtures/engine/decisions-auto.jsonl"_qs);
    ASSERT_FALSE(fixture.isEmpty());
    const auto list = CodexReviewReader::decisionLog(QString::fromUtf8(fixture), "proj-0123456789ab",
                                                     QStringLiteral("run-1"), start, now);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, ArtifactKind::Decision);
    EXPECT_EQ(list[0].key, QStringLiteral("decision:toolu_1"));
    EXPECT_EQ(list[0].at, QDateTime(QDate(2026, 3, 1), QTime(9, 10), Qt::UTC));
    EXPECT_EQ(list[0].text, QStringLiteral("Питання Claude:\n\n> Which framework?\n\n**Codex обрав:**\n\nVue"));
    // Another run's instance does not show it.
    EXPECT_TRUE(CodexReviewReader::decisionLog(QString::fromUtf8(fixture), "proj-0123456789ab", QStringLiteral("run-2"),
                                               start, now)
                    .empty());
}

// The line the engine's question hook writes when nobody answered in time (the fixture its
// own test compares with): shown as a time-out, in the interface's language, never as an
// answer Codex chose.
TEST_F(CodexReviewReaderTest, TimedOutQuestionIsWordedApartFromCodexsChoice)
{
    const QByteArray fixture =
        test::readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/fixtures/engine/decisions-timeout.jsonl"_qs);
    ASSERT_FALSE(fixture.isEmpty());
    const auto list = CodexReviewReader::decisionLog(QString::fromUtf8(fixture), "proj-0123456789ab",
                                                     QStringLiteral("run-1"), start, now);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, ArtifactKind::Decision);
    EXPECT_EQ(list[0].key, QStringLiteral("decision:toolu_1"));
    EXPECT_EQ(list[0].text, QStringLiteral("Питання Claude:\n\n> Which framework?\n\n"
                                           "**Nobody answered in time: the worker went on with the option it recommends.**"));
    EXPECT_FALSE(list[0].text.contains(u"Codex"));

    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(QStringLiteral(":/i18n/engine_uk.qm")));
    QCoreApplication::installTranslator(&ukrainian);
    const auto translated = CodexReviewReader::decisionLog(QString::fromUtf8(fixture), "proj-0123456789ab",
                                                           QStringLiteral("run-1"), start, now);
    QCoreApplication::removeTranslator(&ukrainian);
    ASSERT_EQ(translated.size(), 1u);
    EXPECT_TRUE(translated[0].text.endsWith(u"**Ніхто не відповів вчасно: працівник пішов далі з варіантом, який сам радить.**"))
        << translated[0].text.toStdString();
    EXPECT_FALSE(translated[0].text.contains(u"Codex обрав"));
}
