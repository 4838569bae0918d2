/*
 * Builds the small JSON records meant for one phone and encrypts them with AES-256-GCM under that
 * phone's key. makeBox shortens and limits the live lines, toJson writes them with short keys,
 * sealedText fixes the bytes, and seal encrypts them behind a fresh nonce. The fromJson functions
 * read the same layout back and reject the whole record when one known field has the wrong type.
 * No state is shared between calls, and failure is reported as an empty optional.
 */
#include "phonelink/push/LiveSeal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

// A missing key gives nothing and leaves ok alone; a present value that is not a string, JSON null
// included, sets it to false. ok is never set back to true, so a caller can read several fields
// and check once.
std::optional<QString> sealOptionalText(const QJsonObject& object, QLatin1StringView key, bool& ok)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        ok = false;
    return value.toString();
}

// One bad line rejects the whole list. An empty array is a valid empty list, while a missing key
// is not an array and fails.
std::optional<QList<LiveSeal::Box::Line>> sealLines(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<LiveSeal::Box::Line> lines;
    for (const QJsonValue& element : value.toArray()) {
        std::optional<LiveSeal::Box::Line> line = LiveSeal::Box::Line::fromJson(element);
        if (!line)
            return std::nullopt;
        lines.append(*line);
    }
    return lines;
}

QJsonArray sealLinesJson(const QList<LiveSeal::Box::Line>& lines)
{
    QJsonArray array;
    for (const LiveSeal::Box::Line& line : lines)
        array.append(line.toJson());
    return array;
}

LiveSeal::Box::Line sealLineOf(const LiveLineDTO& line)
{
    return {LiveSeal::shorten(line.title, LiveSeal::kTitleLimit), LiveSeal::shorten(line.product, LiveSeal::kProductLimit),
            line.sinceMs, line.outcome};
}

bool sealIsHorizontalSpace(QChar c)
{
    // The line breaks are excluded by hand because isSpace counts them as space too. Trimming
    // therefore stops at a carriage return and leaves it in the text.
    return c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x0B) && c != QChar(0x0C)
        && c != QChar(0x85) && c != QChar(0x2028) && c != QChar(0x2029) && (c.isSpace() || c == QLatin1Char('\t'));
}

QString sealTrimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Both loops are bounded by the other index, so a text of nothing but spaces ends up empty.
    while (start < end && sealIsHorizontalSpace(text.at(start)))
        ++start;
    while (end > start && sealIsHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<LiveSeal::Box::Line> LiveSeal::Box::Line::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    if (!o.value(QLatin1String("t")).isString() || !o.value(QLatin1String("p")).isString())
        return std::nullopt;
    Line line{o.value(QLatin1String("t")).toString(), o.value(QLatin1String("p")).toString(), {}, {}};
    // The start time may be missing, but if present it must be a number.
    if (const QJsonValue s = o.value(QLatin1String("s")); !s.isUndefined()) {
        if (!s.isDouble())
            return std::nullopt;
        line.sinceMs = s.toInteger();
    }
    bool ok = true;
    line.outcome = sealOptionalText(o, QLatin1String("o"), ok);
    if (!ok)
        return std::nullopt;
    return line;
}

QJsonObject LiveSeal::Box::Line::toJson() const
{
    QJsonObject o{{QStringLiteral("t"), title}, {QStringLiteral("p"), product}};
    // Left out rather than written as null, which fromJson would refuse.
    if (sinceMs)
        o.insert(QStringLiteral("s"), *sinceMs);
    if (outcome)
        o.insert(QStringLiteral("o"), *outcome);
    return o;
}

std::optional<LiveSeal::Box> LiveSeal::Box::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    std::optional<QList<Line>> running = sealLines(o.value(QLatin1String("r")));
    std::optional<QList<Line>> ended = sealLines(o.value(QLatin1String("e")));
    const QJsonValue n = o.value(QLatin1String("n"));
    const QJsonValue x = o.value(QLatin1String("x"));
    // All four fields are required: a box without lines still carries empty arrays for "r" and
    // "e".
    if (!running || !ended || !n.isDouble() || !x.isBool())
        return std::nullopt;
    Box box{*running, n.toInteger(), *ended, x.toBool(), {}, {}};
    bool ok = true;
    box.productID = sealOptionalText(o, QLatin1String("pi"), ok);
    box.chatID = sealOptionalText(o, QLatin1String("ci"), ok);
    if (!ok)
        return std::nullopt;
    return box;
}

QJsonObject LiveSeal::Box::toJson() const
{
    QJsonObject o{{QStringLiteral("r"), sealLinesJson(running)},
                  {QStringLiteral("n"), count},
                  {QStringLiteral("e"), sealLinesJson(ended)},
                  {QStringLiteral("x"), over}};
    if (productID)
        o.insert(QStringLiteral("pi"), *productID);
    if (chatID)
        o.insert(QStringLiteral("ci"), *chatID);
    return o;
}

std::optional<LiveSeal::Route> LiveSeal::Route::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    bool ok = true;
    // Both ids may be missing, so an empty object is a valid route. The braces evaluate left to
    // right and share one ok flag.
    Route route{sealOptionalText(o, QLatin1String("pi"), ok), sealOptionalText(o, QLatin1String("ci"), ok)};
    if (!ok)
        return std::nullopt;
    return route;
}

QJsonObject LiveSeal::Route::toJson() const
{
    QJsonObject o;
    if (productID)
        o.insert(QStringLiteral("pi"), *productID);
    if (chatID)
        o.insert(QStringLiteral("ci"), *chatID);
    return o;
}

QByteArray LiveSeal::associatedData()
{
    // These bytes are authenticated but not encrypted or sent along. Changing them makes opening
    // fail for whoever still uses the old ones.
    return QByteArrayLiteral("orvane.seal.v1");
}

LiveSeal::Box LiveSeal::makeBox(const QList<LiveLineDTO>& running, const QList<LiveLineDTO>& ended, bool over)
{
    Box box;
    for (const LiveLineDTO& line : running.mid(0, kBoxLines))
        box.running.append(sealLineOf(line));
    // The count is of all lines passed in, not of those kept: five running lines give three in the
    // box and a count of 5.
    box.count = running.size();
    for (const LiveLineDTO& line : ended.mid(0, kBoxLines))
        box.ended.append(sealLineOf(line));
    box.over = over;
    // The first running line decides which chat the box points to, then the first ended one; with
    // neither, both ids stay absent.
    const LiveLineDTO* first = !running.isEmpty() ? &running.first() : !ended.isEmpty() ? &ended.first() : nullptr;
    if (first) {
        box.productID = first->productID;
        box.chatID = first->chatID;
    }
    return box;
}

// With a limit of 5, "abcdefg" becomes "abcd…", and "abc defg" is cut to "abc ", trimmed, and
// becomes "abc…". The limit must be at least 2, or no cut position is ever found; the callers here
// pass 40 and 24.
QString LiveSeal::shorten(const QString& text, qsizetype limit)
{
    QString flat = text;
    // This must come before trimming, which does not remove line feeds but does remove the spaces
    // they become.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat = sealTrimmed(flat);
    // User-perceived characters: a flag or an accented letter made of several code points is one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, flat);
    qsizetype count = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++count;
        // The cut is noted in passing, since only the full count tells whether the text is too
        // long.
        if (count == limit - 1)
            cut = finder.position();
    }
    if (count <= limit)
        return flat;
    return sealTrimmed(flat.left(cut)) + QChar(0x2026);
}

std::optional<QByteArray> LiveSeal::sealKey(const std::optional<QString>& base64)
{
    if (!base64)
        return std::nullopt;
    // Anything beyond ASCII cannot be base64; toLatin1 would quietly turn it into "?".
    if (std::any_of(base64->cbegin(), base64->cend(), [](QChar c) { return c.unicode() > 0x7F; }))
        return std::nullopt;
    // The abort flag makes a foreign character fail the decoding; without it Qt would skip the
    // character and could still return bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kKeyBytes)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray LiveSeal::sealedText(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted and QJsonDocument never escapes "/".
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QString> LiveSeal::sealRoute(const Route& route, const QByteArray& key)
{
    return seal(sealedText(route.toJson()), key);
}

std::optional<QString> LiveSeal::sealBox(const Box& box, const QByteArray& key)
{
    return seal(sealedText(box.toJson()), key);
}

// The result is nonce, ciphertext and tag in one buffer: 100 bytes of text give 12 + 100 + 16 =
// 128 bytes, or 172 characters of base64.
std::optional<QString> LiveSeal::seal(const QByteArray& plain, const QByteArray& key)
{
    if (key.size() != kKeyBytes)
        return std::nullopt;
    QByteArray out(kNonceBytes + plain.size() + kTagBytes, Qt::Uninitialized);
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    // GCM needs a different nonce for every message under one key; a repeat would break its
    // protection. It also makes two seals of the same text differ, so change checks have to
    // compare the plain box.
    if (RAND_bytes(bytes, int(kNonceBytes)) != 1)
        return std::nullopt;
    // The smart pointer frees the context on each of the early returns below.
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const QByteArray aad = associatedData();
    int length = 0;
    // The order matters: cipher first, then the nonce length, then key and nonce, which are read
    // using that length. The associated data goes in with a null output, before any text.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(kNonceBytes), nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), bytes) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                             int(aad.size()))
               != 1)
        return std::nullopt;
    int written = 0;
    // An empty text skips this step; the tag then covers the associated data alone.
    if (!plain.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), bytes + kNonceBytes, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
                             int(plain.size()))
               != 1)
        return std::nullopt;
    int last = 0;
    // The tag can be read only after the final step. GCM output is as long as its input, and the
    // length check confirms this before the tag is placed right behind it.
    if (EVP_EncryptFinal_ex(ctx.get(), bytes + kNonceBytes + written, &last) != 1 || written + last != plain.size()
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagBytes), bytes + kNonceBytes + plain.size()) != 1)
        return std::nullopt;
    return QString::fromLatin1(out.toBase64());
}

} // namespace orvane
