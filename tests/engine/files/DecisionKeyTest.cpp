#include "engine/files/DecisionKey.h"

#include "engine/files/InstanceQuestions.h"
#include "engine/secrets/MemorySecretStore.h"

#include "EngineStateBuilder.h"
#include "EngineTestSupport.h"
#include "SourceTree.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

class DecisionKeyTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    MemorySecretStore store;
    DecisionKey key{store, QStringLiteral("app.orvane.decisions")};

    QString pem() const { return QString::fromUtf8(test::readFile(state + "/decision-key.pem")); }

    // Checks the signature with the openssl command against the published key file.
    bool opensslVerifies(const QByteArray& message, const QString& base64Signature) const
    {
        const QString dir = test::makeTempDir(QStringLiteral("verify"));
        test::writeFile(dir + "/message", message);
        test::writeFile(dir + "/signature.der", QByteArray::fromBase64(base64Signature.toLatin1()));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"dgst", "-sha256", "-verify", state + "/decision-key.pem", "-signature",
                                                  dir + "/signature.der", dir + "/message"});
        openssl.waitForFinished();
        const QByteArray out = openssl.readAllStandardOutput();
        return openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0 && out.contains("Verified OK");
    }
};

} // namespace

TEST_F(DecisionKeyTest, FirstUseCreatesTheKeyAndPublishesItsPem)
{
    ASSERT_TRUE(key.publish(state));
    EXPECT_TRUE(store.contains(QStringLiteral("app.orvane.decisions"), DecisionKey::account()));
    const QStringList lines = pem().split(u'\n');
    ASSERT_EQ(lines.size(), 5); // the text ends in a line feed
    EXPECT_EQ(lines[0], QStringLiteral("-----BEGIN PUBLIC KEY-----"));
    EXPECT_EQ(lines[1].size(), 64);
    EXPECT_EQ(lines[2].size(), 60);
    EXPECT_EQ(lines[3], QStringLiteral("-----END PUBLIC KEY-----"));
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(QByteArray::fromBase64((lines[1] + lines[2]).toLatin1()).size(), 91);
}

TEST_F(DecisionKeyTest, UnchangedKeyLeavesTheFileUntouched)
{
    ASSERT_TRUE(key.publish(state));
    const QDateTime old = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    EngineStateBuilder::setModified(state + "/decision-key.pem", old);
    EXPECT_TRUE(key.publish(state));
    EXPECT_EQ(QFileInfo(state + "/decision-key.pem").lastModified().toUTC(), old);
}

TEST_F(DecisionKeyTest, DataThatIsNoKeyIsReplaced)
{
    ASSERT_TRUE(store.write(QStringLiteral("app.orvane.decisions"), DecisionKey::account(), QByteArray(10, 'x')));
    ASSERT_TRUE(key.publish(state));
    const QString first = pem();
    EXPECT_EQ(store.read(QStringLiteral("app.orvane.decisions"), DecisionKey::account())->size(), 32);
    EXPECT_TRUE(key.publish(state));
    EXPECT_EQ(pem(), first);
}

TEST_F(DecisionKeyTest, AReadFailureNeverReplacesTheKey)
{
    ASSERT_TRUE(key.publish(state));
    const QString published = pem();
    const auto stored = store.read(QStringLiteral("app.orvane.decisions"), DecisionKey::account());
    const int writes = store.writes();

    // A later process finds the keyring locked.
    DecisionKey later{store, QStringLiteral("app.orvane.decisions")};
    store.failNextReads(3);
    EXPECT_EQ(later.loadOrCreate(), std::nullopt);
    EXPECT_EQ(later.sign(QStringLiteral("abc")), std::nullopt);
    EXPECT_FALSE(later.publish(state));
    EXPECT_EQ(store.writes(), writes);

    // Once the store answers again, the same key signs and the published file still fits.
    const auto signature = later.sign(QStringLiteral("abc"));
    ASSERT_TRUE(signature);
    EXPECT_EQ(store.read(QStringLiteral("app.orvane.decisions"), DecisionKey::account()), stored);
    EXPECT_TRUE(opensslVerifies("abc", *signature));
    EXPECT_EQ(pem(), published);
}

TEST_F(DecisionKeyTest, TheKeyIsReadOnceAndKeptThroughLaterFailures)
{
    ASSERT_TRUE(key.publish(state));
    const int reads = store.reads();
    store.failNextReads(5);
    const auto signature = key.sign(QStringLiteral("abc"));
    ASSERT_TRUE(signature);
    EXPECT_TRUE(opensslVerifies("abc", *signature));
    EXPECT_TRUE(key.publish(state));
    EXPECT_EQ(store.reads(), reads);
}

TEST_F(DecisionKeyTest, NoKeyWhenTheNewOneCannotBeStored)
{
    store.setWritesFail(true);
    EXPECT_EQ(key.loadOrCreate(), std::nullopt);
    EXPECT_FALSE(key.publish(state));
    EXPECT_FALSE(QFileInfo::exists(state + "/decision-key.pem"));
}

TEST_F(DecisionKeyTest, SignatureIsBase64DerThatOpensslVerifies)
{
    ASSERT_TRUE(key.publish(state));
    const auto signature = key.sign(QStringLiteral("abc"));
    ASSERT_TRUE(signature);
    EXPECT_FALSE(signature->contains(u'\n'));
    EXPECT_EQ(QByteArray::fromBase64(signature->toLatin1()).at(0), char(0x30)); // DER SEQUENCE
    EXPECT_TRUE(opensslVerifies("abc", *signature));
    EXPECT_FALSE(opensslVerifies("abd", *signature));
    // The UTF-8 bytes exactly as given: no normalisation, no line feed added.
    const QString text = QString::fromUtf8("caf\xc3\xa9|x");
    EXPECT_TRUE(opensslVerifies(text.toUtf8(), *key.sign(text)));
}

TEST_F(DecisionKeyTest, EachServiceKeepsItsOwnKey)
{
    DecisionKey dev(store, QStringLiteral("app.orvane.decisions.dev"));
    ASSERT_TRUE(key.publish(state));
    const QString release = pem();
    ASSERT_TRUE(dev.publish(state));
    EXPECT_NE(pem(), release);
}

TEST_F(DecisionKeyTest, UnderTestsTheSharedKeyLivesInMemory)
{
    ASSERT_TRUE(DecisionKey::shared().publish(state));
    const auto signature = DecisionKey::shared().sign(QStringLiteral("abc"));
    ASSERT_TRUE(signature);
    EXPECT_TRUE(opensslVerifies("abc", *signature));
}

// ---- the signed answer to a Codex decision ---------------------------------------------

TEST_F(DecisionKeyTest, AnswerIsSignedOverRequestChoiceTimeRunAndDispatch)
{
    EngineStateBuilder builder(state);
    const QString folder = builder.instance("app-1", {StateEntry::file("run-id", "r1\n")});
    const InstanceQuestions questions(state, key);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'772'000'000'250, Qt::UTC);
    ASSERT_TRUE(questions.answerCodexDecision("app-1", "42", "wait", now));

    const QJsonObject answer = QJsonDocument::fromJson(test::readFile(folder + "/codex-decision-answer.json")).object();
    EXPECT_EQ(answer.keys(), (QStringList{"answered_at", "choice", "request_id", "signature"}));
    EXPECT_EQ(answer.value("request_id").toString(), QStringLiteral("42"));
    EXPECT_EQ(answer.value("choice").toString(), QStringLiteral("wait"));
    EXPECT_DOUBLE_EQ(answer.value("answered_at").toDouble(), 1'772'000'000.25);
    EXPECT_TRUE(opensslVerifies("42|wait|1772000000|r1|", answer.value("signature").toString()));
    EXPECT_FALSE(opensslVerifies("42|wait|r1|", answer.value("signature").toString())) << "the time is signed with the choice";

    builder.instance("app-1", {StateEntry::json("dispatch.json", {{"id", "d-3"}, {"task", "x"}})});
    ASSERT_TRUE(questions.answerCodexDecision("app-1", "42", "claude", now));
    const QJsonObject second = QJsonDocument::fromJson(test::readFile(folder + "/codex-decision-answer.json")).object();
    EXPECT_TRUE(opensslVerifies("42|claude|1772000000|r1|d-3", second.value("signature").toString()));
}

// The engine's own check takes the application's answer, and refuses that answer kept and
// replayed at the next question with the question file written back to the first one.
TEST_F(DecisionKeyTest, TheEngineTakesTheAnswerOnceAndRefusesItReplayed)
{
    const QString engine = test::makeTempDir(QStringLiteral("engine copy")) + "/engine";
    ASSERT_EQ(test::runOffMain({.script = "cp -a -- \"$1\" \"$2\" && rm -f -- \"$2/decision-key.pem\"",
                                .args = {test::engineResource(), engine},
                                .timeout = 60})
                  .exitCode,
              0);
    const auto signing = key.loadOrCreate();
    ASSERT_TRUE(signing);
    // As the installer pins what the application hands it.
    test::writeFile(engine + "/decision-key.pem", signing->publicKeyPem().toUtf8());

    EngineStateBuilder builder(state);
    const QString folder = builder.instance(
        "app-1", {StateEntry::file("run-id", "r1\n"), StateEntry::file("project", "/somewhere\n"),
                  StateEntry::json("dispatch.json", {{"id", "d-3"}, {"task", "x"}})});
    const auto decision = [&](const QStringList& args, double timeout = 60) {
        return test::runOffMain({.script = "f=$1; shift; bash \"$f\" \"$@\"",
                                 .args = QStringList{engine + "/bin/codex-decision.sh"} + args,
                                 .extraEnv = {{"SUPERVISOR_STATE_DIR", state}},
                                 .timeout = timeout});
    };
    const QStringList first = decision({"ask", "app-1", "exhausted", "used up"}).stdout.trimmed().split(u' ');
    ASSERT_EQ(first.size(), 2);
    const QByteArray firstQuestion = test::readFile(folder + "/codex-decision.json");

    const InstanceQuestions questions(state, key);
    ASSERT_TRUE(questions.answerCodexDecision("app-1", first[0], "claude", QDateTime::currentDateTimeUtc()));
    const QByteArray kept = test::readFile(folder + "/codex-decision-answer.json");
    const CommandResult taken = decision({"await", "app-1", first[0], first[1], "60"});
    EXPECT_EQ(taken.exitCode, 0) << taken.stderr.toStdString();
    EXPECT_EQ(taken.stdout.trimmed(), QStringLiteral("claude"));

    const QStringList second = decision({"ask", "app-1", "silent", "no answer"}).stdout.trimmed().split(u' ');
    ASSERT_EQ(second.size(), 2);
    test::writeFile(folder + "/codex-decision.json", firstQuestion);
    test::writeFile(folder + "/codex-decision-answer.json", kept);
    const CommandResult replayed = decision({"await", "app-1", second[0], second[1], "2"});
    EXPECT_EQ(replayed.exitCode, 3);
    EXPECT_EQ(replayed.stdout, QString());
    EXPECT_TRUE(test::readFile(state + "/signatures.log").contains("for another question"));
}

TEST_F(DecisionKeyTest, NoAnswerWithoutInstanceOrKey)
{
    EngineStateBuilder builder(state);
    const InstanceQuestions questions(state, key);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(questions.answerCodexDecision("gone", "42", "wait", now));
    EXPECT_FALSE(QFileInfo::exists(state + "/instances/gone"));
    builder.write({StateEntry::dir("elsewhere")});
    EXPECT_FALSE(questions.answerCodexDecision("../elsewhere", "42", "wait", now));
    EXPECT_FALSE(QFileInfo::exists(state + "/elsewhere/codex-decision-answer.json"));

    const QString folder = builder.instance("app-1", {});
    store.failNextReads(5);
    EXPECT_FALSE(questions.answerCodexDecision("app-1", "42", "wait", now));
    EXPECT_FALSE(QFileInfo::exists(folder + "/codex-decision-answer.json"));
}

TEST_F(DecisionKeyTest, QuestionAndDecisionReadFromTheInstanceFolder)
{
    EngineStateBuilder builder(state);
    const QString folder = builder.instance(
        "i", {StateEntry::json("ask-user.json", {{"questions", QJsonArray{QJsonObject{{"question", ""}},
                                                                          QJsonObject{{"question", "Which?"}, {"options", 3}}}},
                                                {"asked_at", "soon"},
                                                {"headline", ""},
                                                {"tool_use_id", "t1"}}),
              StateEntry::json("codex-decision.json", {{"id", "42"}, {"choices", QJsonArray{"", "wait"}}, {"resets_at", 0}})});
    const auto question = InstanceQuestions::pendingQuestion(folder);
    ASSERT_TRUE(question);
    ASSERT_EQ(question->questions.size(), 1u);
    EXPECT_TRUE(question->questions[0].options.empty());
    EXPECT_EQ(question->askedAt, std::nullopt);
    EXPECT_EQ(question->summary, std::nullopt);
    EXPECT_EQ(question->toolUseID, QStringLiteral("t1"));
    EXPECT_EQ(question->source, PendingUserQuestion::Source::Hook);
    const auto decision = InstanceQuestions::codexDecision(folder);
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->choices, std::vector<QString>{"wait"});
    EXPECT_EQ(decision->stage, QStringLiteral("review"));
    EXPECT_EQ(decision->state, QStringLiteral("exhausted"));
    EXPECT_EQ(decision->resetsAt, std::nullopt);

    builder.instance("j", {StateEntry::json("codex-decision.json", {{"id", "1"}, {"choices", QJsonArray{""}}}),
                           StateEntry::file("ask-user.json", "{broken")});
    EXPECT_EQ(InstanceQuestions::codexDecision(builder.instanceFolder("j")), std::nullopt);
    EXPECT_EQ(InstanceQuestions::pendingQuestion(builder.instanceFolder("j")), std::nullopt);
}
