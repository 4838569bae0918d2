/*
 * Shows one check as a row: a painted status mark, up to four stacked texts and at most one fix
 * button on the right. setCheck fills the row and may be called again on the same row; it keeps
 * the check and the control that ReadinessScreenRules chose for it. A click reaches act, which
 * asks first when the control carries a confirmation, and then carryOut, which forwards the action
 * to the neighbours with the data of the stored fix. The row decides nothing about readiness
 * itself.
 */
#include "readiness/views/CheckRow.h"

#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "readiness/views/ReadinessColors.h"
#include "readiness/views/ReadinessScreenNeighbours.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

QLabel* plainLabel(int pixelSize, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Titles and evidence can hold characters such as < and &; plain text keeps them from being
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

void paintColor(QLabel* label, const kit::ThemeColor& color)
{
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
}

// The rules header does not depend on the kit, so its roles are translated here. A role without a
// case would fall through to Primary.
kit::ButtonRole buttonRole(ReadinessScreenRules::Role role)
{
    switch (role) {
    case ReadinessScreenRules::Role::Primary: return kit::ButtonRole::Primary;
    case ReadinessScreenRules::Role::Secondary: return kit::ButtonRole::Secondary;
    case ReadinessScreenRules::Role::Quiet: return kit::ButtonRole::Quiet;
    case ReadinessScreenRules::Role::Danger: return kit::ButtonRole::Danger;
    }
    return kit::ButtonRole::Primary;
}

} // namespace

// The status mark: a filled or outlined circle with its glyph, or a spinner while checking.
class CheckRow::CheckMark final : public QWidget {
public:
    explicit CheckMark(QWidget* parent)
        : QWidget(parent)
        , m_spinner(new kit::Spinner(kit::Spinner::kMini, this))
    {
        // Matches the box in paintEvent: a 14 pixel circle with 2 pixels on either side. Change
        // both together.
        setFixedSize(18, 18);
        m_spinner->move(3, 3);
        m_spinner->hide();
    }
    void setMark(ReadinessScreenRules::Mark mark)
    {
        // The mark is painted by hand, so a change needs update() to become visible; the spinner
        // is a child widget and is shown or hidden instead.
        m_mark = mark;
        m_spinner->setVisible(mark == ReadinessScreenRules::Mark::Checking);
        update();
    }
    [[nodiscard]] ReadinessScreenRules::Mark mark() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using M = ReadinessScreenRules::Mark;
        // The spinner draws itself, so no circle is painted beneath it.
        if (m_mark == M::Checking)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(2, 2, 14, 14);
        // The last color is left for LimitMissing, since Checking has already returned.
        const QColor color = m_mark == M::Ready             ? readinessColors::green().now()
                             : m_mark == M::RequiredMissing ? readinessColors::red().now()
                             : m_mark == M::Unknown         ? readinessColors::amber().now()
                                                            : readinessColors::faint().now();
        // Only the ready and the required-missing marks are solid; unknown and limit marks are
        // outlines, so they weigh less on the eye.
        const bool filled = m_mark == M::Ready || m_mark == M::RequiredMissing;
        if (filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
        } else {
            painter.setPen(QPen(color, 1.3));
            painter.setBrush(Qt::NoBrush);
        }
        // The 1.3 wide pen reaches 0.65 beyond the path on each side, so pulling the circle in by
        // 0.7 keeps the outline inside the box.
        painter.drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
        // On a solid circle the glyph takes the card's color and looks cut out; on an outline it
        // shares the outline's color.
        const QColor glyph = filled ? readinessColors::cardSurface().now() : color;
        painter.setPen(QPen(glyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = box.center();
        switch (m_mark) {
        case M::Ready:
            // The centre is (9, 9), so the tick runs from (5.8, 9) down to (8.2, 11.4) and up to
            // (12.4, 6.4).
            painter.drawPolyline(QPolygonF{{c.x() - 3.2, c.y()}, {c.x() - 0.8, c.y() + 2.4}, {c.x() + 3.4, c.y() - 2.6}});
            break;
        case M::RequiredMissing:
            painter.drawLine(QPointF(c.x(), c.y() - 3.5), QPointF(c.x(), c.y() + 0.8));
            // The round cap turns this single point into a visible dot, 1.6 wide, below the stroke
            // of the exclamation mark.
            painter.drawPoint(QPointF(c.x(), c.y() + 3.2));
            break;
        case M::LimitMissing: painter.drawLine(QPointF(c.x() - 3.2, c.y()), QPointF(c.x() + 3.2, c.y())); break;
        case M::Unknown: {
            QFont font = painter.font();
            font.setPixelSize(10);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case M::Checking: break;
        }
    }

private:
    ReadinessScreenRules::Mark m_mark = ReadinessScreenRules::Mark::Unknown;
    kit::Spinner* m_spinner;
};

CheckRow::CheckRow(ReadinessScreenNeighbours& neighbours, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_mark(new CheckMark(this))
    , m_title(plainLabel(12, QFont::Medium, this))
    , m_detail(plainLabel(11, QFont::Normal, this))
    , m_note(plainLabel(11, QFont::Normal, this))
    , m_evidence(plainLabel(10, QFont::Normal, this))
{
    // Replaces the font plainLabel has set, so the pixel size must be given again.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    m_evidence->setFont(mono);
    // Lets the user copy an error message out of the row.
    m_evidence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paintColor(m_title, readinessColors::primaryText());
    paintColor(m_detail, readinessColors::secondaryText());
    paintColor(m_note, readinessColors::noteText());
    paintColor(m_evidence, readinessColors::faint());

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->setContentsMargins(0, 0, 0, 0);
    for (QLabel* label : {m_title, m_detail, m_note, m_evidence})
        texts->addWidget(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 13, 15, 13);
    row->setSpacing(12);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    // The texts take the spare width and wrap within it, while the mark and the button keep their
    // own.
    row->addLayout(texts, 1);
    // Last in the layout on purpose: setCheck appends the button after it, which leaves a gap
    // between texts and button.
    row->addSpacing(8);
}

// Null while the current check offers no control.
kit::OrvaneButton* CheckRow::control() const { return m_button; }

void CheckRow::setCheck(const PreflightCheck& check, const ReadinessScreenRules::EngineWork& engine)
{
    // Kept because carryOut reads the fix later, when the user clicks.
    m_check = check;
    setObjectName(check.id);
    m_mark->setMark(ReadinessScreenRules::markOf(check));
    m_title->setText(check.title());
    m_detail->setText(check.detail());
    m_note->setText(check.note.value_or(QString()));
    m_note->setVisible(check.note.has_value());
    const QString evidence = check.evidence.value_or(QString());
    // Cuts long output to its first kEvidenceLines lines; mid accepts a shorter list as it is.
    m_evidence->setText(evidence.split(QLatin1Char('\n')).mid(0, kEvidenceLines).join(QLatin1Char('\n')));
    m_evidence->setVisible(!evidence.isEmpty());

    m_control = ReadinessScreenRules::controlOf(check, engine);
    if (!m_control) {
        // Deleting the button also takes it out of the layout. The pointer must be cleared, or a
        // later check with a fix would reuse a dead button.
        delete m_button;
        m_button = nullptr;
        return;
    }
    // Created once and then reused, so refreshing a row keeps the button in place and the click is
    // connected a single time.
    if (!m_button) {
        m_button = new kit::OrvaneButton(m_control->label, buttonRole(m_control->role), this);
        m_button->setObjectName(QStringLiteral("readiness.fix"));
        connect(m_button, &QAbstractButton::clicked, this, &CheckRow::act);
        // The cast holds because the constructor installed a QHBoxLayout on this widget.
        static_cast<QHBoxLayout*>(layout())->addWidget(m_button, 0, Qt::AlignTop);
        m_button->setVisible(true);
    }
    // Applied on each call, because the same check can go from "Install the engine" to a disabled
    // "Installing…" as the engine state changes.
    m_button->setText(m_control->label);
    m_button->setRole(buttonRole(m_control->role));
    m_button->setEnabled(m_control->enabled);
    m_button->setToolTip(m_control->tooltip);
}

void CheckRow::act()
{
    if (!m_control || !m_control->enabled)
        return;
    if (!m_control->confirmation) {
        carryOut(m_control->action);
        return;
    }
    // One question at a time: another click while the box is open changes nothing.
    if (m_confirmation)
        return;
    const auto& asked = *m_control->confirmation;
    m_confirmation = new QMessageBox(QMessageBox::Warning, asked.title, asked.title, QMessageBox::NoButton, this);
    m_confirmation->setTextFormat(Qt::PlainText);
    m_confirmation->setInformativeText(asked.message);
    // The box outlives this method, so it deletes itself once closed.
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = m_confirmation->addButton(asked.confirm, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("readiness.confirm"));
    m_confirmation->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    m_confirmation->setDefaultButton(static_cast<QPushButton*>(nullptr));
    // Copied, because setCheck may replace m_control while the question is still open.
    const auto action = m_control->action;
    connect(m_confirmation, &QMessageBox::buttonClicked, this, [this, confirm, action](QAbstractButton* clicked) {
        // Cancel also arrives here, so the action runs only for the confirm button itself.
        if (clicked == confirm)
            carryOut(action);
    });
    // Any answer, or closing it, ends the question; the box itself goes later.
    connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
    // Returns at once rather than waiting for an answer, so the connections above must already be
    // in place.
    m_confirmation->open();
}

// Package names and folders come from the fix's items, terminal commands from its command; the
// engine and setup actions need no data.
void CheckRow::carryOut(ReadinessScreenRules::Control::Action action)
{
    using A = ReadinessScreenRules::Control::Action;
    const PreflightFix fix = m_check.fix.value_or(PreflightFix{});
    switch (action) {
    case A::TrustFolders: m_neighbours.trustFolders(fix.items); break;
    case A::FinishSetup: m_neighbours.finishClaudeSetup(); break;
    case A::InstallEngine: m_neighbours.installEngine(); break;
    case A::StopWorkAndInstallEngine: m_neighbours.stopWorkAndInstallEngine(); break;
    case A::InstallPackages: m_neighbours.installPackages(fix.items); break;
    // The command is built again from the agent's name, as for the tooltip, and not taken from
    // fix.command.
    case A::InstallAgent: m_neighbours.runInTerminal(ReadinessScreenRules::agentInstallCommand(fix.items.value(0))); break;
    case A::RunInTerminal: m_neighbours.runInTerminal(fix.command); break;
    case A::RevealInFiles: m_neighbours.revealInFiles(fix.items.value(0)); break;
    }
}

} // namespace orvane
