#include "model/common/Json.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>

#include <cctype>
#include <cmath>
#include <limits>

namespace orvane::json {

namespace {

void appendEscape(QByteArray& out, char16_t unit)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(unit));
    out.append(buffer);
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
    }
    out.append(char(0x80 | (c & 0x3F)));
}

// Walks UTF-16 code units rather than UTF-8 bytes: a lone surrogate (an emoji a tool cut in
// half) has no UTF-8 form and goes out as its escape, so the text read is the text written.
void writeString(QByteArray& out, const QString& text, EscapeSlashes slashes)
{
    out.append('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
        case u'"': out.append("\\\""); continue;
        case u'\\': out.append("\\\\"); continue;
        case u'\b': out.append("\\b"); continue;
        case u'\f': out.append("\\f"); continue;
        case u'\n': out.append("\\n"); continue;
        case u'\r': out.append("\\r"); continue;
        case u'\t': out.append("\\t"); continue;
        case u'/': out.append(slashes == EscapeSlashes::Yes ? "\\/" : "/"); continue;
        default: break;
        }
        if (unit < 0x20) {
            appendEscape(out, unit);
        } else if (unit < 0x80) {
            out.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendEscape(out, unit);
        } else {
            appendUtf8(out, unit);
        }
    }
    out.append('"');
}

// Whether `token` is one number of JSON's grammar, whole: Qt's reader also takes ".5", "1."
// and "1.e5", and the digits kept below may only be cut from a number of that grammar.
bool isJsonNumber(QByteArrayView token)
{
    const qsizetype size = token.size();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < size && token.at(i) >= '0' && token.at(i) <= '9')
            ++i;
        return i > from;
    };
    if (i < size && token.at(i) == '-')
        ++i;
    if (i < size && token.at(i) == '0')
        ++i;
    else if (i >= size || token.at(i) < '1' || token.at(i) > '9' || !digits())
        return false;
    if (i < size && token.at(i) == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < size && (token.at(i) == 'e' || token.at(i) == 'E')) {
        ++i;
        if (i < size && (token.at(i) == '+' || token.at(i) == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == size;
}

// A whole number past 2^53 in floating form ("1.234567890123456789e+18", as the pipeline
// documents write one) would be read into a double and lose digits: within 64 bits it is
// read as the integer it names. The text with such numbers as plain digits; none without; an
// error for a number outside JSON's grammar.
std::expected<std::optional<QByteArray>, QString> wholeNumbersAsIntegers(const QByteArray& text)
{
    constexpr quint64 kDoubleExact = 9'007'199'254'740'992ULL; // 2^53
    std::optional<QByteArray> out;
    qsizetype copied = 0;
    bool inString = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        // Outside strings a number starts here, and runs to the next character no number has.
        if (c != '-' && c != '.' && (c < '0' || c > '9'))
            continue;
        const qsizetype start = i;
        qsizetype end = i;
        while (end < size && (std::isdigit(static_cast<unsigned char>(text.at(end))) || text.at(end) == '-' || text.at(end) == '+'
                              || text.at(end) == '.' || text.at(end) == 'e' || text.at(end) == 'E'))
            ++end;
        i = end - 1;
        const QByteArrayView token(text.constData() + start, end - start);
        if (!isJsonNumber(token))
            return std::unexpected(QStringLiteral("not a number: %1")
                                       .arg(QString::fromLatin1(token.first(std::min<qsizetype>(token.size(), 40)))));
        const qsizetype e = std::max(token.indexOf('e'), token.indexOf('E'));
        const qsizetype dot = token.indexOf('.');
        if (e < 0 && dot < 0)
            continue; // Qt reads plain digits exactly
        const bool negative = token.startsWith('-');
        const QByteArrayView mantissa = token.sliced(negative ? 1 : 0, (e < 0 ? token.size() : e) - (negative ? 1 : 0));
        const QByteArrayView integral = dot < 0 ? mantissa : mantissa.first(dot - (negative ? 1 : 0));
        const QByteArrayView fraction = dot < 0 ? QByteArrayView() : mantissa.sliced(integral.size() + 1);
        bool ok = true;
        const qint64 power = e < 0 ? 0 : token.sliced(e + 1).toLongLong(&ok);
        if (!ok || power < -400 || power > 400)
            continue;
        QByteArray digits = integral.toByteArray() + fraction.toByteArray();
        qint64 scale = power - fraction.size();
        for (; scale < 0 && digits.endsWith('0'); ++scale)
            digits.chop(1);
        if (scale < 0)
            continue; // not whole
        while (digits.size() > 1 && digits.startsWith('0'))
            digits.remove(0, 1);
        if (digits.size() + scale > 19)
            continue;
        digits.append(QByteArray(scale, '0'));
        const quint64 magnitude = digits.toULongLong(&ok);
        const quint64 most = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
        if (!ok || magnitude <= kDoubleExact || magnitude > most)
            continue;
        if (!out) {
            out.emplace();
            out->reserve(size);
        }
        out->append(text.constData() + copied, start - copied);
        if (negative)
            out->append('-');
        out->append(digits);
        copied = end;
    }
    if (out)
        out->append(text.constData() + copied, size - copied);
    return out;
}

bool writeNumber(QByteArray& out, const QJsonValue& value, Numbers numbers)
{
    const QCborValue cbor = QCborValue::fromJsonValue(value);
    // The conversion takes every whole double within 64 bits for an integer, so in the
    // doubles' form only the magnitude decides.
    constexpr qint64 kWholeBelow = 1'000'000'000'000'000LL;
    if (cbor.isInteger()
        && (numbers == Numbers::Exact || (cbor.toInteger() > -kWholeBelow && cbor.toInteger() < kWholeBelow))) {
        out.append(QByteArray::number(cbor.toInteger()));
        return true;
    }
    if (cbor.isInteger()) {
        // In floating form from the integer's own digits, not through a double: past 2^53 a
        // double has lost some of them. Below that it is the double's shortest form too.
        const qint64 whole = cbor.toInteger();
        const quint64 magnitude = whole < 0 ? 0 - quint64(whole) : quint64(whole);
        QByteArray digits = QByteArray::number(magnitude);
        const qsizetype exponent = digits.size() - 1;
        while (digits.size() > 1 && digits.endsWith('0'))
            digits.chop(1);
        if (whole < 0)
            out.append('-');
        out.append(digits.front());
        if (digits.size() > 1)
            out.append('.').append(digits.mid(1));
        out.append("e+").append(QByteArray::number(exponent));
        return true;
    }
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return false;
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        out.append(QByteArray::number(static_cast<qint64>(d)));
        return true;
    }
    // A whole number this large in the shortest general form may come out as plain digits,
    // which read back as an integer: the exponent form keeps it a floating-point number.
    const bool wholeAndLarge = numbers == Numbers::Doubles && d == std::trunc(d);
    out.append(QByteArray::number(d, wholeAndLarge ? 'e' : 'g', QLocale::FloatingPointShortest));
    return true;
}

void indent(QByteArray& out, int depth)
{
    out.append('\n');
    out.append(QByteArray(depth * 2, ' '));
}

bool writeValue(QByteArray& out, const QJsonValue& value, const WriteOptions& options, int depth, QString& error)
{
    const bool pretty = options.layout == Layout::Indented;
    switch (value.type()) {
    case QJsonValue::Null:
        out.append("null");
        return true;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return true;
    case QJsonValue::Double:
        if (!writeNumber(out, value, options.numbers)) {
            error = QStringLiteral("a number is not finite");
            return false;
        }
        return true;
    case QJsonValue::String:
        writeString(out, value.toString(), options.escapeSlashes);
        return true;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out.append("[]");
            return true;
        }
        out.append('[');
        bool first = true;
        for (const QJsonValue& element : array) {
            if (!first)
                out.append(',');
            first = false;
            if (pretty)
                indent(out, depth + 1);
            if (!writeValue(out, element, options, depth + 1, error))
                return false;
        }
        if (pretty)
            indent(out, depth);
        out.append(']');
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out.append("{}");
            return true;
        }
        out.append('{');
        bool first = true;
        // QJsonObject iterates in sorted key order.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!first)
                out.append(',');
            first = false;
            if (pretty)
                indent(out, depth + 1);
            writeString(out, it.key(), options.escapeSlashes);
            out.append(pretty ? " : " : ":");
            if (!writeValue(out, it.value(), options, depth + 1, error))
                return false;
        }
        if (pretty)
            indent(out, depth);
        out.append('}');
        return true;
    }
    case QJsonValue::Undefined:
        error = QStringLiteral("an undefined value cannot be written");
        return false;
    }
    return false;
}

} // namespace

std::expected<QByteArray, QString> write(const QJsonValue& value, WriteOptions options)
{
    QByteArray out;
    QString error;
    if (!writeValue(out, value, options, 0, error))
        return std::unexpected(error);
    return out;
}

std::optional<QJsonValue> parseLastLine(const QString& output)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]+"));
    const QStringList lines = output.trimmed().split(lineBreaks, Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    auto value = parse(lines.last().toUtf8());
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

std::optional<QJsonObject> parseObject(const QByteArray& text)
{
    if (!wholeNumbersAsIntegers(text))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonArray> objectList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

std::expected<QJsonValue, QString> parse(const QByteArray& text)
{
    // Qt's document reader takes only objects and arrays; a one-element array carries the rest.
    const auto numbers = wholeNumbersAsIntegers(text);
    if (!numbers)
        return std::unexpected(numbers.error());
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(numbers->value_or(text)).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(error.errorString());
    const QJsonArray array = document.array();
    if (array.size() != 1)
        return std::unexpected(QStringLiteral("expected exactly one JSON value"));
    return array.first();
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QString dateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(
        "\\A(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(Z|([+-])(\\d{2}):(\\d{2}))\\z"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (m.captured(7) != QLatin1String("Z")) {
        const int hours = m.captured(9).toInt();
        const int minutes = m.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (m.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    QDateTime result(day, time, Qt::UTC);
    return result.addSecs(-offset);
}

QDateTime wholeSeconds(const QDateTime& date)
{
    const qint64 ms = date.toMSecsSinceEpoch();
    // Truncate towards the past, so dates before 1970 lose their fraction the same way.
    const qint64 secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

namespace {
constexpr qint64 kReferenceEpochOffset = 978307200; // 2001-01-01T00:00:00Z in Unix seconds
// Roughly the years 0001 to 9999: beyond that a date means nothing to anyone.
constexpr double kMaxEpochSeconds = 253402300799.0;
constexpr double kMinEpochSeconds = -62135596800.0;
} // namespace

std::optional<QDateTime> dateFromEpochSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds > kMaxEpochSeconds || seconds < kMinEpochSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), Qt::UTC);
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    return dateFromEpochSeconds(seconds + kReferenceEpochOffset)
        .value_or(QDateTime::fromSecsSinceEpoch(kReferenceEpochOffset, Qt::UTC));
}

double referenceSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - static_cast<double>(kReferenceEpochOffset);
}

std::optional<double> Codec<double>::decode(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<qint64> Codec<qint64>::decode(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const QCborValue cbor = QCborValue::fromJsonValue(v);
    if (cbor.isInteger())
        return cbor.toInteger();
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d))
        return std::nullopt;
    if (d < -9.2e18 || d > 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<int> Codec<int>::decode(const QJsonValue& v)
{
    const auto wide = Codec<qint64>::decode(v);
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*wide);
}

QJsonObject Unread::restore(QJsonObject written) const
{
    for (const auto& [key, value] : values) {
        if (written.value(key) == value.fallback)
            written.insert(key, value.raw);
    }
    for (const auto& [key, kept] : elements) {
        const QJsonValue list = written.value(key);
        if (list.isArray())
            written.insert(key, withKeptElements(list.toArray(), kept));
    }
    for (auto it = unknown.begin(); it != unknown.end(); ++it) {
        if (!written.contains(it.key()))
            written.insert(it.key(), it.value());
    }
    return written;
}

} // namespace orvane::json
