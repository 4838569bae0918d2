/*
 * Sets up the whole application side of a phone test and sends requests through it. The
 * constructor builds model, run with chats, work, link, product, chat and session in that order,
 * because each step uses something made before it, and the destructor releases the owned parts in
 * reverse. A test sends an operation with call, which waits for the answer, then reads the result
 * with errorOf or ids.
 */
#pragma once

// The application's model, chats and work wiring (the foreman among them), its phone link, one
// product with one chat and one ready phone: what the phone wiring tests of tasks and of the
// foreman's answers stand on.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/WorkWiring.h"

#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace orvane::test {

struct PhoneWorkApp {
    // NewChat creates a chat for the product; CurrentChat takes the one the store gives as the
    // product's current chat.
    enum class Opens { NewChat, CurrentChat };

    ModelFixture base;
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    ChatArea* chats = nullptr;
    std::unique_ptr<app::WorkWiring> work;
    std::unique_ptr<app::PhoneLinkWiring> wiring;
    std::unique_ptr<LinkSession> session;
    QUuid product;
    QUuid chat;

    // `prepare` runs on the model before anything is wired to it.
    PhoneWorkApp(const QString& name, Opens which, const std::function<void(AppModel&)>& prepare = {})
        : base(name)
        , model(base.open())
    {
        // An empty function is the default and is skipped. This is the place to fill the model
        // with data that the wiring should find when it is built.
        if (prepare)
            prepare(model);
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        app::WorkWiring::Options options;
        options.foremanFolder = base.stateFolder;
        // The fixtures folder stands first in the search path, so a program there is found before
        // one of the same name in the system folders.
        options.foremanPath = fixturesBin() + u(":/usr/bin:/bin");
        // Does nothing with the address, so no test opens a real browser window.
        options.openInBrowser = [](const QUrl&) {};
        // Takes the run by reference, so the run has to outlive the work.
        work = std::make_unique<app::WorkWiring>(model, *run, chats, std::move(options));
        wiring = std::make_unique<app::PhoneLinkWiring>(model, chats);
        product = model.products().createProduct(u("Shop"), {}, QString()).id;
        chat = which == Opens::NewChat ? model.conversations().createChat(product).id
                                  : model.conversations().currentChat(product).id;
        const QString device = wiring->link().devices().pair(u("Phone"), u("ios"), u("1"), kNow).deviceID;
        session = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), &wiring->link());
        session->setReady(device, LinkClientApp{});
    }
    ~PhoneWorkApp()
    {
        // The session points to the link, and the link may hold a pointer to the work's tasks, so
        // both go before the work, and the run goes last.
        session.reset();
        wiring.reset();
        work.reset();
        run.reset();
    }
    PhoneWorkApp(const PhoneWorkApp&) = delete;
    PhoneWorkApp& operator=(const PhoneWorkApp&) = delete;

    // An id as the phone writes it.
    [[nodiscard]] static QString key(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

    // Waits up to two minutes by default, as an operation may run real git commands; a test can
    // pass a shorter limit.
    MobileLink::Outcome call(const QString& op, const QJsonObject& args,
                             std::chrono::milliseconds within = std::chrono::seconds(120))
    {
        std::optional<MobileLink::Outcome> got;
        wiring->link().perform(LinkRequest{u("request"), u("1"), op, LinkJSON(args)}, *session,
                               [&](MobileLink::Outcome outcome) { got = std::move(outcome); });
        EXPECT_TRUE(waitFor("the answer", [&] { return got.has_value(); }, within)) << op.toStdString();
        // If time runs out, the caller still gets an outcome, an error "no answer" naming the
        // operation, besides the failed expectation.
        return got.value_or(std::unexpected(LinkError{u("no answer"), op}));
    }
    [[nodiscard]] static LinkError errorOf(const MobileLink::Outcome& outcome)
    {
        return outcome ? LinkError{u("ok"), QString()} : outcome.error();
    }
    // Keeps the order of the buttons, so tests can compare it. An action without an id shows up as
    // an empty string instead of being dropped.
    [[nodiscard]] static QStringList ids(const QJsonArray& actions)
    {
        QStringList out;
        for (const QJsonValue& action : actions)
            out.append(action.toObject().value(u("id")).toString());
        return out;
    }
};

} // namespace orvane::test
