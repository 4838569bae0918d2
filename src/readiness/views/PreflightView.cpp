/*
 * Builds the readiness page once in the constructor and afterwards only refills it from the
 * runner's state. Showing the view, pressing the button or returning to the application asks the
 * neighbours for a re-check; the result comes back through the runner's changed signal, which
 * leads to refresh(). That method is the single place that writes the headline, the limit notes
 * and the rows, so state kept elsewhere in the view would drift from the screen. Row widgets are
 * owned by the page and indexed by check id, and they live until their check leaves the list.
 */
#include "readiness/views/PreflightView.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "readiness/ReadinessRunner.h"
#include "readiness/ReadinessScreenRules.h"
#include "readiness/views/CheckRow.h"
#include "readiness/views/ReadinessColors.h"
#include "readiness/views/ReadinessScreenNeighbours.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Plain text is set explicitly because QLabel otherwise guesses the format, and a text that holds
// something like a tag would be drawn as markup.
QLabel* textLabel(int pixelSize, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

// A thin line between two rows.
class ReadinessRowHairline final : public QWidget {
public:
    explicit ReadinessRowHairline(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    // The colour is asked for at each paint instead of being stored, so a repaint picks up the
    // colour of that moment.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), readinessColors::hairline().now()); }
};

// The amber mark before a limit note.
class ReadinessLimitMark final : public QWidget {
public:
    // The size is fixed because the drawing below uses absolute coordinates: 5.5 is the middle of
    // 11. Changing the size means changing those numbers too.
    explicit ReadinessLimitMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(11, 11);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(readinessColors::amber().now());
        // Half a pixel is taken off each side so the smoothed edge of the disc stays inside the
        // widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // The exclamation mark is drawn in the card's surface colour, as if cut out of the disc.
        // The round cap turns the single point below the stroke into a dot 1.4 wide.
        painter.setPen(QPen(readinessColors::cardSurface().now(), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5.5, 2.8), QPointF(5.5, 6.2));
        painter.drawPoint(QPointF(5.5, 8.3));
    }
};

} // namespace

// The notes that say which kinds of work are held back, on an amber tint.
class PreflightView::LimitsPanel final : public QWidget {
public:
    explicit LimitsPanel(QWidget* parent)
        : QWidget(parent)
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(13, 13, 13, 13);
        m_layout->setSpacing(6);
    }

    // Refresh calls this on every change of the runner, so an equal list returns early and keeps
    // the existing lines; a different list rebuilds them all.
    void setNotes(const QList<ReadinessScreenRules::LimitNote>& notes)
    {
        if (notes == m_notes)
            return;
        m_notes = notes;
        // takeAt hands the layout item over to the caller but does not touch the widget, so both
        // are deleted here. The mark and labels go with their line, being its children.
        while (QLayoutItem* item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& note : notes) {
            auto* line = new QWidget(this);
            auto* across = new QHBoxLayout(line);
            across->setContentsMargins(0, 0, 0, 0);
            across->setSpacing(8);
            across->addWidget(new ReadinessLimitMark(line), 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(textLabel(11, QFont::Normal, readinessColors::noteText(), line));
            texts->addWidget(textLabel(10, QFont::Normal, readinessColors::faint(), line));
            // The positions follow the order of the two addWidget calls above: 0 is the note's
            // text, 1 the titles under it. Swapping those calls would swap the texts.
            static_cast<QLabel*>(texts->itemAt(0)->widget())->setText(note.text);
            static_cast<QLabel*>(texts->itemAt(1)->widget())->setText(note.titles);
            across->addLayout(texts, 1);
            m_layout->addWidget(line);
        }
        setVisible(!notes.isEmpty());
    }
    [[nodiscard]] const QList<ReadinessScreenRules::LimitNote>& notes() const { return m_notes; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, readinessColors::amberTint().now());
    }

private:
    QVBoxLayout* m_layout;
    QList<ReadinessScreenRules::LimitNote> m_notes;
};

PreflightView::PreflightView(ReadinessRunner& runner, ReadinessScreenNeighbours& neighbours, QWidget* parent)
    : QWidget(parent)
    , m_runner(runner)
    , m_neighbours(neighbours)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* page = new QWidget(scroll);
    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(30, 30, 30, 60);
    auto* column = new QWidget(page);
    // The column takes the width up to 720 and the stretches on both sides share what is left.
    // With a page 1000 wide, the margins leave 940, the column takes 720 and each side gets 110.
    column->setMaximumWidth(720);
    centred->addStretch(0);
    centred->addWidget(column, 1);
    centred->addStretch(0);
    scroll->setWidget(page);

    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(10);
    m_headline = textLabel(24, QFont::DemiBold, readinessColors::primaryText(), column);
    QFont headlineFont = m_headline->font();
    // Letters sit 0.72 pixels closer, 3 percent of the 24 pixel size; the spacing is absolute, so
    // it does not follow a change of that size.
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.72);
    m_headline->setFont(headlineFont);
    m_checkButton = new kit::OrvaneButton(uiText("Check again"), kit::ButtonRole::Secondary, column);
    m_checkButton->setObjectName(QStringLiteral("readiness.checkAgain"));
    headlineRow->addWidget(m_headline, 1);
    headlineRow->addSpacing(8);
    headlineRow->addWidget(m_checkButton, 0, Qt::AlignVCenter);
    stack->addLayout(headlineRow);
    stack->addSpacing(8);
    m_subtitle = textLabel(13, QFont::Normal, readinessColors::secondaryText(), column);
    stack->addWidget(m_subtitle);
    stack->addSpacing(22);

    // The box carries the 40 pixel margins, so hiding it removes the spinner together with the
    // space around it.
    m_spinnerBox = new QWidget(column);
    auto* spinnerLayout = new QHBoxLayout(m_spinnerBox);
    spinnerLayout->setContentsMargins(0, 40, 0, 40);
    m_spinner = new kit::Spinner(kit::Spinner::kSmall, m_spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    stack->addWidget(m_spinnerBox);

    m_limits = new LimitsPanel(column);
    stack->addWidget(m_limits);
    stack->addSpacing(14);

    m_card = new kit::Card(12, readinessColors::cardSurface(), readinessColors::hairline(), kit::Card::Shadow::Yes, column);
    // This inner widget is what m_rows->parentWidget() returns later, and so the parent refresh()
    // gives to new rows and hairlines.
    auto* rows = new QWidget(m_card->surface());
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_card->setContent(rows);
    stack->addWidget(m_card);
    stack->addStretch(1);

    connect(m_checkButton, &QAbstractButton::clicked, this,
            [this] { m_neighbours.refreshReadiness(ReadinessScreenNeighbours::Force::Yes, UseMemory::No); });
    // Other aspects of the runner do not alter what this page shows, so they cause no rebuild.
    connect(&m_runner, &ReadinessRunner::changed, this, [this](ReadinessRunner::Aspect aspect) {
        if (aspect == ReadinessRunner::Aspect::Checks || aspect == ReadinessRunner::Aspect::Running)
            refresh();
    });
    // The user comes back from a terminal or an installer: look again, whatever the last check's age.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_neighbours.refreshReadiness(ReadinessScreenNeighbours::Force::Yes, UseMemory::Yes);
    });
    // Must come last, since it writes to widgets made throughout the constructor. It shows what
    // the runner already holds without waiting for a signal.
    refresh();
}

void PreflightView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_neighbours.refreshReadiness(ReadinessScreenNeighbours::Force::No, UseMemory::No);
}

// The engine's state reaches the rows only through setCheck, so a full refresh passes the new
// state to each of them.
void PreflightView::engineWorkChanged() { refresh(); }

void PreflightView::refresh()
{
    const QList<PreflightCheck>& checks = m_runner.checks();
    const bool running = m_runner.running();
    const auto headline = ReadinessScreenRules::headline(checks);
    m_headline->setText(headline.title);
    m_subtitle->setText(headline.subtitle);
    m_checkButton->setText(running ? uiText("Checking…") : uiText("Check again"));
    m_checkButton->setEnabled(!running);

    // Only a run with no earlier results hides the card behind the spinner. A repeat run with five
    // checks keeps its five rows in place and just disables the button; an empty list with nothing
    // running shows the card without rows.
    const bool firstRun = checks.isEmpty() && running;
    m_spinnerBox->setVisible(firstRun);
    m_card->setVisible(!firstRun);
    m_limits->setNotes(firstRun ? QList<ReadinessScreenRules::LimitNote>{} : ReadinessScreenRules::limitNotes(checks));

    const QList<PreflightCheck> shown = ReadinessScreenRules::rows(checks);
    const auto engine = m_neighbours.engineWork();
    QStringList order;
    for (const PreflightCheck& check : shown)
        order.append(check.id);
    // Rows whose check is gone are deleted before the layout is emptied. Deleting a widget also
    // takes it out of its layout, so the loop below meets no dangling pointer. erase returns the
    // next entry, hence the increment only in the other branch.
    for (auto it = m_rowsByID.begin(); it != m_rowsByID.end();) {
        if (!order.contains(it.key())) {
            delete it.value();
            it = m_rowsByID.erase(it);
        } else {
            ++it;
        }
    }
    // Rows stay the same widgets per check; only their places and separators are laid again.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // Hairlines are made anew on each refresh and must be deleted here; a CheckRow only loses
        // its layout item and stays owned by its parent and listed in the map.
        if (dynamic_cast<ReadinessRowHairline*>(item->widget()))
            delete item->widget();
        delete item;
    }
    for (const PreflightCheck& check : shown) {
        // A new id gets a null entry from operator[], and the reference lets the new row be stored
        // straight into that entry.
        CheckRow*& row = m_rowsByID[check.id];
        if (!row)
            row = new CheckRow(m_neighbours, m_rows->parentWidget());
        row->setCheck(check, engine);
        // A hairline goes before each row except the first, so three checks give five layout
        // items: row, line, row, line, row.
        if (m_rows->count() > 0)
            m_rows->addWidget(new ReadinessRowHairline(m_rows->parentWidget()));
        m_rows->addWidget(row);
        // A child created under a parent that is already visible starts hidden, as happens to rows
        // added by a later refresh.
        row->setVisible(true);
    }
    // Kept separately because the map sorts by id, while rowIDs() has to report the order on
    // screen.
    m_order = order;
}

QString PreflightView::headline() const { return m_headline->text(); }

QString PreflightView::subtitle() const { return m_subtitle->text(); }

// Gives one string per note, the text and the titles parted by a newline, read from the panel and
// not worked out again from the checks.
QStringList PreflightView::limitNotes() const
{
    QStringList texts;
    for (const auto& note : m_limits->notes())
        texts.append(note.text + QLatin1Char('\n') + note.titles);
    return texts;
}

QStringList PreflightView::rowIDs() const { return m_order; }

// Null for an id without a row. The pointer holds only until a refresh drops that check, so
// callers should not keep it.
CheckRow* PreflightView::row(const QString& id) const { return m_rowsByID.value(id, nullptr); }

// isHidden tells what refresh() set on the box itself; isVisible would also be false whenever the
// whole view is not on screen.
bool PreflightView::showsFirstRunSpinner() const { return !m_spinnerBox->isHidden(); }

} // namespace orvane
