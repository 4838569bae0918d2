/*
 * Offers one pipeline for saving to a folder or publishing to GitHub, and leaves that work to the
 * PipelineExport it holds. Clicks and edits are passed on to the export, and its changed signal
 * leads back to refresh(), which sets buttons, texts, spinner and height from the export's present
 * state. The sheet keeps no busy flag or outcome of its own. The constructor lays out the widgets
 * first, then connects them, then calls refresh() once for the starting state. Closing passes
 * through reject(), which refuses while the export is busy.
 */
#include "pipelines/views/sharing/PipelineExportSheet.h"

#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/views/sharing/SharingLabels.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/sharing/PipelineExport.h"
#include "pipelines/sharing/PipelineSharingNeighbours.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

using sharing::textLabel;

namespace {

// Adds a nested column for one way of sharing. Its parts sit 8 pixels apart, against 16 between
// the blocks of the sheet, so each heading reads as belonging to its controls. The outer layout
// owns the returned column.
QVBoxLayout* block(QVBoxLayout* into)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    into->addLayout(column);
    return column;
}

} // namespace

// The neighbours are held by reference and used again when the link is clicked, so they must
// outlive the sheet. The publish button starts without text because refresh() names it from the
// private setting.
PipelineExportSheet::PipelineExportSheet(PipelineSharingNeighbours& neighbours, const PipelineSummary& summary, QWidget* parent)
    : QDialog(parent)
    , m_export(PipelineExport::make(neighbours, summary.id))
    , m_neighbours(neighbours)
    , m_toFolder(new kit::OrvaneButton(uiText("Save to a folder…"), kit::ButtonRole::Secondary, this))
    , m_repository(new QLineEdit(this))
    , m_private(new QCheckBox(uiText("Private"), this))
    , m_publish(new kit::OrvaneButton(QString(), kit::ButtonRole::Primary, this))
    , m_spinner(new kit::Spinner(kit::Spinner::kSmall, this))
    , m_result(textLabel(QString(), 11, QFont::Normal, kit::colors::good(), this))
    , m_link(new QPushButton(this))
    , m_failure(textLabel(QString(), 11, QFont::Normal, kit::colors::problem(), this))
    , m_done(new kit::OrvaneButton(uiText("Done"), kit::ButtonRole::Secondary, this))
{
    setObjectName(QStringLiteral("pipelines.export"));
    m_toFolder->setObjectName(QStringLiteral("pipelines.export.toFolder"));
    m_repository->setObjectName(QStringLiteral("pipelines.export.repository"));
    m_private->setObjectName(QStringLiteral("pipelines.export.private"));
    m_publish->setObjectName(QStringLiteral("pipelines.export.publish"));
    m_done->setObjectName(QStringLiteral("pipelines.export.done"));
    setWindowModality(Qt::WindowModal);
    const QString name = pipelinelayout::displayName(summary, pipelinelayout::ukrainian());
    const QString title = uiText("Share “%@”", {name});
    setWindowTitle(title);
    setFixedWidth(480);
    // The panel colour goes to the Window role, which is the role autoFillBackground paints with,
    // so the two calls belong together.
    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::panel()}});
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(textLabel(title, 14, QFont::DemiBold, kit::colors::textPrimary(), this));
    header->addWidget(textLabel(uiText("What leaves: the steps, their settings and prompts, and a readme. Your home folder in any path "
                                       "becomes ~, and a prompt that looks like it holds a key stops the export."),
                                11, QFont::Normal, kit::colors::textTertiary(), this));
    column->addLayout(header);

    auto* folder = block(column);
    folder->addWidget(new kit::Eyebrow(uiText("To a folder"), kit::colors::textFaint(), this));
    m_toFolder->setSymbol(kit::Symbol::Folder);
    folder->addWidget(m_toFolder, 0, Qt::AlignLeft);

    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* github = block(column);
    github->addWidget(new kit::Eyebrow(uiText("To GitHub"), kit::colors::textFaint(), this));
    github->addWidget(textLabel(uiText("Creates a new repository under your GitHub account and pushes the pipeline to it. Uses the "
                                       "GitHub CLI you are signed in to."),
                                11, QFont::Normal, kit::colors::textTertiary(), this));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_repository->setPlaceholderText(uiText("repository-name"));
    m_repository->setAccessibleName(uiText("repository-name"));
    // As wide as the row allows up to 240: the suggested name fits whole.
    m_repository->setFixedWidth(240);
    // The field is filled once from the export's suggested name. refresh() does not write to it,
    // so a state change while the user types moves neither the text nor the cursor.
    m_repository->setText(m_export->repository());
    row->addWidget(m_repository);
    m_private->setFont(kit::fonts::themeFont(11, QFont::Normal));
    row->addWidget(m_private);
    row->addStretch(1);
    github->addLayout(row);
    github->addWidget(m_publish, 0, Qt::AlignLeft);

    column->addWidget(m_spinner, 0, Qt::AlignLeft);
    m_result->setObjectName(QStringLiteral("pipelines.export.result"));
    // Selectable text lets the user copy the outcome from the sheet.
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_result);
    m_link->setObjectName(QStringLiteral("pipelines.export.link"));
    m_link->setFlat(true);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setFont(kit::fonts::themeFont(11, QFont::Normal));
    // Without border and padding the button's text starts at the same left edge as the result line
    // above it, so it reads as a link and keeps a button's click and keyboard behaviour.
    m_link->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    kit::ThemeInk::apply(m_link, {{QPalette::ButtonText, kit::colors::accentStrong()}});
    column->addWidget(m_link, 0, Qt::AlignLeft);
    m_failure->setObjectName(QStringLiteral("pipelines.export.failure"));
    column->addWidget(m_failure);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(m_done);
    column->addLayout(footer);

    connect(m_toFolder, &QAbstractButton::clicked, this, [this] { m_export->saveToFolder(); });
    connect(m_publish, &QAbstractButton::clicked, this, [this] { m_export->publish(); });
    // textEdited reports the user's typing and not setText(), so filling the field from code is
    // not sent back to the export as an edit.
    connect(m_repository, &QLineEdit::textEdited, this, [this](const QString& text) { m_export->setRepository(text); });
    connect(m_private, &QCheckBox::toggled, this, [this](bool on) { m_export->setPrivate(on); });
    connect(m_link, &QPushButton::clicked, this, [this] {
        // The address is optional, so it is tested before it is dereferenced. The opensInBrowser
        // check repeats the one that enables the link in refresh(), which keeps an address that
        // fails it from being opened even if a click gets through.
        if (m_export->published() && PipelineExport::opensInBrowser(*m_export->published()))
            m_neighbours.openAddress(*m_export->published());
    });
    // reject is virtual, so naming the QDialog slot still runs the override below. Done therefore
    // meets the same busy check as Escape.
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::reject);
    // This must be in place before any work starts, as it is the one route by which progress and
    // outcomes reach the widgets. The direct refresh() after it is needed because no change has
    // been reported yet.
    connect(m_export.get(), &PipelineExport::changed, this, &PipelineExportSheet::refresh);
    refresh();
}

PipelineExportSheet::~PipelineExportSheet() = default;

void PipelineExportSheet::refresh()
{
    // Read once, so that the folder button, the spinner and Done agree within one pass: while
    // busy, the spinner shows and both buttons are off.
    const bool busy = m_export->busy();
    m_toFolder->setEnabled(!busy);
    // The label follows the private setting at each change, so the button states the visibility
    // before the user presses it.
    m_publish->setText(m_export->isPrivate() ? uiText("Publish as a private repository") : uiText("Publish as a public repository"));
    m_publish->setEnabled(m_export->canPublish());
    m_spinner->setVisible(busy);
    // Result, link and failure are optional values. Visibility follows whether a value is there,
    // and an absent one also clears the text, so an old outcome does not linger in a hidden label.
    // Hidden widgets take no room in the layout.
    m_result->setVisible(m_export->result().has_value());
    m_result->setText(m_export->result().value_or(QString()));
    m_link->setVisible(m_export->published().has_value());
    // A button reads a single ampersand as the mark of a shortcut letter and would not show it.
    // Doubling it prints one: "b=1&c=2" is set as "b=1&&c=2" and appears as "b=1&c=2". The change
    // affects the label alone; a click opens the stored address.
    m_link->setText(m_export->published() ? m_export->published()->toString().replace(QLatin1Char('&'), QStringLiteral("&&")) : QString());
    m_link->setEnabled(m_export->published() && PipelineExport::opensInBrowser(*m_export->published()));
    m_failure->setVisible(m_export->failure().has_value());
    m_failure->setText(m_export->failure().value_or(QString()));
    // Closing during a publish would leave its outcome nowhere: the sheet stays until it ends.
    m_done->setEnabled(!busy);
    // The sheet is as tall as what it shows: a result or a failure makes it grow, so its texts
    // are never squeezed, and it holds no empty space that spreads its parts apart.
    const int height = hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height();
    // Measuring comes last because the texts and visibility set above decide the height. The width
    // stays at the fixed 480, which leaves 440 for the content after the two 20 pixel margins, and
    // wrapped labels get their height from that. A size of zero or less means there is no usable
    // measure, so the present height is kept.
    if (height > 0)
        resize(width(), height);
}

// Escape and the window's close button arrive here as well as Done. Returning without the base
// call leaves the dialog visible, and QDialog then ignores the close event, so disabling Done
// alone would not be enough.
void PipelineExportSheet::reject()
{
    if (m_export->busy())
        return;
    QDialog::reject();
}

} // namespace orvane
