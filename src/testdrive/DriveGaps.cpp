/*
 * Streams a made-up answer into a chat and reports how steadily the main thread kept ticking
 * meanwhile. The chat is opened first; after a settling pause an unfinished entry is appended, and
 * a chain of single-shot timers grows its text until the time is up. The turn is then marked
 * finished, and the tally follows half a second later. One shared state object passes from timer
 * to timer, each bound to the drive, so the chain ends if the drive goes away.
 */
#include "testdrive/DriveGaps.h"

#include "persistence/ConversationStore.h"
#include "testdrive/DriveFields.h"
#include "testdrive/GapWatch.h"
#include "testdrive/TestDrive.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

// After the open, before the watch: the view's own later jumps to the end are done.
constexpr int kStreamSettleMs = 1500;

// The test for 6 comes first, so chunk 150, a multiple of both 6 and 25, is a list point and not a
// code block.
QString answerChunk(int n)
{
    if (n % 6 == 0)
        return QStringLiteral("\n\n- point ") + QString::number(n) + QStringLiteral(": the thread keeps up with the answer\n");
    if (n % 25 == 0)
        return QStringLiteral("\n\n```cpp\nint total = lines.sum();\n```\n\n");
    return QStringLiteral("Chunk ") + QString::number(n) + QStringLiteral(" of an answer that streams in, word by word. ");
}

// Kept alive by the timer callbacks that capture it. The store is held by plain pointer and must
// outlive the run; only the drive is checked.
struct StreamedAnswer {
    QPointer<TestDrive> drive;
    ConversationStore* conversations = nullptr;
    Clock clock;
    QUuid entryID;
    int everyMs = 50;
    qint64 durationMs = 0;
    QElapsedTimer started;
    int count = 0;
    QString text;
    GapWatch gaps;
};

// Stops the watch even when the drive is gone and no reply can be sent.
void finishAnswer(const std::shared_ptr<StreamedAnswer>& s)
{
    const GapTally tally = s->gaps.stop();
    if (!s->drive)
        return;
    s->drive->reply(QStringLiteral("gaps stream: ") + QString::number(s->count) + QStringLiteral(" chunks; ")
                    + tally.summary() + QStringLiteral("; main thread CPU ")
                    + QString::number(s->gaps.busyMs(), 'f', 0) + QStringLiteral(" ms; goal ")
                    + (tally.meetsGoal() ? QStringLiteral("met") : QStringLiteral("missed")) + tally.causes());
}

void answerStep(const std::shared_ptr<StreamedAnswer>& s)
{
    if (!s->drive) {
        s->gaps.stop();
        return;
    }
    // With "seconds" at 0 this holds on the first step, so the turn ends with no chunk written.
    if (s->started.elapsed() >= s->durationMs) {
        s->conversations->setTurnFinished(s->entryID, true, std::nullopt);
        // What the end of the turn sets off is measured too.
        QTimer::singleShot(500, s->drive, [s] { finishAnswer(s); });
        return;
    }
    ++s->count;
    s->text += answerChunk(s->count);
    ConversationBlock block;
    block.id = QStringLiteral("m");
    block.kind = ConversationBlock::Kind::Markdown;
    block.text = s->text;
    // Each update carries the whole answer so far in one block with the same id, so the text
    // handed over grows with every chunk.
    s->conversations->updateEntryContent(s->entryID, {block}, s->text, ConversationStore::Persist::Yes);
    // Armed only after the update returns, so its time adds to the interval: 8 s at 50 ms gives at
    // most about 160 chunks.
    QTimer::singleShot(s->everyMs, s->drive, [s] { answerStep(s); });
}

void streamInto(TestDrive& drive, DriveGaps::Chats& chats, const QJsonObject& action)
{
    const std::optional<QString> title = drive::text(action, "title");
    std::optional<Chat> found;
    for (const Chat& chat : chats.conversations.chats()) {
        if (title && chat.title.contains(*title, Qt::CaseInsensitive)) {
            found = chat;
            break;
        }
    }
    if (!found) {
        drive.reply(QStringLiteral("gaps stream: no chat titled like that"));
        return;
    }
    chats.open(found->id);
    auto s = std::make_shared<StreamedAnswer>();
    s->drive = &drive;
    s->conversations = &chats.conversations;
    s->clock = chats.clock;
    s->everyMs = int(std::clamp(drive::number(action, "every").value_or(50), 1.0, 10000.0));
    // Limited in seconds before scaling: 0.5 becomes 500 ms, and anything above an hour 3600000
    // ms.
    s->durationMs = qint64(std::clamp(drive::number(action, "seconds").value_or(8), 0.0, 3600.0) * 1000);
    const QUuid chatID = found->id;
    const QUuid productID = found->productID;
    QTimer::singleShot(kStreamSettleMs, &drive, [s, chatID, productID] {
        if (!s->drive)
            return;
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = productID;
        entry.chatID = chatID;
        entry.kind = ConversationEntry::Kind::Foreman;
        entry.at = timeNow(s->clock);
        entry.tone = ConversationEntry::Tone::Neutral;
        // As an agent's feed writes a turn still running.
        entry.turnFinished = false;
        s->entryID = entry.id;
        // The watch starts before the append, so the cost of adding the entry is measured too.
        s->gaps.start();
        s->started.start();
        s->conversations->append(entry);
        QTimer::singleShot(0, s->drive, [s] { answerStep(s); });
    });
}

} // namespace

void DriveGaps::probe(TestDrive& drive, Chats chats, const QJsonObject& action)
{
    const QString what = drive::text(action, "while").value_or(QString());
    if (what == QStringLiteral("stream"))
        streamInto(drive, chats, action);
    else
        drive.reply(QStringLiteral("gaps: while stream"));
}

} // namespace orvane
