#include "agents/catalogue/SkillDocument.h"

#include "base/BoundedFile.h"

#include <QStringDecoder>
#include <QStringList>

namespace orvane {

namespace {

// Every line-end character ends a line on its own, so "\r\n" leaves an empty line between.
bool isSkillDocLineEnd(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList skillDocLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSkillDocLineEnd(text.at(i))) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

bool isSkillDocHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Spaces and tabs off both ends; line ends stay.
QString skillDocTrimmed(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isSkillDocHorizontalSpace(line.at(begin)))
        ++begin;
    while (end > begin && isSkillDocHorizontalSpace(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

bool skillDocStartsWithSpace(const QString& line)
{
    return !line.isEmpty() && line.at(0).isSpace();
}

} // namespace

std::optional<SkillDocument> SkillDocument::load(const QString& path)
{
    const auto bytes = BoundedFile::read(path, kMaxBytes);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return fromText(text);
}

SkillDocument SkillDocument::fromText(const QString& text)
{
    const FrontMatter front = frontMatter(text);
    const auto field = [&front](const char* key) -> std::optional<QString> {
        const auto it = front.fields.find(QString::fromLatin1(key));
        if (it == front.fields.end())
            return std::nullopt;
        return it->second;
    };
    SkillDocument document;
    document.name = field("name");
    document.description = field("description").value_or(firstParagraph(front.body));
    document.argumentHint = field("argument-hint").value_or(QString());
    if (const auto invocable = field("user-invocable")) {
        const QString word = invocable->toLower();
        document.userInvocable = !(word == QLatin1String("false") || word == QLatin1String("no")
                                   || word == QLatin1String("off") || word == QLatin1String("0"));
    }
    return document;
}

SkillDocument::FrontMatter SkillDocument::frontMatter(const QString& text)
{
    const QStringList lines = skillDocLines(text);
    const FrontMatter none{{}, text};
    if (skillDocTrimmed(lines.first()) != QLatin1String("---"))
        return none;
    qsizetype closing = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (skillDocTrimmed(lines.at(i)) == QLatin1String("---")) {
            closing = i;
            break;
        }
    }
    if (closing < 0)
        return none;

    FrontMatter result;
    qsizetype i = 1;
    while (i < closing) {
        const QString& line = lines.at(i);
        const QString t = skillDocTrimmed(line);
        const qsizetype colon = t.indexOf(QLatin1Char(':'));
        if (t.isEmpty() || skillDocStartsWithSpace(line) || colon < 0) {
            ++i;
            continue;
        }
        const QString key = t.left(colon).toLower();
        const QString raw = skillDocTrimmed(t.mid(colon + 1));
        ++i;
        if (raw == QLatin1String("|") || raw == QLatin1String(">")) {
            QStringList taken;
            while (i < closing && (lines.at(i).isEmpty() || skillDocStartsWithSpace(lines.at(i)))) {
                taken.append(skillDocTrimmed(lines.at(i)));
                ++i;
            }
            const QString joiner = raw == QLatin1String("|") ? QStringLiteral("\n") : QStringLiteral(" ");
            result.fields[key] = taken.join(joiner).trimmed();
        } else {
            result.fields[key] = unquoted(raw);
        }
    }
    result.body = lines.mid(closing + 1).join(QLatin1Char('\n'));
    return result;
}

QString SkillDocument::firstParagraph(const QString& body)
{
    QStringList taken;
    for (const QString& raw : skillDocLines(body)) {
        const QString line = skillDocTrimmed(raw);
        if (taken.isEmpty()) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
        } else if (line.isEmpty()) {
            break;
        }
        taken.append(line);
    }
    return taken.join(QLatin1Char(' '));
}

QString SkillDocument::unquoted(const QString& value)
{
    if (value.size() > 1) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace orvane
