#include "app/root/KeyWords.h"

#include <QKeySequence>
#include <QRegularExpression>

namespace orvane::app {

QString withNativeKeys(const QString& text)
{
    static const QRegularExpression keys(QStringLiteral("([⌃⌥⇧⌘]+)(\\S)"));
    QString out;
    qsizetype last = 0;
    for (auto it = keys.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        const QString mods = match.captured(1);
        Qt::KeyboardModifiers modifiers;
        if (mods.contains(QChar(0x2318)))
            modifiers |= Qt::ControlModifier;
        if (mods.contains(QChar(0x21E7)))
            modifiers |= Qt::ShiftModifier;
        if (mods.contains(QChar(0x2325)))
            modifiers |= Qt::AltModifier;
        if (mods.contains(QChar(0x2303)))
            modifiers |= Qt::MetaModifier;
        const QKeySequence key(match.captured(2).toUpper());
        if (key.isEmpty()) {
            out += match.captured(0);
        } else {
            const QKeyCombination combined(modifiers, key[0].key());
            out += QKeySequence(combined).toString(QKeySequence::NativeText);
        }
        last = match.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

} // namespace orvane::app
