/*
 * Gives hand-built menus their Alt letters by putting "&" into item texts at the moment a menu is
 * shown. An application-wide event filter spots the Show event of a QMenu and passes the menu on.
 * Letters already marked are gathered first; the other items then choose in order, each chosen
 * letter joining the same set so that later items avoid it.
 */
#include "kit/MenuLetters.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace orvane::kit {

namespace {

// Shown menus only: an item's letter changes nothing of its width, so marking it as the menu
// shows moves nothing already laid out.
class MenuLettersFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                giveMenuLetters(*menu);
        // False lets the menu go on to handle its own Show event.
        return false;
    }
};

} // namespace

std::optional<QChar> menuLetterOf(const QString& text)
{
    // Stops one short of the end, so a trailing lone "&" marks nothing. "A&&B&C" steps over the
    // pair and gives 'c'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return std::nullopt;
}

QString withMenuLetter(const QString& text, QSet<QChar>& taken)
{
    if (menuLetterOf(text))
        return text;
    // Word starts first, then any letter; "&&" is one shown ampersand, never a place.
    std::optional<qsizetype> wordStart;
    std::optional<qsizetype> anyLetter;
    bool afterLetter = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            ++i;
            afterLetter = false;
            continue;
        }
        const bool letter = c.isLetter();
        if (letter && !taken.contains(c.toLower())) {
            if (!afterLetter && !wordStart)
                wordStart = i;
            if (!anyLetter)
                anyLetter = i;
        }
        // A digit or an apostrophe continues a word, so the t of "Don't" is no word start.
        afterLetter = letter || c.isDigit() || c == QLatin1Char('\'') || c == QChar(0x2019);
    }
    // With 'c' taken, "Copy link" becomes "Copy &link", though the 'o' came free first.
    const std::optional<qsizetype> at = wordStart ? wordStart : anyLetter;
    if (!at)
        return text;
    taken.insert(text[*at].toLower());
    QString marked = text;
    marked.insert(*at, QLatin1Char('&'));
    return marked;
}

void giveMenuLetters(QMenu& menu)
{
    QSet<QChar> taken;
    const QList<QAction*> actions = menu.actions();
    // A full pass of its own, so that an early item cannot take a letter marked further down.
    for (const QAction* action : actions)
        if (const std::optional<QChar> letter = menuLetterOf(action->text()))
            taken.insert(*letter);
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QString marked = withMenuLetter(action->text(), taken);
        if (marked != action->text())
            action->setText(marked);
    }
}

void installMenuLetters(QApplication& app)
{
    // One filter per application, a new one for an application made again.
    static QPointer<MenuLettersFilter> filter;
    if (filter)
        return;
    // Owned by the application, whose end clears the QPointer and lets a later call install again.
    filter = new MenuLettersFilter(&app);
    app.installEventFilter(filter);
}

} // namespace orvane::kit
