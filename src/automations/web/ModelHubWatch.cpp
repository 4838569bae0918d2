/*
 * Builds the query for an author's newest models and turns the hub's JSON answer into a
 * `WatchCheck`. `query` makes the address before the transfer; `answered` takes what came back,
 * rejects failures, other statuses and malformed lists in that order, and passes each remaining
 * model through `modelItem`. All of it works on its arguments alone, so it can run on any thread.
 */
#include "automations/web/ModelHubWatch.h"

#include "model/common/UiText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace orvane {

namespace {

QString encoded(const QString& value)
{
    // Encodes "&" and "=" too, so a value cannot add a parameter of its own: "a&b" becomes
    // "a%26b". The result is plain ASCII, which Latin-1 reads without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

std::optional<QUrl> ModelHubWatch::query(const QUrl& hub, const QString& author, const std::optional<QString>& search)
{
    QString items = QStringLiteral("author=") + encoded(author) +
                    QStringLiteral("&sort=createdAt&direction=-1&limit=50");
    if (search && !search->isEmpty())
        items += QStringLiteral("&search=") + encoded(*search);
    QUrl url = hub;
    url.setPath(QStringLiteral("/api/models"));
    url.setQuery(items, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QDateTime> ModelHubWatch::createdAt(const QString& text)
{
    // The platform reads a date without the fraction as well: the hub's dates have one, and
    // a date that lacks it is not taken.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d+(Z|[+-]\d{2}:\d{2})$)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks digits, not the calendar: month 13 passes it and is turned away below. A
    // time of 10:00 at +02:00 comes back as 08:00 UTC.
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.toUTC();
}

std::optional<WatchItem> ModelHubWatch::modelItem(const QJsonObject& model, const QUrl& hub)
{
    // "modelId" also steps in when "id" is there but is not a string.
    const QJsonValue id = model.value(u"id").isString() ? model.value(u"id") : model.value(u"modelId");
    if (!id.isString())
        return std::nullopt;
    WatchItem item;
    item.id = id.toString();
    item.title = item.id;
    if (const QJsonValue tag = model.value(u"pipeline_tag"); tag.isString())
        item.detail = tag.toString();
    // Only the host is taken from `hub`; the path is the id, so "a/b" leads to "/a/b" there.
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(hub.host());
    page.setPath(u'/' + item.id);
    item.link = page.toString(QUrl::FullyEncoded);
    if (const QJsonValue created = model.value(u"createdAt"); created.isString())
        item.at = createdAt(created.toString());
    return item;
}

WatchCheck ModelHubWatch::answered(const WebAnswer& answer, const QUrl& hub)
{
    WatchCheck check;
    // Must come before the status check, as `status` says nothing once `failure` is set.
    if (answer.failure) {
        check.error = answer.failure;
        return check;
    }
    if (answer.status != 200) {
        check.error = uiText("Hugging Face answered %@.", {QString::number(answer.status)});
        return check;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        check.error = parseError.errorString();
        return check;
    }
    const QJsonArray models = document.array();
    // `isArray` is needed besides `all_of`: for a JSON object `array()` is empty, and `all_of` is
    // true of an empty range. An empty list is a good answer with no items.
    const bool isList = document.isArray() &&
                        std::all_of(models.begin(), models.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (!isList) {
        check.error = uiText("Hugging Face sent something that is not a model list.");
        return check;
    }
    // One entry that is not an object has already refused the whole list, whereas an object
    // without a usable id is merely skipped here.
    for (const QJsonValue& model : models) {
        if (auto item = modelItem(model.toObject(), hub))
            check.items.push_back(std::move(*item));
    }
    return check;
}

} // namespace orvane
