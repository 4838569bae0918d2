/*
 * Builds the About dialog and keeps at most one reachable at a time. openOrRaise gathers the
 * facts, creates the sheet when none exists and brings it to the front; closing deletes it, which
 * clears the shared pointer, so a later call starts afresh with facts read anew. The constructor
 * stacks a header, a body and a footer, parted by thin lines, and fills missing facts with
 * fallback texts.
 */
#include "app/AboutSheet.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "persistence/Persistence.h"
#include "platform/AppIcon.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

// The one place that remembers the sheet. A QPointer turns null when its object is destroyed,
// whether by closing or along with the parent window, so no code has to reset it.
QPointer<AboutSheet>& shownSheet()
{
    static QPointer<AboutSheet> sheet;
    return sheet;
}

QLabel* valueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text stops Qt from guessing the format, so a value holding something like "<b>" is
    // shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::fonts::bodyText());
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

} // namespace

AboutSheet::Facts AboutSheet::Facts::current()
{
    // The licence is left empty on purpose: the constructor turns that into "None stated yet".
    return Facts{.version = QCoreApplication::applicationVersion(), .licence = {}, .stateFolder = Persistence::stateFolder()};
}

AboutSheet::AboutSheet(Facts facts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("app.about"));
    // Modality has to be set before the sheet is shown; Qt ignores a change on a visible window.
    setWindowModality(Qt::WindowModal);
    // Closing destroys the sheet, so pointers from openOrRaise, current or the accessors must not
    // be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(uiText("About Orvane"));
    setFixedWidth(440);

    auto* column = new QVBoxLayout(this);
    // No margins on the outer column, so the dividing lines run from edge to edge; header, body
    // and footer each bring their own.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 13, 16, 13);
    auto* heading = new QLabel(uiText("About Orvane"), this);
    heading->setFont(kit::fonts::editorTitle());
    header->addWidget(heading);
    header->addStretch(1);
    auto* dismiss = new kit::IconButton(kit::Symbol::XMark, 30, 15, kit::colors::textSecondary(), this);
    dismiss->setToolTip(uiText("Close"));
    connect(dismiss, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(dismiss);
    column->addLayout(header);
    column->addWidget(rule(this));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 18, 20, 18);
    body->setSpacing(16);
    auto* identity = new QHBoxLayout;
    identity->setSpacing(14);
    auto* mark = new QLabel(this);
    const qreal ratio = devicePixelRatioF();
    // The icon is drawn in device pixels and then tagged with the ratio, so it stays sharp yet
    // takes 56 logical pixels: at a ratio of 1.5 the image is 84 pixels wide and is laid out as
    // 56. Without the tag it would appear at 84.
    QPixmap markPixmap = QPixmap::fromImage(platform::appIconImage(qRound(56 * ratio)));
    markPixmap.setDevicePixelRatio(ratio);
    mark->setPixmap(markPixmap);
    identity->addWidget(mark, 0, Qt::AlignTop);
    auto* naming = new QVBoxLayout;
    naming->setSpacing(4);
    auto* name = new QLabel(QStringLiteral("Orvane"), this);
    name->setFont(kit::fonts::displayTitle());
    naming->addWidget(name);
    auto* tagline = new QLabel(uiText("Runs coding agents on your projects and lets you review what they did."), this);
    tagline->setFont(kit::fonts::smallText());
    tagline->setWordWrap(true);
    naming->addWidget(tagline);
    identity->addLayout(naming, 1);
    body->addLayout(identity);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    // An empty version means the application never set one; a word is shown so the row doesn't
    // look broken.
    m_version = valueLabel(facts.version.isEmpty() ? uiText("Unknown") : facts.version, this);
    m_version->setObjectName(QStringLiteral("app.about.version"));
    m_licence = valueLabel(facts.licence.isEmpty() ? uiText("None stated yet") : facts.licence, this);
    m_licence->setObjectName(QStringLiteral("app.about.licence"));
    // A field, not a label: a long path scrolls inside it instead of widening the sheet, and
    // it selects and copies whole.
    m_stateFolder = new QLineEdit(facts.stateFolder, this);
    m_stateFolder->setObjectName(QStringLiteral("app.about.stateFolder"));
    m_stateFolder->setAccessibleName(uiText("State folder"));
    // Read-only rather than disabled: a disabled field could not be selected or copied from.
    m_stateFolder->setReadOnly(true);
    m_stateFolder->setFrame(false);
    m_stateFolder->setFont(kit::fonts::bodyText());
    m_stateFolder->setToolTip(facts.stateFolder);
    // A line edit leaves the cursor at the end of its text, which would scroll a long path to its
    // tail. Position 0 shows the beginning; the tooltip holds the whole path.
    m_stateFolder->setCursorPosition(0);
    m_stateFolder->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 0; }"));
    int row = 0;
    // The pair type is spelled out because the values are of different classes, QLabel and
    // QLineEdit, and a braced list needs one common type. The order here is the order of the rows.
    for (const auto& [label, value] : {std::pair<QString, QWidget*>{uiText("Version"), m_version},
                                       std::pair<QString, QWidget*>{uiText("Licence"), m_licence},
                                       std::pair<QString, QWidget*>{uiText("State folder"), m_stateFolder}}) {
        // Aligning both cells on the baseline lines up the small caption with the first line of
        // its value, even when the value wraps.
        grid->addWidget(new kit::Eyebrow(label, kit::colors::textTertiary(), this), row, 0, Qt::AlignLeft | Qt::AlignBaseline);
        grid->addWidget(value, row, 1, Qt::AlignBaseline);
        ++row;
    }
    body->addLayout(grid);
    column->addLayout(body);
    column->addWidget(rule(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 12, 16, 12);
    footer->addStretch(1);
    m_close = new kit::OrvaneButton(uiText("Close"), kit::ButtonRole::Primary, this);
    m_close->setObjectName(QStringLiteral("app.about.close"));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);
    footer->addWidget(m_close);
    column->addLayout(footer);
}

AboutSheet* AboutSheet::openOrRaise(QWidget* window)
{
    // The window only matters when a sheet is created. With one already open, the argument is
    // ignored and the sheet stays over its first parent.
    if (!shownSheet())
        shownSheet() = new AboutSheet(Facts::current(), window);
    AboutSheet* sheet = shownSheet();
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return sheet;
}

AboutSheet* AboutSheet::current()
{
    // Null when no sheet exists; unlike openOrRaise, this never creates one.
    return shownSheet();
}

} // namespace orvane::app
