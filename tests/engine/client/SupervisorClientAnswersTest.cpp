#include "engine/client/SupervisorClient.h"
#include "engine/client/AnswerHandshake.h"
#include "engine/client/EngineWorkers.h"
#include "model/common/Json.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

using test::u;

class ClientAnswers : public ::testing::Test {
protected:
    ClientAnswers()
        : state(test::makeTempDir(u("engine-state")))
        , client(SupervisorPaths{state}, std::nullopt)
    {
    }

    // The "not taken" flag the client answers with.
    bool answer(const QString& slug, const QString& text)
    {
        QObject context;
        std::optional<bool> notTaken;
        client.workers().answerQuestion(slug, text, &context, [&](bool value) { notTaken = value; });
        EXPECT_TRUE(test::waitFor([&] { return notTaken.has_value(); }, 30s));
        return notTaken.value_or(true);
    }

    QString state;
    SupervisorClient client;
};

TEST_F(ClientAnswers, AnAnswerTheEngineTakesIsReportedAsTaken)
{
    const QString folder = state + u("/instances/app-0123456789ab");
    test::writeFile(folder + u("/ask-user.json"), "{}");
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        while (!stop) {
            const auto offered = json::parse(test::readFile(folder + u("/answer.json")));
            if (offered && offered->isObject()) {
                test::writeFile(folder + u("/answer-taken.json"),
                                QJsonDocument(QJsonObject{{u("id"), offered->toObject().value(u("id"))}}).toJson());
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    const bool notTaken = answer(u("app-0123456789ab"), u("Option B"));
    stop = true;
    engine.join();
    EXPECT_FALSE(notTaken);
}

TEST_F(ClientAnswers, NoWaitingQuestionOrAnUnsafeSlugIsNotTaken)
{
    QDir().mkpath(state + u("/instances/idle-0123456789ab"));
    EXPECT_TRUE(answer(u("idle-0123456789ab"), u("x")));
    EXPECT_TRUE(QDir(state + u("/instances/idle-0123456789ab")).isEmpty());

    // A question file outside the instances folder is never answered through a crafted slug.
    test::writeFile(state + u("/ask-user.json"), "{}");
    for (const char* slug : {"..", "../", "", "a/../.."})
        EXPECT_TRUE(answer(u(slug), u("x"))) << slug;
    EXPECT_FALSE(QFile::exists(state + u("/answer.json")));
}

TEST_F(ClientAnswers, AskUserSettingsGoToTheEngineStateFolder)
{
    client.workers().askUserSetting(EngineWorkers::AskUser::Allowed, std::chrono::minutes(15));
    EXPECT_EQ(test::readFile(state + u("/ask-user-enabled")), QByteArray("1\n"));
    EXPECT_EQ(test::readFile(state + u("/ask-user-wait")), QByteArray("900\n"));
    EXPECT_TRUE(AnswerHandshake::answerTaken(u("X"), [&] {
        test::writeFile(state + u("/taken.json"), R"({"id":"X"})");
        return state + u("/taken.json");
    }()));
}

} // namespace
