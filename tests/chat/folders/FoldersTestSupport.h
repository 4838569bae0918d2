/*
 * Builds the model, the two-folder product and the ChatFolders object that the folder tests work
 * on, and plays its neighbours. ChatFolders calls back into the fixture for the engine's instance
 * and for stopping a run. The instance is whatever the test has set, and a stop is only recorded,
 * so a move that needs one stays pending until the test calls the stored callback. The helpers
 * append entries on a moving clock and run moves that answer at once.
 */
#pragma once

#include "chat/ChatState.h"
#include "chat/folders/ChatFolders.h"
#include "chat/gates/ChatHolds.h"
#include "core/CoreTestSupport.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>
#include <optional>

namespace orvane::test {

// A model with one product over two registered folders ("main" first) and the chat folders
// over it. The engine instance bound to a chat and the stop of its run are the test's.
struct FoldersFixture : ChatFolderNeighbours {
    ChatHolds holds;
    ChatState state;
    ModelFixture base;
    AppModel* model = nullptr;
    Project main;
    Project other;
    Product product;
    // Reported for whichever binding is asked about, so a test with several chats gives them all
    // the same instance.
    std::optional<SupervisorInstance> instance;
    // The stops asked for; the test answers them.
    std::vector<std::pair<QString, ChatFolders::StopDone>> stops;
    // Declared last and so destroyed first, while the holds, the state and the model it was built
    // on still exist.
    std::unique_ptr<ChatFolders> folders;

    explicit FoldersFixture(const QString& name)
        : base(name)
    {
        model = &base.open();
        main = model->projects().addProject(makeTempDir(name + QStringLiteral("-main")));
        other = model->projects().addProject(makeTempDir(name + QStringLiteral("-other")));
        // The second name has spaces and a line break around it, and the choices must show it as
        // "Docs". The order matters, since the first resource gives the product's main folder.
        product = model->products().createProduct(
            QStringLiteral("Shop"), {resource(QStringLiteral("Site"), main.id), resource(QStringLiteral(" Docs \n"), other.id)},
            {});
        folders = std::make_unique<ChatFolders>(*model, holds, state, *this);
    }

    void stopEngineRun(const QString& folder, const QString&, StopDone done) override
    {
        stops.emplace_back(folder, std::move(done));
    }
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding&) const override { return instance; }
    bool copyMaking(const QUuid&) const override { return false; }

    static ProductResource resource(const QString& name, std::optional<QUuid> projectID,
                                    ResourceAccess access = ResourceAccess::Workspace)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.projectID = projectID;
        r.access = access;
        return r;
    }

    [[nodiscard]] ConversationStore& store() const { return model->conversations(); }
    // Reads the chat from the store again on each call. A test that wants the state after a change
    // must call it again and not reuse an earlier copy.
    [[nodiscard]] Chat chat() const { return *store().chat(store().currentChat(product.id).id); }

    ConversationEntry append(const QUuid& chatID, ConversationEntry::Kind kind, const QString& text)
    {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product.id;
        entry.chatID = chatID;
        entry.kind = kind;
        entry.at = model->now();
        entry.text = text;
        store().append(entry);
        // Moves the clock one second per entry, so entries appended in a row have rising times and
        // a clear order.
        base.clockNow = base.clockNow.addSecs(1);
        return entry;
    }

    [[nodiscard]] ChatFolderChoice choiceFor(const Project& project) const
    {
        for (const ChatFolderChoice& choice : folders->chatFolderChoices(product.id)) {
            if (choice.project.id == project.id)
                return choice;
        }
        // A project that the product doesn't list still gets a choice, so a test can offer a
        // folder that the move has to refuse.
        return ChatFolderChoice{project, project.name, false};
    }

    // Moves and returns the answer, which must come at once.
    std::optional<QString> moveNow(const Project& project, std::optional<QUuid> chatID = std::nullopt,
                                   std::optional<QUuid> productID = std::nullopt)
    {
        bool answered = false;
        std::optional<QString> answer;
        // The callback writes to locals of this method, so it must run before the return. Use this
        // only when no stop will be asked for; a test with a live instance passes its own callback
        // to moveChatFolder.
        folders->moveChatFolder(choiceFor(project), productID.value_or(product.id), chatID, [&](std::optional<QString> text) {
            answered = true;
            answer = std::move(text);
        });
        EXPECT_TRUE(answered);
        return answer;
    }
};

} // namespace orvane::test
