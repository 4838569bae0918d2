#include "agents/workers/WorkerTrail.h"

#include "agents/AgentEvent.h"
#include "agents/NDJSONFramer.h"
#include "agents/WorkerActivity.h"
#include "base/BoundedFile.h"
#include "model/work/BacklogTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <deque>

namespace orvane {

namespace {

// The folders a task's worker may have run in, in the order they are tried.
QStringList trailFolders(const BacklogTask& task)
{
    QStringList folders;
    const auto add = [&](const std::optional<QString>& folder) {
        if (folder && !folder->isEmpty())
            folders.append(*folder);
    };
    add(task.worktree);
    for (const QString& retired : task.retiredWorktrees)
        add(retired);
    add(task.projectPath);
    return folders;
}

QString canonicalFileOf(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// What is known of the tool calls of one transcript while it is read.
struct TrailFold {
    QHash<QString, BlockActivity> activities;
    std::deque<QString> order; // tool call ids, first seen first; at most kMaxBlocks
    QStringList said;
    int seen = 0;

    void handle(const QString& line, const std::optional<QDateTime>& since)
    {
        if (since) {
            if (const auto at = WorkerTrail::timestamp(line); at && *at < *since)
                return;
        }
        for (const AgentEvent& event : AgentEvent::parse(line)) {
            if (const auto* text = event.as<AgentEvent::AssistantText>()) {
                const QString trimmed = text->text.trimmed();
                if (!trimmed.isEmpty())
                    said.append(trimmed);
            } else if (const auto* use = event.as<AgentEvent::ToolUse>()) {
                if (!activities.contains(use->id)) {
                    order.push_back(use->id);
                    ++seen;
                    if (order.size() > std::size_t(WorkerTrail::kMaxBlocks)) {
                        activities.remove(order.front());
                        order.pop_front();
                    }
                    BlockActivity fresh;
                    fresh.toolCallID = use->id;
                    fresh.status = BlockActivity::Status::Running;
                    activities.insert(use->id, fresh);
                }
                // The same call written again keeps its place, status and detail.
                BlockActivity& activity = activities[use->id];
                activity.verbKey = use->verbKey;
                activity.object = use->object;
            } else if (const auto* result = event.as<AgentEvent::ToolResult>()) {
                const auto it = activities.find(result->id);
                if (it == activities.end())
                    continue;
                it->status = result->isError ? BlockActivity::Status::Failed : BlockActivity::Status::Done;
                it->detail = result->detail;
            }
        }
    }
};

} // namespace

std::optional<QDateTime> WorkerTrail::timestamp(const QString& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue stamp = document.object().value(QLatin1String("timestamp"));
    if (!stamp.isString())
        return std::nullopt;
    QDateTime at = QDateTime::fromString(stamp.toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(stamp.toString(), Qt::ISODate);
    if (!at.isValid())
        return std::nullopt;
    return at.toUTC();
}

std::vector<WorkerTrail::TranscriptFile> WorkerTrail::transcripts(const QString& folder)
{
    std::vector<TranscriptFile> out;
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!name.endsWith(QLatin1String(".jsonl")))
            continue;
        const QFileInfo info(dir.filePath(name));
        const QDateTime modified = info.lastModified();
        if (modified.isValid())
            out.push_back({info.filePath(), modified.toUTC()});
    }
    return out;
}

WorkerTrail::Pick WorkerTrail::pick(const BacklogTask& task)
{
    const QStringList folders = trailFolders(task);
    if (folders.isEmpty())
        return {};
    if (task.boundSessionID && !task.boundSessionID->isEmpty()) {
        // The session id comes from the engine: only a plain file name is looked for.
        const QString file = *task.boundSessionID + QStringLiteral(".jsonl");
        if (!file.contains(QLatin1Char('/')) && !task.boundSessionID->startsWith(QLatin1Char('.'))) {
            for (const QString& folder : folders) {
                const QString path = WorkerActivity::transcriptFolder(folder) + QLatin1Char('/') + file;
                if (QFileInfo(path).isFile())
                    return {Pick::Kind::One, path};
            }
        }
    }
    if (!task.dispatchedAt)
        return {};
    std::vector<QString> candidates;
    for (const QString& folder : folders) {
        for (const TranscriptFile& file : transcripts(WorkerActivity::transcriptFolder(folder))) {
            if (file.modified >= *task.dispatchedAt)
                candidates.push_back(file.path);
        }
    }
    QSet<QString> distinct;
    for (const QString& candidate : candidates)
        distinct.insert(canonicalFileOf(candidate));
    if (distinct.size() >= 2)
        return {Pick::Kind::Ambiguous, {}};
    if (candidates.empty())
        return {};
    return {Pick::Kind::One, candidates.front()};
}

WorkerTrail::Trail WorkerTrail::read(const QString& path, const std::optional<QDateTime>& since)
{
    Trail trail;
    trail.source = path;
    // Claude Code's own file, but never a pipe or device planted under the name: checked on
    // the open file, so one swapped in after a look is not waited on either.
    QFile file;
    if (!BoundedFile::openRegular(file, path))
        return trail;
    NDJSONFramer framer;
    TrailFold fold;
    for (;;) {
        const QByteArray chunk = file.read(kReadChunk);
        if (chunk.isEmpty())
            break;
        for (const QString& line : framer.feed(chunk))
            fold.handle(line, since);
    }
    for (const QString& line : framer.finish())
        fold.handle(line, since);
    file.close();

    for (const QString& id : fold.order) {
        BlockActivity activity = fold.activities.value(id);
        // A call with no result by the end of the transcript never finished.
        if (activity.status == BlockActivity::Status::Running)
            activity.status = BlockActivity::Status::Failed;
        ConversationBlock block;
        block.id = id;
        block.kind = ConversationBlock::Kind::Activity;
        block.activity = std::move(activity);
        trail.blocks.push_back(std::move(block));
    }
    trail.omitted = std::max(0, fold.seen - int(trail.blocks.size()));
    if (!fold.said.isEmpty())
        trail.lastSaid = fold.said.constLast();
    return trail;
}

WorkerTrail::Trail WorkerTrail::trail(const BacklogTask& task)
{
    const Pick picked = pick(task);
    if (picked.kind == Pick::Kind::One)
        return read(picked.path, task.dispatchedAt);
    Trail empty;
    empty.miss = picked.kind == Pick::Kind::Ambiguous ? Miss::Ambiguous : Miss::NoRecord;
    return empty;
}

} // namespace orvane
