/*
 * Builds the labels, layouts and small text conversions that editor sections share, without any
 * state of its own. The caption and inline helpers all go through plainLabel, which sets the
 * format, font and colour in one place.
 */
#include "automations/views/editor/EditorWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace orvane::editorwidgets {

void tint(QWidget* w, const kit::ThemeColor& color)
{
    // The colour is resolved now and stored in the palette, so a later theme change needs another
    // call.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color.now());
    p.setColor(QPalette::Text, color.now());
    w->setPalette(p);
}

QLabel* plainLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Set before the text, so that the text is never examined for markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    tint(l, color);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    QLabel* l = plainLabel(text, 11, QFont::Normal, kit::colors::textTertiary(), parent);
    l->setWordWrap(true);
    return l;
}

QLabel* inlineCaption(const QString& text, QWidget* parent)
{
    return plainLabel(text, 11, QFont::Normal, kit::colors::textTertiary(), parent);
}

QLabel* inlineLabel(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, QFont::Normal, kit::colors::textTertiary(), parent);
}

QWidget* titled(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* c = new QVBoxLayout(box);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    c->addWidget(new kit::Eyebrow(title, kit::colors::textSecondary(), box));
    content->setParent(box);
    c->addWidget(content);
    return box;
}

QVBoxLayout* column(QWidget* w, int spacing)
{
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    return c;
}

QHBoxLayout* row(int spacing)
{
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    return r;
}

QString plainTip(const QString& text)
{
    // The explicit paragraph makes the tip rich text, so the escapes are decoded: "a<b" is sent as
    // "a&lt;b" and shown as typed. The pre-wrap style keeps its line breaks.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so the widget is hidden now or it would stay
            // visible without a layout.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

QString tildePath(const QString& path, const QString& home)
{
    // The slash keeps sibling folders out: with home "/home/me", "/home/me/x" becomes "~/x" but
    // "/home/meg" stays whole.
    if (!home.isEmpty() && (path == home || path.startsWith(home + u'/')))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace orvane::editorwidgets
