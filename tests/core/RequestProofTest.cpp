// How requests and answers prove who wrote them: the application's answer as the engine's tool
// checks it (one fixture for both sides), a request's time however far out of range, and a pass
// that finds another agent's text at a reply's name.
#include "core/services/RequestFolderListing.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

#include <sys/stat.h>

namespace orvane::test {
namespace {

// The cases the engine's tests read too (tests/enginescripts/answer-proofs.test.sh): what the
// application writes for a reply is exactly what the tool believes, and nothing else is.
TEST(RequestProof, TheAnswersTheToolBelievesAreTheOnesTheApplicationWrites)
{
    const QByteArray fixture = readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/fixtures/engine/answer-proofs.json"));
    const QJsonArray cases = QJsonDocument::fromJson(fixture).object().value(u("cases")).toArray();
    ASSERT_GE(cases.size(), 8);
    int written = 0;
    for (const QJsonValue& value : cases) {
        const QJsonObject c = value.toObject();
        const QString what = c.value(u("what")).toString();
        const QString id = c.value(u("id")).toString();
        const QString secret = c.value(u("secret")).toString();
        const QByteArray bytes = c.value(u("bytes")).toString().toUtf8();
        EXPECT_EQ(RequestProof::answerProven(bytes, id, secret.toUtf8()), c.value(u("proven")).toBool()) << what.toStdString();
        if (c.contains(u("reply"))) {
            ++written;
            EXPECT_EQ(RequestProof::answer(c.value(u("reply")).toObject(), id, secret), bytes) << what.toStdString();
        }
    }
    EXPECT_EQ(written, 2);
    // Without a secret the reply goes as it is: it proves nothing to anyone.
    const QJsonObject refusal{{u("ok"), false}, {u("error"), u("The request does not say which chat asks.")}};
    const std::optional<QByteArray> bare = RequestProof::answer(refusal, u("r"), QString());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->contains("proof"));
    EXPECT_FALSE(RequestProof::answerProven(*bare, u("r"), QByteArray()));
}

// A request's time is checked in range before any arithmetic with it: a time far out of range
// is stale (the sanitizer build aborted on the signed overflow), and one exactly at the edge of
// the 64-bit range, which wrapped around into the window, is stale as well.
TEST(RequestProof, ATimeFarOutOfRangeIsStaleAndNeverOverflows)
{
    // A multiple of 1024: the lowest 64-bit number plus it is a double exactly.
    constexpr qint64 now = 1700000768;
    const QString secret = u("s.request-proof");
    struct Case {
        const char* what;
        QByteArray at;
        RequestProof::Verdict verdict;
    };
    const QByteArray wrapped = QByteArray::number(std::numeric_limits<qint64>::min() + now);
    const std::vector<Case> cases{
        {"now", QByteArray::number(now), RequestProof::Verdict::proven},
        {"as old as it may be", QByteArray::number(now - RequestProof::kFreshSeconds), RequestProof::Verdict::proven},
        {"a fraction older, dropped", QByteArray::number(now - RequestProof::kFreshSeconds) + ".9", RequestProof::Verdict::proven},
        {"a second too old", QByteArray::number(now - RequestProof::kFreshSeconds - 1), RequestProof::Verdict::stale},
        {"as far ahead as it may be", QByteArray::number(now + RequestProof::kAheadSeconds), RequestProof::Verdict::proven},
        {"a second too far ahead", QByteArray::number(now + RequestProof::kAheadSeconds + 1), RequestProof::Verdict::stale},
        {"the highest 64-bit number", QByteArray::number(std::numeric_limits<qint64>::max()), RequestProof::Verdict::stale},
        {"the lowest 64-bit number", QByteArray::number(std::numeric_limits<qint64>::min()), RequestProof::Verdict::stale},
        {"the lowest plus now, which wrapped into the window", wrapped, RequestProof::Verdict::stale},
        {"a huge double", "1e300", RequestProof::Verdict::stale},
        {"a huge negative double", "-1e300", RequestProof::Verdict::stale},
        {"past any 64-bit number", "18446744073709551616", RequestProof::Verdict::stale},
        {"a string", "\"1700000768\"", RequestProof::Verdict::stale},
        {"a boolean", "true", RequestProof::Verdict::stale},
        {"null", "null", RequestProof::Verdict::stale},
        {"an object", "{\"seconds\":1700000768}", RequestProof::Verdict::stale},
    };
    for (const Case& c : cases) {
        const QByteArray body = "{\"at\":" + c.at + ",\"op\":\"list\"}";
        const QByteArray bytes = body.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), u("r"), body) + "\"}";
        RequestProof::Seen seen;
        const RequestProof::Checked checked = RequestProof::check(u("r"), bytes, {secret}, seen, now);
        EXPECT_EQ(checked.verdict, c.verdict) << c.what;
        // Proven under the secret, its refusal is proven to its session too.
        EXPECT_EQ(checked.secret, secret) << c.what;
    }
    // A time that is not there at all.
    const QByteArray body = "{\"op\":\"list\"}";
    RequestProof::Seen seen;
    EXPECT_EQ(RequestProof::check(u("r"), body.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), u("r"), body) + "\"}",
                                  {secret}, seen, now)
                  .verdict,
              RequestProof::Verdict::stale);
}

// Another agent's text at a reply's name, there before the door looked, holds back no proven
// request: the pass hands it on, and the door's answer replaces the text. A reply that proves
// the door is an answer, and the request is not taken again.
TEST(RequestPass, AReplyThatProvesNothingIsNoAnswer)
{
    const QString folder = makeTempDir(u("requests-forged-reply"));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString secret = u("s.asking-chat");
    for (const char* id : {"forged", "ours", "unproven"})
        writeFileAtomically(folder + u("/") + u(id) + u(".json"), QByteArray("{\"op\":\"list\",\"who\":\"") + id + "\"}");
    writeFileAtomically(folder + u("/forged.done"), R"({"ok":true,"automations":["forged"]})");
    writeFileAtomically(folder + u("/ours.done"), *RequestProof::answer({{u("ok"), true}}, u("ours"), secret));
    writeFileAtomically(folder + u("/unproven.done"), R"({"ok":true})");
    RequestPass::Rules rules;
    // A stand-in for the sessions' proofs: every request but "unproven" proves the chat.
    rules.prove = [&](const QString& id, const QByteArray&) -> RequestPass::Rules::Proof {
        if (id == u("unproven"))
            return {std::nullopt, {{u("ok"), false}}, std::nullopt, {}, {}};
        return {u("chat"), {}, std::nullopt, {}, secret};
    };
    RequestFolderListing listing;
    const RequestPass::Found found = RequestPass::run(folder, listing, rules);
    ASSERT_EQ(found.requests.size(), 1);
    EXPECT_EQ(found.requests.first().id, u("forged"));
    EXPECT_EQ(found.requests.first().secret, secret);
    EXPECT_EQ(readFile(folder + u("/unproven.done")), QByteArray(R"({"ok":true})")) << "a request proving no one is left as it is";
    EXPECT_TRUE(QFile::exists(folder + u("/ours.json")));
}

} // namespace
} // namespace orvane::test
