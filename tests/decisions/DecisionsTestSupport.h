#pragma once

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "core/services/AutomationDoor.h"
#include "decisions/DecisionCenter.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionNeighbours.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "support/TestSupport.h"

#include <QDir>

#include <memory>
#include <vector>

namespace orvane::test {

// Records what the decisions ask of chat sending and the viewer; answers sends as told.
struct FakeDecisionNeighbours final : DecisionNeighbours {
    struct Send {
        QString text;
        QUuid productID;
        QUuid chatID;
        QUuid messageID;
    };
    struct Opened {
        QString path;
        QString title;
    };

    // Not owned. The fixture sets it before the desk receives the fake, and most of the methods
    // below use it without a check.
    AppModel* model = nullptr;
    bool reachable = true;
    Sent answer = Sent::Sent;
    std::vector<Send> sends;
    std::vector<Opened> opened;

    [[nodiscard]] bool ready() const override { return reachable; }
    Sent sendToChat(const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID) override
    {
        // The send is recorded before the answer is given, so sends also counts those that a test
        // has told the fake to turn down.
        sends.push_back({text, productID, chatID, messageID});
        return answer;
    }
    // The instance in the binding's folder with the binding's run.
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) override
    {
        for (const SupervisorInstance& instance : model->snapshot().instances) {
            // Both paths are made canonical, so two spellings of one folder match. An instance
            // without a run is passed over, even when the binding has none either.
            if (CanonicalPaths::canonicalPath(instance.projectPath) == CanonicalPaths::canonicalPath(binding.projectPath)
                && instance.runID && instance.runID == binding.activeRunID)
                return instance;
        }
        return std::nullopt;
    }
    void openReport(const QString& path, const QString& title) override { opened.push_back({path, title}); }
    // Unlike opening, which is only recorded, closing acts on the model's report viewer.
    void closeReport() override { model->setReportViewer(std::nullopt); }
    std::optional<QUuid> chatOfTurn(const QString& turn) const override { return model->automationDoor().chatOfToken(turn); }
    // Whether requests must carry their session's proof, as the application asks.
    bool proofs = false;
    std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>
    requestProver(RequestProof::Refusals refusals) override
    {
        // An empty function stands for no prover at all, which is the default here.
        if (!proofs)
            return {};
        // Proofs are judged by the real time, not by the fixed clock that the fixture gives the
        // model.
        return model->automationDoor().prover(std::move(refusals), QDateTime::currentDateTimeUtc());
    }
    std::vector<SupervisorInstance> engineInstances() const override { return model->snapshot().instances; }
    void postToast(ToastMessage toast) override { model->postToast(std::move(toast)); }
};

// A model over fresh state folders with the decisions wired over it and fake neighbours.
struct DecisionsFixture {
    // Members are destroyed from the last to the first: the desk, built on the model's decisions
    // and conversations, has to go before the model does, so it must stay declared after it.
    QString stateFolder;
    QString engineState;
    std::unique_ptr<AppModel> model;
    FakeDecisionNeighbours* neighbours = nullptr;
    std::unique_ptr<DecisionDesk> desk;

    explicit DecisionsFixture(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , engineState(makeTempDir(name + QStringLiteral("-engine")))
    {
        // The variable belongs to the whole process and stays set after the fixture is gone, so
        // the fixture built last decides its value.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        Clock clock = [] { return kNow; };
        AppModelParts parts = ModelCreation::openParts(stateFolder, settings, clock);
        // This has to come before the model is made, because the parts are moved into it on the
        // next line.
        DecisionCenter::placeIn(parts, stateFolder);
        model = std::make_unique<AppModel>(std::move(parts), settings, clock);
        auto fake = std::make_unique<FakeDecisionNeighbours>();
        fake->model = model.get();
        // Taken before the fake is moved into the desk. From then on the desk's side owns the
        // fake, and this pointer is only for looking at it and setting it up.
        neighbours = fake.get();
        desk = std::make_unique<DecisionDesk>(model->decisions(), model->conversations(), std::move(fake));
    }

    [[nodiscard]] QString logsFolder() const { return QDir(stateFolder).filePath(QStringLiteral("decisions")); }

    // A chat of a new product, bound to the folder through the run; the instance of that run
    // works in the folder when `live`.
    Chat chatWorkingIn(const QString& folder, const QString& runID, const QString& title, bool live = true)
    {
        // Each call makes up a new product id, so two chats from this helper do not share a
        // product.
        const Chat made = model->conversations().createChat(QUuid::createUuid());
        model->conversations().renameChat(made.id, title);
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.activeRunID = runID;
        model->conversations().setSession(binding, made.id);
        if (live) {
            // The snapshot is copied, extended and set again, so instances added by earlier calls
            // remain in it.
            SupervisorSnapshot snapshot = model->snapshot();
            SupervisorInstance instance;
            instance.slug = QStringLiteral("slug-") + runID;
            instance.projectPath = folder;
            instance.runID = runID;
            snapshot.instances.push_back(instance);
            model->setSnapshot(snapshot);
        }
        // The chat is read again because `made` was copied before the new title and the binding.
        return *model->conversations().chat(made.id);
    }
};

// A decisions file of items "a", "b" and "c" with their own labels.
inline QByteArray threeItems(const char* title = "Launch plan")
{
    // The title is pasted into the JSON as it is, so a quote or a backslash in it must already be
    // escaped. Item "c" names no options and therefore gets the default ones, and it allows no
    // comment.
    return QByteArray(R"({"title":")") + title
           + R"(","items":[)"
             R"({"id":"a","title":"Ship the beta","options":["Yes","Wait"],"recommended":"Yes"},)"
             R"({"id":"b","title":"Pick a name","options":["Orbit","Comet","Nova"]},)"
             R"({"id":"c","title":"Drop the old page","comment":false}]})";
}

} // namespace orvane::test
