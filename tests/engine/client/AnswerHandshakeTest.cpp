#include "engine/client/AnswerHandshake.h"
#include "model/common/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/stat.h>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

using test::u;

// Time moves only when the handshake sleeps; `engine` acts at each new time, as the engine
// would between two polls.
class ManualClock final : public ContinuousClock {
public:
    Duration now() const override { return m_now; }
    void sleepUntil(Duration deadline) override
    {
        m_now = std::max(m_now, deadline);
        ++sleeps;
        if (engine)
            engine(m_now);
    }

    std::function<void(Duration)> engine;
    int sleeps = 0;

private:
    Duration m_now{5s};
};

class AnswerHandshakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = test::makeTempDir(u("instance"));
        test::writeFile(ask(), R"({"question":"Which one?"})");
        start = clock.now();
    }

    QString ask() const { return folder + u("/ask-user.json"); }
    QString answer() const { return folder + u("/answer.json"); }
    QString taken() const { return folder + u("/answer-taken.json"); }
    ContinuousClock::Duration elapsed() const { return clock.now() - start; }
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name); }

    // The id of the answer on offer, as the engine reads it.
    QString offeredID() const
    {
        const auto value = json::parse(test::readFile(answer()));
        return value ? value->toObject().value(u("id")).toString() : QString();
    }
    void writePickup(const QString& id) const { test::writeFile(taken(), QJsonDocument(QJsonObject{{u("id"), id}}).toJson()); }

    AnswerPickup offer() { return AnswerHandshake::offer(folder, u("the answer"), clock, 6s); }

    QString folder;
    ManualClock clock;
    ContinuousClock::Duration start{};
};

// An answer that cannot be written is a failure of ours, never an expired question (which
// the caller would relay into a chat as a late answer).
TEST_F(AnswerHandshakeTest, AnAnswerThatCannotBeWrittenIsNotWritten)
{
    ASSERT_TRUE(QDir().mkpath(answer())); // a folder in the way: the write fails even as root
    EXPECT_EQ(offer(), AnswerPickup::NotWritten);
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(AnswerHandshakeTest, WithoutAWaitingQuestionNothingIsWritten)
{
    QFile::remove(ask());
    EXPECT_EQ(offer(), AnswerPickup::NotTaken);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(AnswerHandshakeTest, APickupNamingTheAnswerIsTaken)
{
    clock.engine = [&](auto) {
        if (elapsed() >= 300ms && !QFile::exists(taken()))
            writePickup(offeredID());
    };
    EXPECT_EQ(offer(), AnswerPickup::Taken);
    EXPECT_EQ(elapsed(), 300ms);
    // What happens to the offered file is the engine's affair.
    EXPECT_TRUE(QFile::exists(answer()));
    EXPECT_TRUE(QFile::exists(ask()));
}

TEST_F(AnswerHandshakeTest, AnAnswerNobodyTakesIsWithdrawnAtTheDeadline)
{
    // A pickup record left from an earlier answer does not count.
    writePickup(u("0C3F4B7E-0000-4000-8000-000000000000"));
    EXPECT_EQ(offer(), AnswerPickup::NotTaken);
    EXPECT_GE(elapsed(), 6s);
    EXPECT_LT(elapsed(), 6s + AnswerHandshake::kPoll);
    EXPECT_EQ(files(), (QStringList{u("answer-taken.json"), u("ask-user.json")}));
}

// The worker writes its instance folder: a link it put at the answer's name is replaced and
// withdrawn as the answer's own file, never written through.
TEST_F(AnswerHandshakeTest, ALinkAtTheAnswersNameIsReplacedNotWrittenThrough)
{
    const QString home = test::makeTempDir(u("answer-home"));
    test::writeFile(home + u("/.bashrc"), "the user's own\n");
    ASSERT_TRUE(QFile::link(home + u("/.bashrc"), answer()));
    EXPECT_EQ(offer(), AnswerPickup::NotTaken);
    EXPECT_EQ(test::readFile(home + u("/.bashrc")), "the user's own\n");
    EXPECT_EQ(files(), (QStringList{u("ask-user.json")}));
}

TEST_F(AnswerHandshakeTest, AQuestionThatStopsWaitingHasItsAnswerWithdrawnAtTheNextPoll)
{
    clock.engine = [&](auto) {
        if (elapsed() >= 200ms)
            QFile::remove(ask());
    };
    EXPECT_EQ(offer(), AnswerPickup::NotTaken);
    EXPECT_EQ(elapsed(), 200ms);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(AnswerHandshakeTest, TheEngineWinningTheRaceForTheFileDecidesByItsPickupRecord)
{
    const struct {
        const char* name;
        std::optional<std::chrono::milliseconds> pickupAfterTaking;
        AnswerPickup expected;
        std::chrono::milliseconds endsAfterDeadline;
    } cases[] = {
        {"pickup 300 ms later", 300ms, AnswerPickup::Taken, 300ms},
        {"no pickup ever", std::nullopt, AnswerPickup::NotTaken, 1000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::optional<ContinuousClock::Duration> tookAt;
        QString id;
        clock.engine = [&](auto now) {
            // Just before the application's rename: the deadline has come.
            if (!tookAt && elapsed() >= 6s) {
                id = offeredID();
                QFile::rename(answer(), folder + u("/consumed.json"));
                tookAt = now;
            }
            if (tookAt && c.pickupAfterTaking && now - *tookAt >= *c.pickupAfterTaking && !QFile::exists(taken()))
                writePickup(id);
        };
        EXPECT_EQ(offer(), c.expected);
        EXPECT_EQ(elapsed(), 6s + c.endsAfterDeadline);
        EXPECT_FALSE(QFile::exists(answer()));
    }
}

TEST(AnswerHandshakeRecord, NamesTheAnswerOnlyAsAnObjectWithThatStringID)
{
    const QString folder = test::makeTempDir(u("pickup"));
    const QString id = u("5D1B2C4A-8E5F-4A7B-9C3D-2E1F0A9B8C7D");
    const struct {
        const char* name;
        QByteArray content;
        bool taken;
    } cases[] = {
        {"same id", R"({"id":"5D1B2C4A-8E5F-4A7B-9C3D-2E1F0A9B8C7D","at":1})", true},
        {"other case", R"({"id":"5d1b2c4a-8e5f-4a7b-9c3d-2e1f0a9b8c7d"})", false},
        {"other id", R"({"id":"0C3F4B7E-0000-4000-8000-000000000000"})", false},
        {"number", R"({"id":42})", false},
        {"array", R"(["5D1B2C4A-8E5F-4A7B-9C3D-2E1F0A9B8C7D"])", false},
        {"no id", R"({"answer":"x"})", false},
        {"not json", "id=5D1B2C4A-8E5F-4A7B-9C3D-2E1F0A9B8C7D", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const QString file = folder + u("/") + u(c.name) + u(".json");
        test::writeFile(file, c.content);
        EXPECT_EQ(AnswerHandshake::answerTaken(id, file), c.taken) << c.name;
    }
    EXPECT_FALSE(AnswerHandshake::answerTaken(id, folder + u("/missing.json")));
    // A pipe at the name would block a reader forever; it is not a record.
    const QString fifo = folder + u("/fifo.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(AnswerHandshake::answerTaken(id, fifo));
}

TEST(AnswerHandshakeRecord, TheAnswerObjectHasExactlyItsThreeMembers)
{
    const QByteArray bytes = AnswerHandshake::answerBytes(u("Use \"B\"\nthen go/on"), u("ID-1"), 1767225600.25);
    EXPECT_FALSE(bytes.contains('\n'));
    const auto value = json::parse(bytes);
    ASSERT_TRUE(value && value->isObject());
    const QJsonObject object = value->toObject();
    EXPECT_EQ(object.keys(), (QStringList{u("answer"), u("answered_at"), u("id")}));
    EXPECT_EQ(object.value(u("answer")).toString(), u("Use \"B\"\nthen go/on"));
    EXPECT_EQ(object.value(u("answered_at")).toDouble(), 1767225600.25);
    EXPECT_EQ(object.value(u("id")).toString(), u("ID-1"));
}

TEST_F(AnswerHandshakeTest, TheOfferedAnswerCarriesANewUpperCaseID)
{
    QString first;
    clock.engine = [&](auto) {
        if (first.isEmpty())
            first = offeredID();
    };
    EXPECT_EQ(offer(), AnswerPickup::NotTaken);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_FALSE(json::parseUuid(first)->isNull());
}

// The whole handshake on the system's continuous clock, with the engine on another thread.
TEST(AnswerHandshakeLive, AnEngineThatPicksTheAnswerUpGetsItOnce)
{
    const QString folder = test::makeTempDir(u("live"));
    test::writeFile(folder + u("/ask-user.json"), "{}");
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        while (!stop) {
            QFile offered(folder + u("/answer.json"));
            // Takes the answer the way the application withdraws it: by moving it away.
            if (offered.exists() && offered.rename(folder + u("/answer.picked.json"))) {
                const auto value = json::parse(test::readFile(folder + u("/answer.picked.json")));
                test::writeFile(folder + u("/answer-taken.json"),
                                QJsonDocument(QJsonObject{{u("id"), value->toObject().value(u("id"))}}).toJson());
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    const AnswerPickup pickup = AnswerHandshake::offer(folder, u("yes"), ContinuousClock::system(), 60s);
    stop = true;
    engine.join();
    EXPECT_EQ(pickup, AnswerPickup::Taken);
    EXPECT_EQ(json::parse(test::readFile(folder + u("/answer.picked.json")))->toObject().value(u("answer")).toString(), u("yes"));
}

TEST(AnswerHandshakeClock, SleepsOnTheContinuousClockAtLeastAsLongAsAsked)
{
    ContinuousClock& clock = ContinuousClock::system();
    const auto before = clock.now();
    clock.sleepFor(20ms);
    EXPECT_GE(clock.now() - before, 20ms);
    // A deadline already past returns at once.
    clock.sleepUntil(before);
}

TEST(AnswerHandshakeSettings, WritesTheSwitchAndAWaitNeverBelowZero)
{
    const QString state = test::makeTempDir(u("engine")) + u("/not/yet/there");
    AnswerHandshake::writeAskUserSetting(state, AnswerHandshake::AskUser::Allowed, -5);
    EXPECT_EQ(test::readFile(state + u("/ask-user-enabled")), QByteArray("1\n"));
    EXPECT_EQ(test::readFile(state + u("/ask-user-wait")), QByteArray("0\n"));

    AnswerHandshake::writeAskUserSetting(state, AnswerHandshake::AskUser::NotAllowed, 900);
    EXPECT_EQ(test::readFile(state + u("/ask-user-enabled")), QByteArray("0\n"));
    EXPECT_EQ(test::readFile(state + u("/ask-user-wait")), QByteArray("900\n"));
    EXPECT_EQ(QDir(state).entryList(QDir::Files).size(), 2);
}

TEST(AnswerHandshakeSettings, AStateFolderThatCannotBeMadeIsIgnored)
{
    // A regular file where the folder should be: nothing can be written, nothing is thrown.
    const QString blocker = test::makeTempDir(u("blocked")) + u("/state");
    test::writeFile(blocker, "a file");
    AnswerHandshake::writeAskUserSetting(blocker, AnswerHandshake::AskUser::Allowed, 60);
    EXPECT_EQ(test::readFile(blocker), QByteArray("a file"));
}

} // namespace
