#include "persistence/CaptureStore.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/JSONFile.h"

#include <QFileInfo>
#include <QJsonArray>

namespace orvane {

CaptureStore::CaptureStore(const QString& path, QObject* parent)
    : CaptureStore(path, CoalescedWrites::shared(), parent)
{
}

CaptureStore::CaptureStore(const QString& path, CoalescedWrites& writer, QObject* parent)
    : QObject(parent)
{
    load(writer, path);
}

void CaptureStore::load(CoalescedWrites& writer, const QString& path)
{
    // Never written, so an unreadable file needs no setting aside: it is left in place
    // and simply shows nothing.
    writer.flush(path);
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    const std::optional<QByteArray> bytes = storefile::readUnwrittenFile(path);
    if (!bytes)
        return;
    const auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->isArray()) {
        qCWarning(lcLifecycle, "%s is not a list of captured notes; it is left as it is", name.constData());
        return;
    }
    const QJsonArray array = parsed->toArray();
    m_items.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto item = CaptureItem::fromJson(array.at(i));
        if (item) {
            m_items.push_back(std::move(*item));
            continue;
        }
        ++m_unreadable;
        qCWarning(lcLifecycle, "%s: note %lld cannot be read (%s)", name.constData(), static_cast<long long>(i),
                  qUtf8Printable(item.error().text()));
    }
}

std::optional<Attachment> CaptureStore::importAttachment(const QString& source)
{
    return BacklogStore::importAttachment(source);
}

} // namespace orvane
