#include "app/root/KeyWords.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeySequence>
#include <QRegularExpression>

namespace orvane::app {

namespace {

QString nativeKeysIn(const QString& text)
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

} // namespace

QString withNativeKeys(const QString& text)
{
    // Rows ask for the same few tooltips on every sync; the pattern and the key sequences cost
    // far more than a lookup. The native names follow Qt's own translation, so a change of it
    // starts the cache afresh.
    thread_local QHash<QString, QString> made;
    thread_local QString madeUnder;
    const QString under = QCoreApplication::translate("QShortcut", "Ctrl");
    if (under != madeUnder || made.size() > 512) {
        made.clear();
        madeUnder = under;
    }
    if (const auto found = made.constFind(text); found != made.constEnd())
        return *found;
    return *made.insert(text, nativeKeysIn(text));
}

} // namespace orvane::app
