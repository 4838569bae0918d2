#pragma once

#include "kit/Theme.h"

#include <QFont>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace orvane::editorwidgets {

// The small pieces every section of the automation editor is made of. Main thread only.

// The text roles in a colour as it is now.
void tint(QWidget* w, const kit::ThemeColor& color);
// Record texts (names, paths, briefs, server names) are never read as markup.
QLabel* plainLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent);
// A wrapping note under a control.
QLabel* caption(const QString& text, QWidget* parent);
// A caption beside a control, on one line.
QLabel* inlineCaption(const QString& text, QWidget* parent);
// Words between controls on one line.
QLabel* inlineLabel(const QString& text, QWidget* parent);
// An eyebrow over the content, which moves into the box made for both.
QWidget* titled(const QString& title, QWidget* content, QWidget* parent);
// Layouts without margins.
QVBoxLayout* column(QWidget* w, int spacing);
QHBoxLayout* row(int spacing);
// A tooltip shows rich text when it looks like markup: escape what comes from files.
QString plainTip(const QString& text);
// Takes every row out; the widgets go once the event that asked is over (a row's own button
// may be what asked).
void clearLayout(QLayout* layout);
// The path with the home folder as "~".
QString tildePath(const QString& path, const QString& home);

} // namespace orvane::editorwidgets
