/*
 * Supplies what the run tests stand on: in-memory neighbours for the inspector, a chat bound to a
 * run on disk, and an installed pipeline tool. RunFixture writes the same kinds of files the model
 * reads, while MemoryRunPort answers from sets the test fills and signals each change. The two
 * meet only in the chat's id. Building the fixture creates the product, chat, session, folders and
 * document, so a test has only to add event lines.
 */
#pragma once

#include "../InspectorTestSupport.h"

#include "model/chat/ChatSessionBinding.h"
#include "model/chat/ConversationEntry.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/run/ChatRunPort.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace orvane::test {

// The chats on which work runs, as the chat area tells them by their phase.
class MemoryRunPort final : public ChatRunPort {
public:
    [[nodiscard]] bool chatWorks(const QUuid& chatID) const override { return working.contains(chatID); }
    // The set is changed before the signal goes out, so a slot that asks chatWorks() gets the new
    // answer. The signal comes even if nothing changed.
    void setWorking(const QUuid& chatID, bool works)
    {
        if (works)
            working.insert(chatID);
        else
            working.remove(chatID);
        emit changed(chatID);
    }

    [[nodiscard]] std::optional<QUuid> messageToSendAgain(const QUuid& chatID) const override
    {
        const auto found = waitingToSend.constFind(chatID);
        return found == waitingToSend.constEnd() ? std::nullopt : std::optional<QUuid>(*found);
    }
    // Only records the request; the message goes on waiting until setToSendAgain() is called with
    // no value.
    void sendAgain(const QUuid& entryID) override { sentAgain.append(entryID); }
    void setToSendAgain(const QUuid& chatID, std::optional<QUuid> message)
    {
        // A chat has at most one waiting message: a second one replaces the first.
        if (message)
            waitingToSend.insert(chatID, *message);
        else
            waitingToSend.remove(chatID);
        emit changed(chatID);
    }

    QSet<QUuid> working;
    QHash<QUuid, QUuid> waitingToSend;
    QList<QUuid> sentAgain;
};

// The model's follows see the same working chats as the port.
class PortChatWork final : public ChatRunNeighbours {
public:
    // Keeps a reference, so the port must outlive this object.
    explicit PortChatWork(const MemoryRunPort& port)
        : m_port(port)
    {
    }
    [[nodiscard]] bool chatWorks(const QUuid& chatID) const override { return m_port.chatWorks(chatID); }

private:
    const MemoryRunPort& m_port;
};

// Inspector neighbours whose port tells the working chats.
class RunInspectorNeighbours final : public InspectorNeighbours {
public:
    // Does nothing and never calls the callback, so no chat snapshot reaches the inspector from
    // here. fileDiff() is the same.
    void inspectChat(const Product&, const std::optional<QUuid>&, QObject*, std::function<void(ChatInspectorSnapshot)>) override {}
    void fileDiff(const QString&, const QString&, QObject*, std::function<void(FileDiff)>) override {}
    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        scans.scanFolder(path, context, std::move(done));
    }
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override { return scans.folderKind(path); }
    void refreshProject(const Project& project) override { scans.refreshProject(project); }
    // Points into this object, so the port lives exactly as long as the neighbours do.
    [[nodiscard]] ChatRunPort* chatRuns() override { return &port; }

    MemoryRunPort port;
    ScriptedNeighbours scans;
};

// A chat working in a folder under the engine's run `runID`, as the engine's state folder
// keeps it: "runs/<id>/run-events.jsonl", and the pipeline as the run froze it in a snapshot
// folder of its own.
struct RunFixture {
    // Members are initialised in this order, and the chat needs the product's id, so product has
    // to stay above chat.
    AppModel& model;
    QString engineState;
    QString runID = QStringLiteral("run-1");
    Product product;
    Chat chat;
    QUuid message;
    QString snapshot;

    RunFixture(AppModel& m, const QString& state, const QString& name)
        : model(m)
        , engineState(state)
        , product(m.products().createProduct(name, {}, {}))
        , chat(m.conversations().createChat(product.id))
        , message(QUuid::createUuid())
        , snapshot(makeFolder(state + QStringLiteral("/snapshots/") + name))
    {
        ChatSessionBinding binding;
        binding.projectPath = makeFolder(state + QStringLiteral("/work/") + name);
        // Ties the chat to the run: the id is also the name of the run's folder under "runs".
        binding.activeRunID = runID;
        binding.startedAt = QDateTime::currentDateTimeUtc();
        m.conversations().setSession(binding, chat.id);
        addUserMessage(message);
        m.conversations().setOpenChat(chat.id, product.id);
        // Opening a file for writing does not create its folder, so this must exist before
        // writeEvents() is called.
        QDir().mkpath(runFolder());
        writeDocument();
    }
    [[nodiscard]] QString runFolder() const { return engineState + QStringLiteral("/runs/") + runID; }
    // The form in which event lines carry the message's id: upper case, without braces.
    [[nodiscard]] QString messageText() const { return message.toString(QUuid::WithoutBraces).toUpper(); }

    void addUserMessage(const QUuid& id)
    {
        ConversationEntry e;
        // The entry takes the id that the event lines name, so the run's events belong to a
        // message that exists in the chat.
        e.id = id;
        e.productID = product.id;
        e.chatID = chat.id;
        e.kind = ConversationEntry::Kind::User;
        e.text = QStringLiteral("Make it so");
        e.at = QDateTime::currentDateTimeUtc();
        model.conversations().append(e);
    }

    // Three steps in a chain: the chat's message, the worker, the review.
    void writeDocument(const QByteArray& bytes = {}) const
    {
        QDir().mkpath(snapshot + QStringLiteral("/pipeline"));
        QFile file(snapshot + QStringLiteral("/pipeline/pipeline.json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Empty bytes stand for the default chain, so an empty document cannot be written this
        // way. Whatever was in the file is replaced.
        file.write(bytes.isEmpty() ? QByteArray(R"({"schema":"orvane.pipeline/1","id":"fast","name":"Fast lane",
            "nodes":[{"id":"start","module":"orvane/trigger.chat@1","title":"Your message"},
                     {"id":"worker","module":"orvane/agent.claude@1","title":"Claude works"},
                     {"id":"review","module":"orvane/gate.review@1","title":"Codex reviews"}],
            "edges":[{"from":"start.out","to":"worker.in"},{"from":"worker.out","to":"review.in"}]})")
                                   : bytes);
    }

    // One event line of this chat's message (or another's).
    [[nodiscard]] QByteArray event(QJsonObject fields, std::optional<QString> messageID = {}) const
    {
        // Replaces a "message_id" already among the fields; another message's id has to come
        // through the second parameter.
        fields.insert(QStringLiteral("message_id"), messageID.value_or(messageText()));
        // Compact JSON has no line breaks of its own, so each event is exactly one line and
        // results can be joined with a plus.
        return QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';
    }
    // Three events one second apart: the preparation starts at ms and ends at ms + 1000, the
    // worker starts at ms + 2000. The first names the snapshot folder that holds the document.
    [[nodiscard]] QByteArray started(double ms = 1.7e12) const
    {
        return event({{QStringLiteral("stage"), QStringLiteral("pipeline")}, {QStringLiteral("state"), QStringLiteral("running")},
                      {QStringLiteral("pipeline"), QStringLiteral("fast")}, {QStringLiteral("snapshot"), snapshot},
                      {QStringLiteral("ms"), ms}})
               + event({{QStringLiteral("stage"), QStringLiteral("pipeline")}, {QStringLiteral("state"), QStringLiteral("done")},
                        {QStringLiteral("ms"), ms + 1000}})
               + event({{QStringLiteral("stage"), QStringLiteral("worker")}, {QStringLiteral("node"), QStringLiteral("worker")},
                        {QStringLiteral("state"), QStringLiteral("running")}, {QStringLiteral("ms"), ms + 2000}});
    }
    // Meant to follow started(). By default it begins a minute after that one's first event, and
    // its second line gives the "round 1 of 3" of the review.
    [[nodiscard]] QByteArray reviewing(double ms = 1.7e12 + 60'000) const
    {
        return event({{QStringLiteral("stage"), QStringLiteral("gate")}, {QStringLiteral("state"), QStringLiteral("running")},
                      {QStringLiteral("ms"), ms}})
               + event({{QStringLiteral("stage"), QStringLiteral("gate.review")}, {QStringLiteral("state"), QStringLiteral("running")},
                        {QStringLiteral("round"), 1}, {QStringLiteral("max"), 3}, {QStringLiteral("ms"), ms + 1000}});
    }
    // Replaces the whole file, so a later state must be written together with the lines before it.
    // The file is closed when the function returns.
    void writeEvents(const QByteArray& lines) const
    {
        QFile file(runFolder() + QStringLiteral("/run-events.jsonl"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(lines);
    }
};

} // namespace orvane::test

namespace orvane::test {

// The stand-in pipeline tool of this folder's fixtures, installed as the engine of the test's
// home (its data home's "Orvane/engine"); removed again when it goes.
struct FakePipelineTool {
    QString root;
    FakePipelineTool()
    {
        // The usual rule for the data home: the environment variable if it is set and not empty,
        // otherwise ".local/share" in the home folder.
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        const QString data = !xdg.isEmpty() ? xdg : QDir::homePath() + QStringLiteral("/.local/share");
        root = data + QStringLiteral("/Orvane/engine");
        QDir().mkpath(root + QStringLiteral("/bin"));
        writeFile(root + QStringLiteral("/bin/verify.sh"), "#!/bin/sh\nexit 0\n");
        const QString tool = root + QStringLiteral("/bin/pipeline-tool.py");
        // QFile::copy() does not overwrite, so a tool left from an earlier run has to go first.
        QFile::remove(tool);
        QFile::copy(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/products/inspector/run/fixtures/pipeline-tool.py"),
                    tool);
    }
    ~FakePipelineTool() { orvane::test::removeTree(root); }
    // A copy would remove the same folder when destroyed, while the other object still counts on
    // it.
    FakePipelineTool(const FakePipelineTool&) = delete;
    FakePipelineTool& operator=(const FakePipelineTool&) = delete;
};

} // namespace orvane::test
