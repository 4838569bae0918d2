#pragma once

#include "chat/views/entries/EntryOperations.h"

#include <QDateTime>
#include <QStringList>

namespace orvane::test {

// The model as the entry views see it: scripted answers, and every action recorded.
struct RecordedEntryOperations final : EntryOperations {
    QStringList calls;
    QStringList roots;
    bool busy = false;
    bool replaceable = true;
    QString hint = "Working on your last message";

    QStringList reportRoots(const QUuid&, const std::optional<QUuid>&) const override { return roots; }
    void openWebPreview(const QUrl& url) override { calls << "web " + url.toString(); }
    void resendChatEntry(const QUuid& entryID) override { calls << "resend " + entryID.toString(QUuid::WithoutBraces); }
    void takeBackMessage(const ConversationEntry& entry) override
    {
        calls << "takeBack " + entry.id.toString(QUuid::WithoutBraces);
    }
    bool isChatBusy(const std::optional<QUuid>&) const override { return busy; }
    bool canReplaceEntry(const QUuid&) const override { return replaceable; }
    QString composerHint(const std::optional<QUuid>&) const override { return hint; }
    QString clockText(const QDateTime& moment) const override { return moment.toString("H:mm"); }
    QString durationText(qint64 seconds) const override { return QString::number(seconds) + " s"; }
};

inline BlockActivity step(const QString& id, BlockActivity::Status status = BlockActivity::Status::Done,
                          const QString& verb = "Read %@", std::optional<QString> object = QString("file.txt"))
{
    BlockActivity a;
    a.toolCallID = id;
    a.verbKey = verb;
    a.object = std::move(object);
    a.status = status;
    return a;
}

inline ConversationBlock activityBlock(const QString& id, BlockActivity::Status status = BlockActivity::Status::Done)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Activity;
    b.activity = step(id, status);
    return b;
}

inline ConversationBlock markdownBlock(const QString& id, const QString& text)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Markdown;
    b.text = text;
    return b;
}

inline ConversationBlock consultBlock(const QString& id, BlockActivity::Status status, const QString& answer,
                                      std::optional<QString> who = std::nullopt)
{
    ConversationBlock b;
    b.id = id;
    b.kind = ConversationBlock::Kind::Consult;
    b.text = answer;
    b.activity = step(id, status, "consult", std::move(who));
    return b;
}

inline ConversationEntry message(ConversationEntry::Kind kind, const QString& text)
{
    ConversationEntry e;
    e.id = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"));
    e.productID = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
    e.chatID = QUuid::fromString(QStringLiteral("{99999999-8888-4777-8666-555555555555}"));
    e.kind = kind;
    e.text = text;
    e.at = QDateTime(QDate(2026, 3, 4), QTime(14, 5));
    return e;
}

} // namespace orvane::test
