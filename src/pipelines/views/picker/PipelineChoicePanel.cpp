#include "pipelines/views/picker/PipelineChoicePanel.h"

#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/picker/PipelinePickerState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The check mark of the chosen row; its space is kept on the others.
class RowCheck final : public QWidget {
public:
    RowCheck(bool shown, QWidget* parent)
        : QWidget(parent)
        , m_shown(shown)
    {
        setFixedSize(12, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_shown)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(painter, kit::Symbol::Checkmark, QRectF(1, 2, 10, 10), kit::colors::accent().now());
    }

private:
    bool m_shown;
};

QLabel* plainLabel(const QString& text, const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a row button a label would draw in the button's text role, grey on a disabled
    // row: it keeps its own ink.
    label->setForegroundRole(QPalette::WindowText);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

QWidget* panelRow(const pipelinepicking::PanelRow& row, PipelinePickerState& state, QWidget* parent)
{
    auto* button = new kit::RowButton(row.selected, 7, parent);
    button->setObjectName(QStringLiteral("pipeline:") + row.id);
    button->setEnabled(row.enabled());
    // The row paints its texts through labels: it is named for assistive technology and the
    // test drive by its pipeline, with why it cannot be chosen after the description.
    button->setAccessibleName(row.name);
    QStringList about;
    if (!row.description.trimmed().isEmpty())
        about << row.description.trimmed();
    if (row.reason)
        about << *row.reason;
    button->setAccessibleDescription(about.join(QStringLiteral(" — ")));
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(8);
    line->addWidget(new RowCheck(row.selected, button), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(plainLabel(row.name, kit::fonts::themeFont(11.5, QFont::Medium),
                                row.enabled() ? kit::colors::textPrimary() : kit::colors::textFaint(), button));
    if (row.reason) {
        texts->addWidget(plainLabel(*row.reason, kit::fonts::themeFont(10.5, QFont::Normal), kit::colors::attention(), button));
    } else if (!row.guarantees.isEmpty()) {
        QLabel* guarantees =
            plainLabel(row.guarantees, kit::fonts::themeFont(10.5, QFont::Normal), kit::colors::textTertiary(), button);
        // One line, cut at its end by the width the panel gives.
        guarantees->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(guarantees);
    }
    line->addLayout(texts, 1);
    const QString id = row.id;
    QObject::connect(button, &QAbstractButton::clicked, &state, [&state, id] { state.choose(id); });
    return button;
}

} // namespace

PipelineChoicePanel::PipelineChoicePanel(PipelinePickerState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_list(new QWidget)
    , m_groups(new QVBoxLayout(m_list))
    , m_open(new kit::OrvaneButton(QString(), kit::ButtonRole::Quiet))
    , m_library(new kit::OrvaneButton(uiText("All pipelines"), kit::ButtonRole::Quiet))
{
    setObjectName(QStringLiteral("pipelinePicker.panel"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(kMaxListHeight);
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_groups->setContentsMargins(10, 10, 10, 10);
    m_groups->setSpacing(10);
    scroll->setWidget(m_list);
    column->addWidget(scroll);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(8, 8, 8, 8);
    footer->setSpacing(6);
    m_open->setObjectName(QStringLiteral("pipelinePicker.open"));
    m_library->setObjectName(QStringLiteral("pipelinePicker.library"));
    m_open->setParent(this);
    m_library->setParent(this);
    footer->addWidget(m_open);
    footer->addStretch(1);
    footer->addWidget(m_library);
    column->addLayout(footer);
    connect(m_open, &QAbstractButton::clicked, &m_state, &PipelinePickerState::openSelected);
    connect(m_library, &QAbstractButton::clicked, &m_state, &PipelinePickerState::openLibrary);
    refresh();
}

void PipelineChoicePanel::refresh()
{
    while (QLayoutItem* item = m_groups->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const pipelinepicking::PanelGroup& group : m_state.panelGroups()) {
        auto* box = new QWidget(m_list);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        auto* title = new kit::Eyebrow(group.title, kit::colors::textFaint(), box);
        title->setContentsMargins(8, 0, 8, 2);
        rows->addWidget(title);
        for (const pipelinepicking::PanelRow& row : group.rows)
            rows->addWidget(panelRow(row, m_state, box));
        m_groups->addWidget(box);
    }
    m_groups->addStretch(1);
    // A long name is cut at its end so both footer buttons fit the panel; the whole title is
    // the tooltip.
    // A name from a file: its "&" is no shortcut and its markup is shown as typed.
    const auto buttonText = [](QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    const QString title = m_state.openButtonTitle();
    // Without an editor to show the pipeline in, the button would open an empty place.
    m_open->setVisible(m_state.canOpenSelected());
    m_open->setText(buttonText(title));
    m_open->setToolTip(kit::ElidedLabel::plainTip(title));
    const int room = kWidth - 8 * 2 - 6 - m_library->sizeHint().width();
    const QString name = m_state.shownName();
    const QFontMetrics metrics(m_open->font());
    for (int nameWidth = metrics.horizontalAdvance(name); m_open->sizeHint().width() > room && nameWidth > 0;) {
        nameWidth -= metrics.averageCharWidth();
        m_open->setText(buttonText(pipelinepicking::openButtonTitle(metrics.elidedText(name, Qt::ElideRight, qMax(nameWidth, 0)))));
    }
    // Fits its rows up to the list's most.
    if (auto* scroll = qobject_cast<QScrollArea*>(m_list->parentWidget() ? m_list->parentWidget()->parentWidget() : nullptr))
        scroll->setMinimumHeight(qMin(m_list->sizeHint().height(), kMaxListHeight));
}

} // namespace orvane
