/*
 * Builds a fixed-size sheet, a header band over a scrolling column of sections, and fills two of
 * these sections later. Live output follows the session that the services report through
 * syncInstance; the changes follow the review package, which is asked for on show and laid out by
 * showChanges when it arrives. Both start hidden and swap or delete their content widget as the
 * state changes, so the member pointers to that content are null whenever it is absent. The close
 * button and Escape both end in the same close method.
 */
#include "dispatch/views/diagnostics/TaskDiagnosticsSheet.h"

#include "dispatch/diagnostics/TaskDiagnostics.h"
#include "kit/DiffView.h"
#include "dispatch/views/diagnostics/LiveWorkerPane.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

namespace diagnosticsparts {

// Plain text in a theme colour that follows light and dark.
class SheetText : public QLabel {
public:
    SheetText(const QString& text, const QFont& font, kit::ThemeColor color, QWidget* parent)
        : QLabel(parent)
        , m_color(std::move(color))
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(font);
        applyColor();
    }

private:
    void applyColor()
    {
        // Both text roles are set, as OneLineText paints by itself and takes its pen from
        // WindowText.
        kit::ThemeInk::apply(this, {{QPalette::WindowText, m_color}, {QPalette::Text, m_color}});
    }
    kit::ThemeColor m_color;
};

// A text limited to one line, cut with an ellipsis where the row ends.
class OneLineText final : public SheetText {
public:
    using SheetText::SheetText;

    // A minimum width of zero lets the row squeeze the label; QLabel's own hint would ask for the
    // whole text, and a long title would push the buttons out of the header.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // Cut anew at each paint for the current width, while text() keeps the full string.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
};

// The header band behind the title row.
class HeaderBand final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is asked for at each paint rather than kept, so a repaint after a scheme
        // change picks up the new one.
        painter.fillRect(rect(), kit::colors::sunkenField().now());
    }
};

} // namespace diagnosticsparts

namespace {

using diagnosticsparts::OneLineText;
using diagnosticsparts::SheetText;

// One width for the labels of all scope rows that have them beside the value, so the values line
// up.
constexpr int kLabelColumn = 110;
constexpr int kAskedLineGap = 3;

SheetText* smallText(const QString& text, kit::ThemeColor color, QWidget* parent)
{
    return new SheetText(text, kit::fonts::metaText(), std::move(color), parent);
}

// A value of the user's or the foreman's: it wraps and can be selected.
SheetText* wrappingValue(const QString& text, QWidget* parent)
{
    SheetText* label = smallText(text, kit::colors::textTertiary(), parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A section: its label over its content, filling the width.
QVBoxLayout* section(QWidget* holder, const QString& title)
{
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(new kit::Eyebrow(title, kit::colors::textFaint(), holder));
    return layout;
}

// The request as written, with a little air between its lines; escaped, so nothing in it is
// read as markup.
QLabel* askedLabel(const QString& text, QWidget* parent)
{
    auto* label = new SheetText(QString(), kit::fonts::smallText(), kit::colors::textSecondary(), parent);
    const int spacing = QFontMetrics(kit::fonts::smallText()).lineSpacing();
    // Line height as a whole percentage of the font's own: a spacing of 15 gives (15 + 3) * 100 /
    // 15 = 120. A font reporting 0 would divide by zero, so it gets 100.
    const int percent = spacing > 0 ? (spacing + kAskedLineGap) * 100 / spacing : 100;
    // Escaping comes before the line breaks are put in; the other way round, the <br> tags would
    // be escaped too and show up as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    // SheetText's constructor sets plain text, so the format has to be changed before the markup
    // goes in.
    label->setTextFormat(Qt::RichText);
    // The request is filled in last, so a "%1" or "%2" that the user wrote is not taken for a
    // placeholder.
    label->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>").arg(percent).arg(escaped));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setObjectName(QStringLiteral("diagnostics.asked"));
    return label;
}

// Makes one row in one of two shapes: acceptance puts its label above a stack of wrapping bullets,
// any other kind puts the label in a fixed column with the value beside it. The returned holder
// belongs to `parent`.
QWidget* scopeRow(const TaskDiagnostics::ScopeRow& row, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    if (row.kind == TaskDiagnostics::ScopeRow::Kind::Acceptance) {
        auto* block = new QVBoxLayout(holder);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(3);
        block->addWidget(smallText(row.label, kit::colors::textFaint(), holder));
        for (const QString& bullet : row.bullets) {
            SheetText* line = smallText(bullet, kit::colors::textTertiary(), holder);
            line->setWordWrap(true);
            block->addWidget(line);
        }
        return holder;
    }
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    SheetText* label = smallText(row.label, kit::colors::textFaint(), holder);
    label->setFixedWidth(kLabelColumn);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->addWidget(label, 0, Qt::AlignTop);
    // The stretch gives the value what the label leaves: of the sheet's 720 pixels, 36 go to the
    // margins, 110 to the label and 8 to the gap, so 566 remain while no scroll bar is shown.
    line->addWidget(wrappingValue(row.value, holder), 1, Qt::AlignTop);
    return holder;
}

} // namespace

// Takes over the services, which the sheet and its live pane use from then on. The sections are
// created in the order they appear; the package is not asked for here but on the first show.
TaskDiagnosticsSheet::TaskDiagnosticsSheet(BacklogTask task, std::unique_ptr<TaskDiagnosticsServices> services,
                                           QWidget* parent)
    : QWidget(parent)
    , m_task(std::move(task))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("diagnostics.sheet"));
    setFixedSize(kWidth, kHeight);
    // The fill uses the palette's Window role, which applyColors sets.
    setAutoFillBackground(true);
    applyColors();
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &TaskDiagnosticsSheet::applyColors);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new diagnosticsparts::HeaderBand(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    headerRow->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new kit::Eyebrow(uiText("Diagnostics"), kit::colors::textFaint(), header));
    auto* title = new OneLineText(m_task.title, kit::fonts::cardTitle(), kit::colors::textPrimary(), header);
    title->setObjectName(QStringLiteral("diagnostics.title"));
    titles->addWidget(title);
    headerRow->addLayout(titles, 1);
    headerRow->addSpacing(12);
    m_openTerminal = new kit::OrvaneButton(uiText("Open in Terminal"), kit::ButtonRole::Quiet, header);
    m_openTerminal->setObjectName(QStringLiteral("diagnostics.openTerminal"));
    // Stays hidden until syncInstance finds a session.
    m_openTerminal->hide();
    connect(m_openTerminal, &QAbstractButton::clicked, this, [this] {
        // The session is read at the click, so the button follows a changed session without being
        // connected again.
        if (m_session)
            m_services->openWorkerTerminal(*m_session);
    });
    headerRow->addWidget(m_openTerminal);
    m_close = new kit::IconButton(kit::Symbol::XMark, 30, 15, kit::colors::textSecondary(), header);
    m_close->setObjectName(QStringLiteral("diagnostics.close"));
    m_close->setAccessibleName(uiText("Close"));
    m_close->setToolTip(uiText("Close"));
    // This is the class's own close, which hides QWidget::close; a call through a QWidget pointer
    // reaches the other one and emits no dismissed signal.
    connect(m_close, &QAbstractButton::clicked, this, &TaskDiagnosticsSheet::close);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the body as wide as the viewport, so long texts wrap; with the horizontal bar off,
    // anything wider could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget(scroll);
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(18, 18, 18, 18);
    sections->setSpacing(18);

    auto* asked = new QWidget(body);
    section(asked, uiText("What was asked"))->addWidget(askedLabel(TaskDiagnostics::askedText(m_task), asked));
    sections->addWidget(asked);

    auto* scope = new QWidget(body);
    scope->setObjectName(QStringLiteral("diagnostics.scope"));
    QVBoxLayout* scopeLayout = section(scope, uiText("Scope the Foreman chose"));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    for (const TaskDiagnostics::ScopeRow& row : TaskDiagnostics::scopeRows(m_task))
        rows->addWidget(scopeRow(row, scope));
    scopeLayout->addLayout(rows);
    sections->addWidget(scope);

    m_liveSection = new QWidget(body);
    m_liveSection->setObjectName(QStringLiteral("diagnostics.live"));
    m_liveLayout = section(m_liveSection, uiText("Live output"));
    m_liveSection->hide();
    sections->addWidget(m_liveSection);

    m_changesSection = new QWidget(body);
    m_changesSection->setObjectName(QStringLiteral("diagnostics.changes"));
    m_changesLayout = section(m_changesSection, uiText("Changes"));
    m_changesSection->hide();
    sections->addWidget(m_changesSection);
    // Takes up the spare height, so that short sections stay at the top instead of spreading out.
    sections->addStretch(1);

    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the fill on; with the viewport unfilled as well,
    // the sheet's own background shows through.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    // Comes last because it shows or hides the terminal button and the live section, which must
    // exist by then.
    syncInstance();
}

TaskDiagnosticsSheet::~TaskDiagnosticsSheet() = default;

QWidget* TaskDiagnosticsSheet::gone(QWidget* parent)
{
    // The shell shows the sheet only for a task it found; one gone meanwhile is said so.
    auto* gone = new QLabel(uiText("This task no longer exists."), parent);
    gone->setObjectName(QStringLiteral("diagnostics.gone"));
    gone->setAlignment(Qt::AlignCenter);
    return gone;
}

void TaskDiagnosticsSheet::syncInstance()
{
    const std::optional<QString> session = m_services->workerSession(m_task);
    // Returns when the session is unchanged and a pane exists exactly if a session does. On the
    // first call without a session both are empty, and the button and the section are hidden
    // already.
    if (session == m_session && (m_pane != nullptr) == session.has_value())
        return;
    m_session = session;
    m_openTerminal->setVisible(session.has_value());
    if (!session) {
        // Gone with the instance: its capture loop ends with it.
        delete m_pane;
        // Cleared so that a later session builds a new pane instead of reaching the deleted one.
        m_pane = nullptr;
        m_liveSection->hide();
        return;
    }
    // The pane is kept, so its present lines stay readable until the new session's first answer.
    if (m_pane) {
        m_pane->setSession(*session);
        return;
    }
    // Creating the pane starts no capture; its loop begins with its own show event, once the
    // section is really on screen.
    m_pane = new LiveWorkerPane(*m_services, *session, kPaneHeight, kPaneLines, m_liveSection);
    m_liveLayout->addWidget(m_pane);
    m_liveSection->show();
}

void TaskDiagnosticsSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadPackage();
}

void TaskDiagnosticsSheet::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape is handled here, so that dismissed is emitted; passed on to a surrounding
    // QDialog, the key would reject the dialog without that signal. Other keys go to the base
    // class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TaskDiagnosticsSheet::loadPackage()
{
    if (m_loading)
        return;
    // Set before the call, so that the flag would end up false even if the answer came back within
    // it.
    m_loading = true;
    m_services->loadReviewPackage(m_task, this, [this](std::optional<ReviewPackage> package) {
        // An answer without a package replaces an earlier one as well, and showChanges then hides
        // the section.
        m_package = std::move(package);
        m_loading = false;
        showChanges();
    });
}

void TaskDiagnosticsSheet::showChanges()
{
    // The summary and the diff view are children of this widget and go with it, so their pointers
    // are cleared too, before the early return below.
    delete m_changesContent;
    m_changesContent = nullptr;
    m_summary = nullptr;
    m_diff = nullptr;
    if (!m_package) {
        m_changesSection->hide();
        return;
    }
    m_changesContent = new QWidget(m_changesSection);
    auto* content = new QVBoxLayout(m_changesContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    m_summary = smallText(TaskDiagnostics::changesSummary(*m_package), kit::colors::textFaint(), m_changesContent);
    m_summary->setObjectName(QStringLiteral("diagnostics.summary"));
    content->addWidget(m_summary);
    // A package without diff text shows its summary alone, and m_diff stays null.
    if (!m_package->diffText.isEmpty()) {
        m_diff = new DiffView(m_package->diffText, kDiffLines, m_changesContent);
        m_diff->setFixedHeight(kDiffHeight);
        content->addWidget(m_diff);
    }
    m_changesLayout->addWidget(m_changesContent);
    // A package loaded again replaces what an open section shows, at once.
    m_changesContent->show();
    m_changesSection->show();
}

void TaskDiagnosticsSheet::close()
{
    // Emitted first, so listeners run while the sheet is still up in its dialog.
    emit dismissed();
    // Without a parent, window() is the sheet itself, and in a plain window it is no dialog; the
    // cast gives null in both cases and the sheet just hides.
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
        dialog->reject();
    else
        hide();
}

void TaskDiagnosticsSheet::applyColors()
{
    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::field()}});
}

} // namespace orvane
