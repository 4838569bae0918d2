/*
 * Turns a conversation's blocks into display groups and words the steps inside them. groups
 * collects consecutive activity blocks and folds a run of three or more into one trace, while
 * other blocks, and shorter runs, become single groups in their original order. TraceSummary::of
 * then describes a list of steps as a whole, with countedText for its counts, and StepPhrase::of
 * describes one step.
 */
#include "chat/views/entries/BlockGroups.h"

#include "model/chat/ActivitySummary.h"
#include "model/common/TextFormat.h"

#include <QCoreApplication>
#include <QSet>

#include <limits>

namespace orvane {

namespace BlockGroups {

namespace {

struct Pending {
    BlockActivity step;
    qsizetype index = 0;
};

// Keeps group ids unique within one groups call. A second "a" at index 4 becomes "a@4", and if
// that is taken too, "a@4'".
class Ids {
public:
    QString take(const QString& wanted, qsizetype index)
    {
        QString id = wanted;
        // "trace-" alone means the first step had no tool call id.
        if (id.isEmpty() || id == u"trace-" || m_used.contains(id))
            id = wanted + u'@' + QString::number(index);
        while (m_used.contains(id))
            id += u'\'';
        m_used.insert(id);
        return id;
    }

private:
    QSet<QString> m_used;
};

} // namespace

std::vector<BlockGroup> groups(const std::vector<ConversationBlock>& filtered)
{
    std::vector<BlockGroup> out;
    std::vector<Pending> pending;
    Ids ids;
    auto flush = [&] {
        if (pending.size() >= 3) {
            BlockGroup trace;
            trace.kind = BlockGroup::Kind::Trace;
            // The id comes from the first step, so a trace keeps it while more steps join its end.
            trace.id = ids.take(QStringLiteral("trace-") + pending.front().step.toolCallID, pending.front().index);
            for (const Pending& p : pending)
                trace.steps.push_back(p.step);
            out.push_back(std::move(trace));
        } else {
            for (const Pending& p : pending) {
                BlockGroup single;
                single.id = ids.take(p.step.toolCallID, p.index);
                single.block.id = single.id;
                single.block.kind = ConversationBlock::Kind::Activity;
                single.block.activity = p.step;
                out.push_back(std::move(single));
            }
        }
        pending.clear();
    };
    for (qsizetype i = 0; i < qsizetype(filtered.size()); ++i) {
        const ConversationBlock& block = filtered[size_t(i)];
        // An activity block without its activity data is treated like any other block and so ends
        // the run.
        if (block.kind == ConversationBlock::Kind::Activity && block.activity) {
            pending.push_back({*block.activity, i});
            continue;
        }
        // The waiting steps must go out before this block, or it would overtake them.
        flush();
        BlockGroup single;
        single.id = ids.take(block.id, i);
        single.block = block;
        single.block.id = single.id;
        out.push_back(std::move(single));
    }
    // Emits a run that reaches the end of the list.
    flush();
    return out;
}

bool isTrail(const std::vector<ConversationBlock>& blocks)
{
    return std::any_of(blocks.begin(), blocks.end(), [](const ConversationBlock& b) { return b.id == kTrailHead; });
}

} // namespace BlockGroups

QString countedText(const char* key, qint64 count, const QLocale& locale)
{
    QLocale numbers = locale;
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    // Only the plural form uses the clamped number, as translate takes an int; the text shows the
    // full count.
    const int n = int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, n), {numbers.toString(count)});
}

TraceSummary TraceSummary::of(const std::vector<BlockActivity>& steps, const QLocale& locale)
{
    TraceSummary s;
    // Searched from the end, so the latest running step is the one kept.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->status == BlockActivity::Status::Running) {
            s.running = *it;
            break;
        }
    }
    s.failures = int(std::count_if(steps.begin(), steps.end(),
                                   [](const BlockActivity& a) { return a.status == BlockActivity::Status::Failed; }));
    s.summary = ActivitySummary::summary(steps, locale);
    // The step held in running is left out: five steps with one running count as 4.
    if (s.summary.isEmpty())
        s.summary = countedText(QT_TRANSLATE_NOOP("orvane", "%lld steps"), qint64(steps.size()) - (s.running ? 1 : 0),
                                locale);
    if (s.failures > 0)
        s.failedText = countedText(QT_TRANSLATE_NOOP("orvane", "· %lld failed"), s.failures, locale);
    return s;
}

StepPhrase StepPhrase::of(const BlockActivity& step)
{
    const QByteArray key = step.verbKey.toUtf8();
    const QString localized = QCoreApplication::translate("orvane", key.constData());
    StepPhrase out;
    if (localized.contains(u"%@")) {
        // One pass: an object that itself holds "%@" stays as written.
        out.phrase = localized.split(QStringLiteral("%@")).join(step.object.value_or(QString()));
        return out;
    }
    out.phrase = localized;
    // Without a placeholder the phrase has no room for the object, so it is handed over separately
    // unless empty.
    if (step.object && !step.object->isEmpty())
        out.separateObject = step.object;
    return out;
}

} // namespace orvane
