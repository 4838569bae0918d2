#include "automations/web/FeedWatch.h"

#include "automations/web/FeedParser.h"
#include "model/common/UiText.h"

#include <QJsonDocument>

namespace orvane {

std::optional<FeedValidators> FeedWatch::readValidators(const QString& cursor)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(cursor.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    auto validators = FeedValidators::fromJson(document.object());
    if (!validators)
        return std::nullopt;
    return *validators;
}

HttpHeaders FeedWatch::conditionalHeaders(const std::optional<QString>& cursor)
{
    HttpHeaders headers;
    if (!cursor)
        return headers;
    const auto validators = readValidators(*cursor);
    if (!validators)
        return headers;
    if (validators->etag)
        headers.append({QByteArrayLiteral("If-None-Match"), validators->etag->toLatin1()});
    if (validators->modified)
        headers.append({QByteArrayLiteral("If-Modified-Since"), validators->modified->toLatin1()});
    return headers;
}

WatchCheck FeedWatch::answered(const WebAnswer& answer, const std::optional<QString>& cursor)
{
    WatchCheck check;
    if (answer.failure) {
        check.error = answer.failure;
        return check;
    }
    if (answer.status == 304) {
        check.cursor = cursor;
        return check;
    }
    if (answer.status < 200 || answer.status > 299) {
        check.error = uiText("The feed answered %@.", {QString::number(answer.status)});
        return check;
    }
    check.items = FeedParser::parse(answer.body);
    FeedValidators validators;
    validators.etag = answer.header("ETag");
    validators.modified = answer.header("Last-Modified");
    check.cursor = QString::fromUtf8(QJsonDocument(validators.toJson()).toJson(QJsonDocument::Compact));
    if (check.items.empty() && !answer.body.isEmpty() && !FeedParser::looksLikeFeed(answer.body))
        check.error = uiText("That address is not an RSS or Atom feed.");
    return check;
}

} // namespace orvane
