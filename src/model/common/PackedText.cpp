/*
 * Holds one text in a variant, either as a QString or as its UTF-8 bytes, and answers reads, tests
 * and comparisons from whichever form is present. pack() moves the text to bytes and edit() moves
 * it back; the other methods here leave the stored form alone, so converting a packed text is paid
 * for again on the next read.
 */
#include "model/common/PackedText.h"

namespace orvane {

QString PackedText::toString() const
{
    if (const auto* utf8 = std::get_if<QByteArray>(&m_text))
        return QString::fromUtf8(*utf8);
    return std::get<QString>(m_text);
}

QByteArray PackedText::toUtf8() const
{
    if (const auto* utf8 = std::get_if<QByteArray>(&m_text))
        return *utf8;
    return std::get<QString>(m_text).toUtf8();
}

bool PackedText::isEmpty() const
{
    if (const auto* utf8 = std::get_if<QByteArray>(&m_text))
        return utf8->isEmpty();
    return std::get<QString>(m_text).isEmpty();
}

bool PackedText::isBlank() const
{
    if (const auto* utf8 = std::get_if<QByteArray>(&m_text))
        return QString::fromUtf8(*utf8).trimmed().isEmpty();
    return QStringView(std::get<QString>(m_text)).trimmed().isEmpty();
}

void PackedText::pack()
{
    const auto* wide = std::get_if<QString>(&m_text);
    // A lone surrogate would not survive UTF-8: such a text stays as it is.
    if (!wide || wide->isEmpty() || !wide->isValidUtf16())
        return;
    QByteArray utf8 = wide->toUtf8();
    // Both sizes are in bytes, two per UTF-16 unit: "hello" drops from 10 to 5 and is packed,
    // while six Cyrillic letters take 12 either way and stay a QString.
    if (utf8.size() >= wide->size() * 2)
        return;
    utf8.squeeze();
    m_text = std::move(utf8);
}

QString& PackedText::edit()
{
    // The returned reference points into the variant, so a later pack() that succeeds leaves it
    // dangling.
    if (const auto* utf8 = std::get_if<QByteArray>(&m_text))
        m_text = QString::fromUtf8(*utf8);
    return std::get<QString>(m_text);
}

bool PackedText::same(const PackedText& a, const PackedText& b)
{
    const auto* aUtf8 = std::get_if<QByteArray>(&a.m_text);
    const auto* bUtf8 = std::get_if<QByteArray>(&b.m_text);
    // Equal texts have equal UTF-8: two packed ones compare as bytes.
    if (aUtf8 && bUtf8)
        return *aUtf8 == *bUtf8;
    if (!aUtf8 && !bUtf8)
        return std::get<QString>(a.m_text) == std::get<QString>(b.m_text);
    // One side is packed and the other is not: the packed one goes first, as that overload decodes
    // its first argument.
    return aUtf8 ? same(a, QStringView(std::get<QString>(b.m_text))) : same(b, QStringView(std::get<QString>(a.m_text)));
}

bool PackedText::same(const PackedText& a, QStringView b)
{
    if (const auto* utf8 = std::get_if<QByteArray>(&a.m_text))
        return QStringView(QString::fromUtf8(*utf8)) == b;
    return QStringView(std::get<QString>(a.m_text)) == b;
}

} // namespace orvane
