#include "model/common/UiText.h"
#include "phone/ActionDTO.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/endpoint/LinkArguments.h"
#include "phonelink/endpoint/LinkReplies.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace orvane;
using orvane::test::u;

namespace {

const QString kDispatchChat = u("5B0C2F8E-9C1D-4E55-8A7B-0D6C1E2F3A4B");

// An endpoint with one paired phone and a session of it past its hello; the session is not
// on the wire, so what it is sent is not seen here, only what it is answered.
struct Dispatch {
    std::unique_ptr<MobileLink> link;
    std::unique_ptr<LinkSession> session;
    QString deviceID;

    explicit Dispatch(const char* name)
    {
        link = std::make_unique<MobileLink>(QDir(test::makeTempDir(u(name))).filePath(u("mobile-link")));
        link->setModelReady(true);
        link->setChatExists([](const QUuid& id) { return id == QUuid::fromString(kDispatchChat); });
        deviceID = link->devices().pair(u("Phone"), u("ios"), u("1"), test::kNow).deviceID;
        session = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), link.get());
        session->setReady(deviceID, LinkClientApp{u("ios"), u("1"), u("Phone"), std::nullopt});
    }

    MobileLink::Outcome ask(const QString& op, const QJsonValue& args = QJsonValue::Undefined)
    {
        std::optional<MobileLink::Outcome> got;
        const std::optional<LinkJSON> json = args.isUndefined() ? std::nullopt : std::optional(LinkJSON(args));
        link->perform(LinkRequest{u("request"), u("1"), op, json}, *session, [&](MobileLink::Outcome o) { got = o; });
        EXPECT_TRUE(got) << "every request is answered at once here: " << op.toStdString();
        return got.value_or(std::unexpected(LinkError{u("none"), u("none")}));
    }
};

QString describeOutcome(const MobileLink::Outcome& outcome)
{
    if (outcome)
        return u("ok ") + QString::fromUtf8(QJsonDocument(outcome->toObject()).toJson(QJsonDocument::Compact));
    return outcome.error().code + u(" ") + outcome.error().message;
}

} // namespace

// Requests the endpoint answers itself, and the refusals: what each gives, by table.
TEST(LinkDispatch, TheEndpointsOwnOperationsAndRefusals)
{
    Dispatch d("dispatch-table");
    const QString notOnPhone = u("not_on_phone ") + uiText("Folders are added on the Mac.");
    const struct {
        const char* op;
        QJsonValue args;
        QString expected;
    } cases[] = {
        {"home.subscribe", QJsonValue::Undefined, u("ok {}")},
        {"chat.open", QJsonValue::Undefined, u("bad_request chatID")},
        // An array in place of the object: every argument is missing.
        {"chat.open", QJsonArray{kDispatchChat}, u("bad_request chatID")},
        {"chat.open", QJsonObject{{u("chatID"), u("not-a-uuid")}}, u("bad_request chatID")},
        {"chat.open", QJsonObject{{u("chatID"), 5}}, u("bad_request chatID")},
        {"chat.open", QJsonObject{{u("chatID"), u("0E0C2F8E-9C1D-4E55-8A7B-0D6C1E2F3A4B")}}, u("not_found chat")},
        {"chat.close", QJsonObject{}, u("bad_request chatID")},
        {"chat.close", QJsonObject{{u("chatID"), u("0E0C2F8E-9C1D-4E55-8A7B-0D6C1E2F3A4B")}}, u("ok {}")},
        {"presence.set", QJsonObject{{u("foreground"), false}}, u("ok {}")},
        {"action.invoke", QJsonObject{}, u("bad_request id")},
        {"action.invoke", QJsonObject{{u("id"), 7}}, u("bad_request id")},
        {"action.invoke", QJsonObject{{u("id"), u("stop:") + kDispatchChat}}, u("stale ") + uiText("This was already handled on your Mac.")},
        {"folder.connect", QJsonValue::Undefined, notOnPhone},
        {"resource.add", QJsonObject{{u("productID"), kDispatchChat}, {u("path"), u("/etc")}}, notOnPhone},
        {"resource.remove", QJsonArray{}, notOnPhone},
        // Names are matched exactly.
        {"Home.Subscribe", QJsonValue::Undefined, u("unknown_operation Home.Subscribe")},
        {"chat.send ", QJsonValue::Undefined, u("unknown_operation chat.send ")},
        {"", QJsonValue::Undefined, u("unknown_operation ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeOutcome(d.ask(u(c.op), c.args)), c.expected) << c.op;
    EXPECT_TRUE(d.session->subscribedHome());
    EXPECT_FALSE(d.session->foreground());
    EXPECT_TRUE(d.session->openChats().isEmpty()) << "a refused open changes nothing";
    EXPECT_EQ(d.link->devices().devices().size(), 1u);

    EXPECT_EQ(describeOutcome(d.ask(u("chat.open"), QJsonObject{{u("chatID"), kDispatchChat.toLower()}})), u("ok {}"));
    EXPECT_EQ(d.session->openChats(), QSet<QString>{kDispatchChat});
    // Not a boolean: the phone counts as in front.
    EXPECT_EQ(describeOutcome(d.ask(u("presence.set"), QJsonObject{{u("foreground"), 0}})), u("ok {}"));
    EXPECT_TRUE(d.session->foreground());
}

TEST(LinkDispatch, NothingRunsBeforeTheModelNorForASessionThatIsNotAPairedPhone)
{
    Dispatch d("dispatch-gate");
    d.link->setModelReady(false);
    // Sent as it is, whatever the operation.
    for (const char* op : {"home.subscribe", "no.such", "resource.add"})
        EXPECT_EQ(describeOutcome(d.ask(u(op))), u("failed Orvane is starting.")) << op;
    d.link->setModelReady(true);

    LinkSession stranger(nullptr, u("127.0.0.1"), d.link.get());
    std::optional<MobileLink::Outcome> got;
    d.link->perform(LinkRequest{u("request"), u("1"), u("home.subscribe"), std::nullopt}, stranger,
                    [&](MobileLink::Outcome o) { got = o; });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error().code, u("unauthorized"));
    EXPECT_FALSE(stranger.subscribedHome());

    // The phone was removed while this connection was up: it may do nothing more, and is
    // cut off.
    d.link->devices().remove(d.deviceID);
    const MobileLink::Outcome after = d.ask(u("chat.open"), QJsonObject{{u("chatID"), kDispatchChat}});
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().code, u("revoked"));
    EXPECT_TRUE(d.session->openChats().isEmpty());
    ASSERT_TRUE(test::waitFor("the removed phone's session to close",
                              [&] { return d.session->phase() == LinkSession::Phase::Closed; }));
}

TEST(LinkDispatch, ArgumentsOfTheWrongKindCountAsMissing)
{
    const QJsonObject args{{u("id"), u("A7C3D3F0-1B2C-4D5E-8F90-A1B2C3D4E5F6")},
                           {u("text"), u("")},
                           {u("n"), 12.9},
                           {u("neg"), -3.7},
                           {u("huge"), 1e300},
                           {u("flag"), true},
                           {u("zero"), 0},
                           {u("list"), QJsonArray{u("a"), 1, QJsonValue::Null, u("b")}},
                           {u("nothing"), QJsonValue::Null}};
    const LinkArguments a(LinkJSON{args});
    EXPECT_EQ(a.uuid("id"), QUuid::fromString(u("A7C3D3F0-1B2C-4D5E-8F90-A1B2C3D4E5F6")));
    EXPECT_EQ(a.uuid("text"), std::nullopt);
    EXPECT_EQ(a.text("text"), u("")) << "the empty text is present";
    EXPECT_EQ(a.text("n"), std::nullopt);
    EXPECT_EQ(a.integer("n"), 12);
    EXPECT_EQ(a.integer("neg"), -3);
    EXPECT_EQ(a.integer("huge"), std::nullopt);
    EXPECT_EQ(a.integer("text"), std::nullopt);
    EXPECT_EQ(a.boolean("flag"), true);
    EXPECT_EQ(a.boolean("zero"), std::nullopt);
    EXPECT_EQ(a.textList("list"), (QStringList{u("a"), u("b")}));
    EXPECT_EQ(a.textList("text"), std::nullopt);
    ASSERT_TRUE(a.value("nothing"));
    EXPECT_TRUE(a.value("nothing")->isNull());
    EXPECT_EQ(a.value("absent"), std::nullopt);
    // Args that are no object hold nothing.
    EXPECT_EQ(LinkArguments(LinkJSON{QJsonArray{args}}).text("text"), std::nullopt);
    EXPECT_EQ(LinkArguments(std::nullopt).text("text"), std::nullopt);
}

// "action.invoke" looks the id up in the tables of this moment and runs its handler once at a
// time; whatever has no handler now is "stale" and runs nothing.
TEST(LinkDispatch, AnActionRunsOnlyWhileItsCauseIsCurrentAndOnceAtATime)
{
    Dispatch d("dispatch-invoke");
    const QString id = u("stop:") + kDispatchChat;
    bool current = true;
    int runs = 0;
    int builds = 0;
    std::optional<QJsonValue> seenInput;
    std::optional<LinkProjection::Answer> pending;
    QObject model;
    d.link->setProjector([&](const LinkSession&, const LinkDesktop&) {
        ++builds;
        LinkProjection projection;
        if (current) {
            projection.offer(ActionDTO{id, u("Stop"), u("destructive"), u("invoke"), {}, {}, {}, {}},
                             LinkProjection::phoneAction<QObject>(
                                 &model, [&](QObject&, const std::optional<QJsonValue>& input, LinkProjection::Answer answer) {
                                     ++runs;
                                     seenInput = input;
                                     pending = std::move(answer);
                                 }));
        }
        // A button shown as disabled is no action at all.
        projection.offer(ActionDTO{u("merge:") + kDispatchChat, u("Merge"), u("primary"), u("invoke"), {}, {}, {}, u("Blocked")},
                         [&](std::optional<QJsonValue>, LinkProjection::Answer answer) {
                             ++runs;
                             answer(std::nullopt);
                         });
        return projection;
    });
    const QString stale = u("stale ") + uiText("This was already handled on your Mac.");

    std::optional<MobileLink::Outcome> first;
    d.link->perform(LinkRequest{u("request"), u("1"), u("action.invoke"),
                                LinkJSON(QJsonObject{{u("id"), id}, {u("input"), QJsonObject{{u("text"), u("x")}}}})},
                    *d.session, [&](MobileLink::Outcome o) { first = o; });
    EXPECT_FALSE(first) << "the handler has not answered yet";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenInput, QJsonValue(QJsonObject{{u("text"), u("x")}}));
    // A double tap while the first run is still going.
    EXPECT_EQ(describeOutcome(d.ask(u("action.invoke"), QJsonObject{{u("id"), id}})), stale);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(pending);
    (*pending)(std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(describeOutcome(*first), u("ok {}"));
    EXPECT_FALSE(d.link->anyActionInFlight());
    const LinkProjection::Answer firstAnswer = *pending;

    // A handler's own error comes back as it is.
    std::optional<MobileLink::Outcome> second;
    d.link->perform(LinkRequest{u("request"), u("2"), u("action.invoke"), LinkJSON(QJsonObject{{u("id"), id}})}, *d.session,
                    [&](MobileLink::Outcome o) { second = o; });
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(seenInput) << "no input is no input";
    // The first run answering again answers nothing and does not free the second.
    firstAnswer(LinkError{u("failed"), u("late")});
    EXPECT_EQ(describeOutcome(*first), u("ok {}"));
    EXPECT_FALSE(second);
    EXPECT_TRUE(d.link->anyActionInFlight());
    EXPECT_EQ(describeOutcome(d.ask(u("action.invoke"), QJsonObject{{u("id"), id}})), stale);
    (*pending)(LinkError{u("failed"), u("The merge did not go through.")});
    ASSERT_TRUE(second);
    EXPECT_EQ(describeOutcome(*second), u("failed The merge did not go through."));

    EXPECT_EQ(describeOutcome(d.ask(u("action.invoke"), QJsonObject{{u("id"), u("merge:") + kDispatchChat}})), stale);
    // The cause went away since the phone was shown the button.
    current = false;
    EXPECT_EQ(describeOutcome(d.ask(u("action.invoke"), QJsonObject{{u("id"), id}})), stale);
    EXPECT_EQ(runs, 2);
    EXPECT_GE(builds, 4) << "each invoke looks at a fresh projection";

    // An action of another reply the session keeps is found after the projection's.
    int extra = 0;
    d.session->setExtraAction(u("accept:1"), [&](std::optional<QJsonValue>, LinkProjection::Answer answer) {
        ++extra;
        answer(std::nullopt);
    });
    EXPECT_EQ(describeOutcome(d.ask(u("action.invoke"), QJsonObject{{u("id"), u("accept:1")}})), u("ok {}"));
    EXPECT_EQ(extra, 1);
}

TEST(LinkDispatch, AnActionWhoseModelIsGoneIsStale)
{
    auto model = std::make_unique<QObject>();
    bool ran = false;
    const LinkProjection::Handler handler = LinkProjection::phoneAction<QObject>(
        model.get(), [&](QObject&, const std::optional<QJsonValue>&, LinkProjection::Answer answer) {
            ran = true;
            answer(std::nullopt);
        });
    model.reset();
    std::optional<std::optional<LinkError>> got;
    handler(QJsonValue(1), [&](std::optional<LinkError> error) { got = error; });
    ASSERT_TRUE(got);
    EXPECT_EQ(**got, LinkProjection::stale());
    EXPECT_FALSE(ran);
}

// The small answers write every member, lists and false flags included, and read back only
// whole.
TEST(LinkDispatch, ReplyRecordsWriteEveryMemberAndReadOnlyWholeOnes)
{
    EXPECT_EQ(SentDTO({u("E1"), false}).toJson(), (QJsonObject{{u("duplicate"), false}, {u("entryID"), u("E1")}}));
    EXPECT_EQ(QJsonDocument(SentDTO({u("E1"), false}).toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"duplicate":false,"entryID":"E1"})"));
    EXPECT_EQ(TakenBackDTO({u("hi"), {}}).toJson().value(u("attachments")), QJsonValue(QJsonArray()));
    EXPECT_EQ(QJsonDocument(UploadProgressDTO{52428800}.toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"received":52428800})"));
    const ProductAddedDTO added{u("A7C3D3F0-1B2C-4D5E-8F90-A1B2C3D4E5F6"), u("Shop"), true};
    EXPECT_EQ(ProductAddedDTO::fromJson(added.toJson()), added);
    QJsonObject partial = added.toJson();
    partial.remove(u("duplicate"));
    EXPECT_EQ(ProductAddedDTO::fromJson(partial), std::nullopt);
    const HistoryPageDTO page{{QJsonObject{{u("id"), u("E1")}}}, true};
    EXPECT_EQ(HistoryPageDTO::fromJson(page.toJson()), page);
    EXPECT_EQ(HistoryPageDTO::fromJson(QJsonObject{{u("hasEarlier"), true}}), std::nullopt);
    EXPECT_EQ(TakenBackDTO::fromJson(QJsonObject{{u("text"), u("x")}}), std::nullopt);
    const UploadStartedDTO started{u("U1"), 262144};
    EXPECT_EQ(UploadStartedDTO::fromJson(started.toJson()), started);
    EXPECT_EQ(UploadStartedDTO::fromJson(QJsonObject{{u("uploadID"), u("U1")}, {u("chunkSize"), 1.5}}), std::nullopt);
}
