/*
 * Pure functions for both directions: split cuts the inbox's bytes into lines, validUtf8 and
 * action judge one line, and ignored and replyLine make the text that goes back.
 */
#include "testdrive/InboxLines.h"

#include "base/UserCharacters.h"
#include "model/common/Json.h"

#include <QStringDecoder>

namespace orvane {

QList<QByteArray> InboxLines::split(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\n')
            continue;
        qsizetype end = i;
        if (end > start && text.at(end - 1) == '\r')
            --end;
        // Tested after the carriage return is gone, so a bare CR LF is dropped too: "a\r\n\nb"
        // gives just "a", with "b" left unfinished.
        if (end > start)
            lines.append(text.mid(start, end - start));
        start = i + 1;
    }
    return lines;
}

bool InboxLines::validUtf8(const QByteArray& line)
{
    // Stateless makes a character cut off at the line's end an error instead of waiting for more
    // bytes. Decoding happens on the conversion to QString, so that must come before hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(line));
    return !decoder.hasError();
}

std::optional<QJsonObject> InboxLines::action(const QByteArray& line)
{
    const auto value = json::parse(line);
    if (!value || !value->isObject())
        return std::nullopt;
    const QJsonObject object = value->toObject();
    if (!object.value(QStringLiteral("do")).isString())
        return std::nullopt;
    return object;
}

QString InboxLines::ignored(const QByteArray& line)
{
    return QStringLiteral("ignored (not a JSON action): ") + UserCharacters::head(QString::fromUtf8(line), 80);
}

QByteArray InboxLines::replyLine(const QString& text, const QDateTime& now)
{
    // A time of 14:05:09 at UTC+2 is stamped 12:05:09Z.
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    return (QStringLiteral("[") + stamp + QStringLiteral("] ") + text + QLatin1Char('\n')).toUtf8();
}

} // namespace orvane
