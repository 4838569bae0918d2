#include "chat/find/TailSignature.h"

#include <QStringList>

namespace orvane {
namespace {

QString stamp(const std::optional<QDateTime>& at)
{
    return at ? at->toString(Qt::ISODateWithMs) : QStringLiteral("nil");
}

} // namespace

QString TailSignature::describe(const DirectChatPhase& phase)
{
    const PeerReading& r = phase.reading;
    return QStringLiteral("%1(%2,%3,%4,%5,%6,%7)")
        .arg(static_cast<int>(phase.kind))
        .arg(stamp(r.claudeSince), stamp(r.codexSince))
        .arg(int(r.codexOut))
        .arg(int(r.claudeOut))
        .arg(stamp(phase.until), phase.error);
}

QString TailSignature::of(const std::vector<ConversationEntry>& entries, const std::optional<NowLine>& now,
                          const DirectChatPhase& phase, int queueCount)
{
    QStringList parts;
    parts << QString::number(entries.size());
    if (!entries.empty()) {
        const ConversationEntry& last = entries.back();
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(last.id.toString(QUuid::WithoutBraces).toUpper())
                     .arg(last.text.size())
                     .arg(last.blocks.size())
                     .arg(last.attachments.size());
    }
    parts << (now ? now->key : QString()) << (now ? now->object.value_or(QString()) : QString())
          << (now ? now->detail.value_or(QString()) : QString());
    parts << describe(phase) << QString::number(queueCount);
    return parts.join(u'|');
}

} // namespace orvane
