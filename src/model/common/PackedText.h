#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <utility>
#include <variant>

namespace orvane {

// A text that reads as a QString but can rest as UTF-8: the prose of a long history is
// mostly ASCII, and as UTF-16 it costs twice its characters for as long as the chat is
// only stored. `pack()` turns it to UTF-8 when that is smaller and reads back exactly; any
// change makes it a QString again, so text that is being written stays cheap to extend.
class PackedText final {
public:
    PackedText() = default;
    PackedText(const QString& text) : m_text(text) {} // NOLINT: stands for a QString
    PackedText(QString&& text) : m_text(std::move(text)) {} // NOLINT: stands for a QString
    PackedText(QStringView text) : m_text(text.toString()) {} // NOLINT: stands for a QString
    PackedText(QLatin1StringView text) : m_text(QString(text)) {} // NOLINT: stands for a QString
    PackedText(const char* utf8) : m_text(QString::fromUtf8(utf8)) {} // NOLINT: as QString reads one

    PackedText& operator=(const QString& text)
    {
        m_text = text;
        return *this;
    }
    PackedText& operator=(QString&& text)
    {
        m_text = std::move(text);
        return *this;
    }

    // A packed text is converted on every read: read it once where it is used more than once.
    [[nodiscard]] QString toString() const;
    operator QString() const { return toString(); } // NOLINT: reads as a QString
    [[nodiscard]] QByteArray toUtf8() const;

    [[nodiscard]] bool isEmpty() const;
    // Empty once trimmed, as QString::trimmed() sees white space.
    [[nodiscard]] bool isBlank() const;
    [[nodiscard]] bool isPacked() const { return std::holds_alternative<QByteArray>(m_text); }
    // To UTF-8 when that is smaller and reads back as the same text; otherwise as it was.
    void pack();

    // The text as this copy's own QString, to change in place.
    QString& edit();
    PackedText& operator+=(QStringView more)
    {
        edit().append(more);
        return *this;
    }
    PackedText& operator+=(const QString& more)
    {
        edit().append(more);
        return *this;
    }

    // Hidden friends: found only when a PackedText is compared, so comparisons of other
    // texts never meet these through the implicit conversions.
    friend bool operator==(const PackedText& a, const PackedText& b) { return PackedText::same(a, b); }
    friend bool operator==(const PackedText& a, QStringView b) { return PackedText::same(a, b); }
    friend bool operator==(const PackedText& a, const QString& b) { return PackedText::same(a, QStringView(b)); }
    friend bool operator==(const PackedText& a, QLatin1StringView b) { return a.toString() == b; }
    friend bool operator==(const PackedText& a, const char* utf8) { return a.toString() == QString::fromUtf8(utf8); }

private:
    [[nodiscard]] static bool same(const PackedText& a, const PackedText& b);
    [[nodiscard]] static bool same(const PackedText& a, QStringView b);

    std::variant<QString, QByteArray> m_text;
};

} // namespace orvane
