// A foreman's answer as a phone meets it over the real model, chats, foreman and phone link:
// the proposal it asks to confirm is carried out or declined from the phone only while it
// still waits there, and its plain-words explanation is asked for and arrives.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/ForemanWiring.h"
#include "app/wiring/WorkWiring.h"
#include "app/wiring/phone/PhoneChats.h"

#include "PhoneWorkApp.h"

#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "engine/EngineTestSupport.h"
#include "foreman/foremanturn/ForemanTurn.h"
#include "foreman/proposals/ForemanProposal.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

QString phoneForemanKey(const QUuid& id)
{
    return PhoneWorkApp::key(id);
}

// The phone wiring's rig with the foreman not live and learning on, its chat open on the phone.
struct PhoneForemanApp : PhoneWorkApp {
    explicit PhoneForemanApp(const QString& name)
        : PhoneWorkApp(name, Opens::CurrentChat, [](AppModel& model) {
            AppSettings settings = model.settings();
            settings.foremanLive = false;
            settings.devLearningEnabled = true;
            model.setSettings(settings);
        })
    {
        EXPECT_EQ(errorOf(call(u("chat.open"), {{u("chatID"), phoneForemanKey(chat)}})).code, u("ok"));
    }

    [[nodiscard]] ForemanTurn& turn() const { return work->foremanTurn().turn(); }
    // The foreman asks to confirm accepting a task that is not in review: carried out, it
    // says it accepts nothing.
    ConversationEntry propose(const QString& label)
    {
        ForemanProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.action = ForemanIntent::Action::Approve;
        proposal.taskID = QUuid::createUuid();
        proposal.label = label;
        turn().proposeForeman(proposal, QString(), product);
        for (const ConversationEntry& entry : model.conversations().entriesInChat(chat)) {
            if (entry.proposalID == proposal.id)
                return entry;
        }
        ADD_FAILURE() << "no entry asks to confirm " << label.toStdString();
        return {};
    }
    ConversationEntry say(ConversationEntry::Kind kind, const QString& text)
    {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = chat;
        entry.kind = kind;
        entry.at = model.now();
        entry.text = text;
        if (kind == ConversationEntry::Kind::Foreman) {
            entry.turnFinished = true;
            entry.turnEndedAt = entry.at.addSecs(3);
        }
        model.conversations().append(entry);
        return entry;
    }

    LinkError invoke(const QString& id) { return errorOf(call(u("action.invoke"), {{u("id"), id}})); }
    // What the phone's open chat shows now, its handlers kept as a phone session keeps them.
    LinkProjection shown()
    {
        LinkProjection into;
        const std::optional<QJsonObject> record = app::phone::chatRecord(model, chats, nullptr, chat, into);
        EXPECT_TRUE(record);
        if (record)
            into.chats.insert(phoneForemanKey(chat), *record);
        return into;
    }
    [[nodiscard]] QJsonObject entryShown(const LinkProjection& projection, const QUuid& entryID) const
    {
        for (const QJsonValue& entry : projection.chats.value(phoneForemanKey(chat)).value(u("entries")).toArray()) {
            if (entry.toObject().value(u("id")).toString() == phoneForemanKey(entryID))
                return entry.toObject();
        }
        return {};
    }
    // A handler kept from an earlier projection, pressed now.
    static std::optional<LinkError> press(const LinkProjection& kept, const QString& id)
    {
        std::optional<std::optional<LinkError>> answered;
        const LinkProjection::Handler handler = kept.actions.value(id);
        if (!handler)
            return LinkError{u("no handler"), id};
        handler(std::nullopt, [&](std::optional<LinkError> error) { answered = error; });
        return answered.value_or(LinkError{u("no answer"), id});
    }
    [[nodiscard]] int countOf(const QString& text) const
    {
        int count = 0;
        for (const ConversationEntry& entry : model.conversations().entriesInChat(chat))
            count += entry.text == text ? 1 : 0;
        return count;
    }
};

TEST(PhoneForemanEntriesWiring, NotNowSaysSoInTheChatAndALaterYesIsStale)
{
    PhoneForemanApp app(u("phone-proposal-decline"));
    const ConversationEntry asked = app.propose(u("accept “Greeting”"));
    ASSERT_TRUE(asked.proposalID);
    const QString yes = u("proposal.yes:") + phoneForemanKey(*asked.proposalID);
    const QString no = u("proposal.no:") + phoneForemanKey(*asked.proposalID);
    const LinkProjection before = app.shown();
    EXPECT_EQ(PhoneForemanApp::ids(app.entryShown(before, asked.id).value(u("actions")).toArray()),
              QStringList({yes, no}));

    EXPECT_EQ(app.invoke(no).code, u("ok"));
    const QList<ConversationEntry> entries = app.model.conversations().entriesInChat(app.chat);
    ASSERT_FALSE(entries.isEmpty());
    const ConversationEntry& line = entries.last();
    EXPECT_EQ(line.kind, ConversationEntry::Kind::Foreman);
    EXPECT_EQ(line.text, u("Гаразд, скасував — нічого не роблю."));
    EXPECT_EQ(line.chatID, app.chat);
    EXPECT_EQ(line.tone, ConversationEntry::Tone::Neutral);
    EXPECT_FALSE(line.proposalID);
    EXPECT_FALSE(app.turn().pendingProposal(app.product));

    // The phone still holds the buttons it was shown: neither does anything now.
    EXPECT_EQ(PhoneForemanApp::press(before, yes)->code, u("stale"));
    EXPECT_EQ(PhoneForemanApp::press(before, no)->code, u("stale"));
    EXPECT_EQ(app.invoke(yes).code, u("stale"));
    EXPECT_EQ(app.countOf(u("That task is no longer in review — I am accepting nothing.")), 0)
        << "a declined proposal is never carried out";
    EXPECT_EQ(app.countOf(u("Гаразд, скасував — нічого не роблю.")), 1);
    EXPECT_TRUE(app.entryShown(app.shown(), asked.id).value(u("actions")).toArray().isEmpty());
}

TEST(PhoneForemanEntriesWiring, YesCarriesTheProposalOutOnce)
{
    PhoneForemanApp app(u("phone-proposal-confirm"));
    const ConversationEntry asked = app.propose(u("accept “Greeting”"));
    ASSERT_TRUE(asked.proposalID);
    const QString yes = u("proposal.yes:") + phoneForemanKey(*asked.proposalID);
    const LinkProjection before = app.shown();

    EXPECT_EQ(app.invoke(yes).code, u("ok"));
    const QString carried = u("That task is no longer in review — I am accepting nothing.");
    EXPECT_TRUE(waitFor("the proposal carried out", [&] { return app.countOf(carried) == 1; }));
    EXPECT_FALSE(app.turn().pendingProposal(app.product));
    EXPECT_EQ(PhoneForemanApp::press(before, yes)->code, u("stale"));
    EXPECT_EQ(app.countOf(carried), 1);
}

// The foreman asked a newer question, or the user wrote in the chat after it: the buttons of
// the older entry are another question's and do nothing.
TEST(PhoneForemanEntriesWiring, ANewerProposalOrAMessageAfterItMakesBothButtonsStale)
{
    PhoneForemanApp app(u("phone-proposal-past"));
    const auto buttons = [](const ConversationEntry& entry) {
        return QStringList({u("proposal.yes:") + phoneForemanKey(*entry.proposalID),
                            u("proposal.no:") + phoneForemanKey(*entry.proposalID)});
    };
    const ConversationEntry older = app.propose(u("accept “Greeting”"));
    ASSERT_TRUE(older.proposalID);
    const LinkProjection first = app.shown();
    ASSERT_TRUE(first.actions.contains(buttons(older).at(0)));

    const ConversationEntry newer = app.propose(u("accept “Footer”"));
    ASSERT_TRUE(newer.proposalID);
    const LinkProjection second = app.shown();
    for (const QString& id : buttons(older))
        EXPECT_EQ(PhoneForemanApp::press(first, id)->code, u("stale")) << id.toStdString();
    EXPECT_TRUE(app.entryShown(second, older.id).value(u("actions")).toArray().isEmpty());
    EXPECT_EQ(PhoneForemanApp::ids(app.entryShown(second, newer.id).value(u("actions")).toArray()), buttons(newer));
    EXPECT_EQ(app.turn().pendingProposal(app.product)->id, *newer.proposalID) << "the newer one still waits";

    // Written straight into the chat, so only the entry's own check can tell.
    (void)app.say(ConversationEntry::Kind::User, u("never mind"));
    const qsizetype count = app.model.conversations().entriesInChat(app.chat).size();
    for (const QString& id : buttons(newer))
        EXPECT_EQ(PhoneForemanApp::press(second, id)->code, u("stale")) << id.toStdString();
    EXPECT_EQ(app.model.conversations().entriesInChat(app.chat).size(), count) << "nothing was said or done";
    EXPECT_TRUE(app.entryShown(app.shown(), newer.id).value(u("actions")).toArray().isEmpty());
}

// Asked from the phone, the brief explanation is worked out (the button says so and is
// disabled), arrives, and the button then asks for the step-by-step one; a press for an
// answer that is gone does nothing.
TEST(PhoneForemanEntriesWiring, AnAnswerIsExplainedFromThePhone)
{
    const ScopedEnv mode("FAKE_CLAUDE", u("text"));
    const ScopedEnv output("FAKE_CLAUDE_OUTPUT", u("It renamed the checkout module."));
    PhoneForemanApp app(u("phone-explain"));
    const ConversationEntry answer = app.say(ConversationEntry::Kind::Foreman, u("I renamed the checkout module."));
    const QString brief = u("explain.brief:") + phoneForemanKey(answer.id);
    const QString steps = u("explain.steps:") + phoneForemanKey(answer.id);
    const auto explanation = [&](const LinkProjection& projection) {
        return app.entryShown(projection, answer.id).value(u("explanation")).toObject();
    };
    const LinkProjection offered = app.shown();
    EXPECT_EQ(PhoneForemanApp::ids(explanation(offered).value(u("actions")).toArray()), QStringList({brief}));
    EXPECT_FALSE(explanation(offered).value(u("running")).toBool());

    EXPECT_EQ(app.invoke(brief).code, u("ok"));
    const LinkProjection working = app.shown();
    const QJsonObject button = explanation(working).value(u("actions")).toArray().at(0).toObject();
    EXPECT_TRUE(explanation(working).value(u("running")).toBool());
    EXPECT_EQ(button.value(u("id")).toString(), brief);
    EXPECT_EQ(button.value(u("label")).toString(), u("Working out what happened…"));
    EXPECT_EQ(button.value(u("disabledReason")).toString(), u("Working out what happened…"));

    ASSERT_TRUE(waitFor("the brief explanation", [&] {
        return explanation(app.shown()).value(u("brief")).toString() == u("It renamed the checkout module.");
    }, 60s));
    const LinkProjection explained = app.shown();
    EXPECT_FALSE(explanation(explained).value(u("running")).toBool());
    EXPECT_EQ(PhoneForemanApp::ids(explanation(explained).value(u("actions")).toArray()), QStringList({steps}));

    app.model.conversations().removeEntry(answer.id);
    EXPECT_EQ(PhoneForemanApp::press(explained, steps)->code, u("stale"));
    EXPECT_EQ(app.invoke(steps).code, u("stale"));
}

} // namespace
} // namespace orvane::test
