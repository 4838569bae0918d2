#include "prose/ProseTextSink.h"

#include <QTextCursor>

namespace orvane {

namespace {

// A cut or a break never falls inside a surrogate pair or before a combining mark.
bool startsCharacter(QChar c)
{
    return !c.isLowSurrogate() && !c.isMark();
}

} // namespace

ProseTextSink::ProseTextSink(QTextCursor& cursor, QList<ProseMarker>& markers)
    : m_cursor(cursor)
    , m_markers(markers)
{
}

void ProseTextSink::endRun()
{
    m_run = 0;
    m_due = kLongRun;
}

void ProseTextSink::insert(const QString& text, const QTextCharFormat& format)
{
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype take = text.size() - at;
        if (m_continuation) {
            qsizetype room = m_continuation->room();
            if (room <= 0) {
                m_continuation->next();
                room = m_continuation->room();
            }
            take = std::clamp<qsizetype>(room, 1, take);
            while (take > 1 && at + take < text.size() && !startsCharacter(text.at(at + take)))
                --take;
            while (at + take < text.size() && !startsCharacter(text.at(at + take)))
                ++take;
        }
        insertWhole(QStringView(text).mid(at, take), format);
        at += take;
    }
}

void ProseTextSink::insertWhole(QStringView text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    const qsizetype base = m_cursor.position();
    QString out;
    out.reserve(text.size() + text.size() / kBreakRun + 1);
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() == kBreak) {
            endRun();
        } else {
            if (m_run >= m_due && startsCharacter(c)) {
                m_markers.append({ base + out.size(), 1, QString() });
                out += QChar(kBreak);
                m_due = m_run + kBreakRun;
            }
            ++m_run;
        }
        out += c;
    }
    m_cursor.insertText(out, format);
}

} // namespace orvane
