#include "core/ToastMessage.h"

#include <algorithm>

namespace orvane {

QString kindName(ToastMessage::Kind kind)
{
    switch (kind) {
    case ToastMessage::Kind::Success:
        return QStringLiteral("success");
    case ToastMessage::Kind::Error:
        return QStringLiteral("error");
    case ToastMessage::Kind::Info:
        break;
    }
    return QStringLiteral("info");
}

QString ToastMessage::mergeKey() const
{
    if (key)
        return *key;
    return kindName(kind) + QLatin1Char('|') + title.value_or(QString()) + QLatin1Char('|') + text;
}

QList<ToastMessage> ToastMessage::merged(QList<ToastMessage> list, ToastMessage toast)
{
    const QString wanted = toast.mergeKey();
    const auto predecessor = std::find_if(list.begin(), list.end(),
                                          [&wanted](const ToastMessage& t) { return t.mergeKey() == wanted; });
    if (predecessor != list.end()) {
        toast.id = predecessor->id;
        const bool sameWords = predecessor->kind == toast.kind && predecessor->text == toast.text
            && predecessor->title == toast.title;
        toast.count = sameWords ? predecessor->count + 1 : 1;
        list.erase(predecessor);
    }
    list.append(std::move(toast));
    while (list.size() > kLimit) {
        const auto victim = std::find_if(list.begin(), list.end(),
                                         [](const ToastMessage& t) { return t.kind != Kind::Error; });
        list.erase(victim != list.end() ? victim : list.begin());
    }
    return list;
}

bool ToastMessage::operator==(const ToastMessage& other) const
{
    if (id != other.id || title != other.title || text != other.text || kind != other.kind || detail != other.detail
        || count != other.count || inProgress != other.inProgress || actions.size() != other.actions.size())
        return false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions.at(i).id != other.actions.at(i).id)
            return false;
    }
    return true;
}

} // namespace orvane
