#include "automations/web/WebPageWatch.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <QCryptographicHash>
#include <QUrl>

namespace orvane {

namespace {

constexpr qsizetype kTitleLength = 120;
constexpr qsizetype kDetailLength = 4000;

// Takes out every "<name ... </name>" block, each time the first opening anywhere in the text
// and the first closing after it, until an opening has no closing (it stays, with all after
// it). The text is read once: `out` never holds a whole opening, so the next one either
// straddles the end of `out` (a block was cut out under it) or lies in what is still unread.
QString withoutBlocks(const QString& text, QStringView name)
{
    const QString open = u'<' + name.toString();
    const QString close = QStringLiteral("</") + name.toString() + u'>';
    QString out;
    qsizetype in = 0;
    for (;;) {
        const QStringView rest = QStringView(text).mid(in);
        // The earliest straddling opening: the longest tail of `out` that starts it.
        qsizetype straddle = -1;
        for (qsizetype k = std::min(open.size() - 1, out.size()); k >= 1 && straddle < 0; --k) {
            if (QStringView(out).right(k).compare(QStringView(open).left(k), Qt::CaseInsensitive) == 0 &&
                rest.startsWith(QStringView(open).mid(k), Qt::CaseInsensitive))
                straddle = k;
        }
        qsizetype openAt = -1;
        qsizetype openEnd = 0;
        if (straddle > 0) {
            openEnd = in + open.size() - straddle;
        } else {
            openAt = text.indexOf(open, in, Qt::CaseInsensitive);
            if (openAt < 0)
                break;
            openEnd = openAt + open.size();
        }
        const qsizetype closeAt = text.indexOf(close, openEnd, Qt::CaseInsensitive);
        if (closeAt < 0)
            break;
        if (straddle > 0)
            out.chop(straddle);
        else
            out += QStringView(text).mid(in, openAt - in);
        in = closeAt + close.size();
    }
    out += QStringView(text).mid(in);
    return out;
}

} // namespace

QString WebPageWatch::pageText(const QString& html)
{
    QString text = html;
    for (const QStringView name : {u"script", u"style", u"noscript", u"svg"})
        text = withoutBlocks(text, name);
    QString flat;
    flat.reserve(text.size());
    bool inTag = false;
    for (const QChar c : std::as_const(text)) {
        if (c == u'<') {
            flat += u' ';
            inTag = true;
        } else if (c == u'>') {
            inTag = false;
        } else if (!inTag) {
            flat += c;
        }
    }
    return flat.simplified();
}

std::optional<QString> WebPageWatch::pageTitle(const QString& html)
{
    const qsizetype start = html.indexOf(u"<title", 0, Qt::CaseInsensitive);
    if (start < 0)
        return std::nullopt;
    const qsizetype open = html.indexOf(u'>', start);
    if (open < 0)
        return std::nullopt;
    const qsizetype end = html.indexOf(u"</title>", open, Qt::CaseInsensitive);
    if (end < 0)
        return std::nullopt;
    const QString title = html.mid(open + 1, end - open - 1).trimmed();
    if (title.isEmpty())
        return std::nullopt;
    return UserCharacters::head(title, kTitleLength);
}

QString WebPageWatch::pageName(const QString& html, const QString& address)
{
    if (auto title = pageTitle(html))
        return *title;
    const QString host = QUrl(address).host(QUrl::FullyEncoded);
    return host.isEmpty() ? address : host;
}

QString WebPageWatch::hexDigest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

WatchCheck WebPageWatch::answered(const WebAnswer& answer, const QString& address,
                                  const std::optional<QString>& cursor, const QDateTime& now)
{
    WatchCheck check;
    if (answer.failure) {
        check.error = answer.failure;
        return check;
    }
    if (answer.status < 200 || answer.status > 299) {
        check.error = uiText("The page answered %@.", {QString::number(answer.status)});
        return check;
    }
    const QString html = QString::fromUtf8(answer.body);
    const QString text = pageText(html);
    const QString digest = hexDigest(text);
    check.cursor = digest;
    if (cursor && !cursor->isEmpty() && *cursor != digest) {
        WatchItem item;
        item.id = QStringLiteral("page:") + digest;
        item.title = uiText("Changed: %@", {pageName(html, address)});
        item.detail = UserCharacters::head(text, kDetailLength);
        item.link = address;
        item.at = now;
        check.items.push_back(std::move(item));
    }
    return check;
}

} // namespace orvane
