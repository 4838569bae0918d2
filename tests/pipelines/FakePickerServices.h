#pragma once

#include "pipelines/picker/PipelinePickerServices.h"

#include <QPointer>
#include <QStringList>

#include <vector>

namespace orvane::test {

// The picker's services as a test sets them: a library, the pipeline each chat runs and the
// one new chats get; choices, reloads and routes are recorded, and a reload answers only
// when the test says so.
class FakePickerServices final : public PipelinePickerServices {
public:
    QList<PipelineSummary> library;
    QHash<QUuid, QString> chatPipelines;
    QString newChats = QStringLiteral("plain");

    struct Choice {
        QString id;
        std::optional<QUuid> chat;
        bool operator==(const Choice&) const = default;
    };
    std::vector<Choice> choices;
    QStringList routes;
    int reloads = 0;

    bool editor = true;

    QList<PipelineSummary> pipelineLibrary() const override { return library; }
    bool canOpenPipeline() const override { return editor; }
    QString pipelineIDForChat(const std::optional<QUuid>& chatID) const override
    {
        return chatID && chatPipelines.contains(*chatID) ? chatPipelines.value(*chatID) : newChats;
    }
    void setChatPipeline(const QString& pipelineID, const std::optional<QUuid>& chatID) override
    {
        choices.push_back({pipelineID, chatID});
        if (chatID)
            chatPipelines.insert(*chatID, pipelineID);
        newChats = pipelineID;
        emit changed();
    }
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        ++reloads;
        m_asker = context;
        m_done = std::move(done);
    }
    void openPipeline(const QString& pipelineID) override { routes << QStringLiteral("pipeline:") + pipelineID; }
    void openLibrary() override { routes << QStringLiteral("pipelines"); }

    // The reload comes back with `rows`.
    void answerReload(QList<PipelineSummary> rows)
    {
        library = std::move(rows);
        emit changed();
        if (m_asker && m_done)
            m_done();
    }

private:
    QPointer<QObject> m_asker;
    std::function<void()> m_done;
};

inline PipelineSummary pickerRow(const QString& id, const QString& kind, const QString& name)
{
    PipelineSummary row;
    row.id = id;
    row.kind = kind;
    row.name = name;
    return row;
}

} // namespace orvane::test
