#include "decisions/DecisionAnswers.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <algorithm>

namespace orvane {

namespace {

std::optional<QMap<QString, QString>> textMap(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, QString> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QJsonObject textObject(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

const DecisionSet::Item* itemWithID(const std::vector<DecisionSet::Item>& items, const QString& id)
{
    const auto found = std::find_if(items.begin(), items.end(), [&](const DecisionSet::Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

DecisionRefusal commentRefusal()
{
    return {DecisionRefusal::Code::Invalid, uiText("A comment is too long, or belongs to nothing in this report.")};
}

} // namespace

bool DecisionAnswers::isEmpty() const
{
    if (!choices.isEmpty() || !general.trimmed().isEmpty())
        return false;
    return std::all_of(comments.begin(), comments.end(), [](const QString& comment) { return comment.trimmed().isEmpty(); });
}

DecisionAnswers DecisionAnswers::pruned(const std::vector<DecisionSet::Item>& items) const
{
    DecisionAnswers kept;
    kept.general = general;
    for (const DecisionSet::Item& item : items) {
        if (const auto choice = choices.constFind(item.id); choice != choices.cend() && item.option(*choice))
            kept.choices.insert(item.id, *choice);
        if (const auto comment = comments.constFind(item.id); comment != comments.cend() && !comment->isEmpty())
            kept.comments.insert(item.id, *comment);
    }
    return kept;
}

std::expected<DecisionAnswers, DecisionRefusal> DecisionAnswers::validated(const std::vector<DecisionSet::Item>& items) const
{
    DecisionAnswers clean;
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        if (it.value().isEmpty())
            continue;
        const DecisionSet::Item* item = itemWithID(items, it.key());
        if (!item || !item->option(it.value()))
            return std::unexpected(DecisionRefusal{DecisionRefusal::Code::Invalid,
                                                   uiText("An answer names a choice this report does not offer.")});
        clean.choices.insert(it.key(), it.value());
    }
    for (auto it = comments.begin(); it != comments.end(); ++it) {
        const QString comment = it.value().trimmed();
        if (comment.isEmpty())
            continue;
        if (!itemWithID(items, it.key()) || UserCharacters::exceeds(comment, kMaxComment))
            return std::unexpected(commentRefusal());
        clean.comments.insert(it.key(), comment);
    }
    clean.general = general.trimmed();
    if (UserCharacters::exceeds(clean.general, kMaxGeneral))
        return std::unexpected(commentRefusal());
    return clean;
}

QJsonObject DecisionAnswers::toJson() const
{
    return {{QStringLiteral("choices"), textObject(choices)},
            {QStringLiteral("comments"), textObject(comments)},
            {QStringLiteral("general"), general}};
}

std::optional<DecisionAnswers> DecisionAnswers::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    auto choices = textMap(object.value(QLatin1String("choices")));
    auto comments = textMap(object.value(QLatin1String("comments")));
    const QJsonValue general = object.value(QLatin1String("general"));
    if (!choices || !comments || !general.isString())
        return std::nullopt;
    return DecisionAnswers{std::move(*choices), std::move(*comments), general.toString()};
}

} // namespace orvane
