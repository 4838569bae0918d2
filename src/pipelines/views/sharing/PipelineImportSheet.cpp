/*
 * Walks the user from a repository address to an installed pipeline, with PipelineImport holding
 * the stage and the data. Typing, clicks and the Return key call into it, and its changed signal
 * runs refresh(), which sets all the parts from the current stage: Address, Fetching, Preview or
 * Installing. The sheet stores no stage of its own, so refresh() may run at any time and as often
 * as needed. The finished signal accepts the dialog, while reject() first asks the import whether
 * it may be cancelled. The first refresh() must come after the whole layout is built, since it
 * touches nearly all of it.
 */
#include "pipelines/views/sharing/PipelineImportSheet.h"

#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/views/sharing/SharingLabels.h"
#include "pipelines/sharing/PipelineImport.h"
#include "pipelines/views/sharing/ImportPreviewBody.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

using sharing::textLabel;

namespace {

// A candidate folder: the folder symbol and its path, as a row button.
kit::RowButton* candidateRow(const QString& folder, QWidget* parent)
{
    // The row comes back without a click handler; refresh() connects it, because it knows which
    // folder the row stands for.
    auto* button = new kit::RowButton(false, 7, parent);
    button->setObjectName(QStringLiteral("pipelines.import.candidate"));
    button->setFixedHeight(28);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(new sharing::SymbolMark(kit::Symbol::Folder, 13, kit::colors::textSecondary(), button));
    auto* label = textLabel(folder, 11.5, QFont::Medium, kit::colors::textPrimary(), button);
    // The row is fixed at 28 pixels high, so a long path must stay on one line: a second line
    // would have no room.
    label->setWordWrap(false);
    row->addWidget(label);
    row->addStretch(1);
    return button;
}

} // namespace

// The address fields are children of m_form and the candidate layout belongs to m_candidates, so
// the member order in the class matters: each parent must be initialised before what is built on
// it. m_content and m_failure start as null and are set in the body, once the scrolled widget
// exists.
PipelineImportSheet::PipelineImportSheet(PipelineSharingNeighbours& neighbours, QWidget* parent)
    : QDialog(parent)
    , m_import(PipelineImport::make(neighbours))
    , m_form(new QWidget(this))
    , m_address(new QLineEdit(m_form))
    , m_folder(new QLineEdit(m_form))
    , m_candidates(new QWidget(this))
    , m_candidateRows(new QVBoxLayout(m_candidates))
    , m_fetching(new QWidget(this))
    , m_content(nullptr)
    , m_failure(nullptr)
    , m_confirm(new QCheckBox(uiText("I have read its prompts and want to add it"), this))
    , m_cancel(new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Secondary, this))
    , m_fetch(new kit::OrvaneButton(uiText("Download and check"), kit::ButtonRole::Primary, this))
    , m_add(new kit::OrvaneButton(uiText("Add to my pipelines"), kit::ButtonRole::Primary, this))
    , m_installing(new kit::Spinner(kit::Spinner::kSmall, this))
{
    setObjectName(QStringLiteral("pipelines.import"));
    m_address->setObjectName(QStringLiteral("pipelines.import.address"));
    m_folder->setObjectName(QStringLiteral("pipelines.import.folder"));
    m_cancel->setObjectName(QStringLiteral("pipelines.import.cancel"));
    m_fetch->setObjectName(QStringLiteral("pipelines.import.fetch"));
    m_add->setObjectName(QStringLiteral("pipelines.import.add"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(uiText("Import a pipeline"));
    // The size is the same for all stages. Whatever does not fit, such as a long preview, scrolls
    // in the middle between the fixed header and footer.
    setFixedSize(520, 520);
    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::panel()}});
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(20, 20, 20, 20);
    header->setSpacing(4);
    header->addWidget(textLabel(uiText("Import a pipeline"), 14, QFont::DemiBold, kit::colors::textPrimary(), this));
    header->addWidget(textLabel(uiText("From a GitHub repository somebody shared. It is downloaded into a quarantine, every prompt "
                                       "is read by the audit, and it arrives switched off until you have read it."),
                                11, QFont::Normal, kit::colors::textTertiary(), this));
    column->addLayout(header);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the viewport, so long texts wrap instead of running
    // under the edge. That is what makes it workable to switch the horizontal bar off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    inner->setAutoFillBackground(false);
    // Kept as a member because refresh() later inserts the preview into this column. The order of
    // the parts added below is their order on screen; the stage decides which of them are visible.
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(20, 20, 20, 20);
    m_content->setSpacing(14);

    // The address form.
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(6);
    form->addWidget(textLabel(uiText("Repository"), 10.5, QFont::Normal, kit::colors::textTertiary(), m_form));
    m_address->setPlaceholderText(uiText("owner/repository or https://github.com/owner/repository…"));
    m_address->setAccessibleName(uiText("Repository"));
    form->addWidget(m_address);
    form->addSpacing(6);
    form->addWidget(textLabel(uiText("Folder inside it, if it holds several"), 10.5, QFont::Normal, kit::colors::textTertiary(), m_form));
    m_folder->setPlaceholderText(QStringLiteral("pipelines/research"));
    m_folder->setAccessibleName(uiText("Folder inside it, if it holds several"));
    form->addWidget(m_folder);
    // The form was created under the sheet before the scroll area existed. Moving it takes its two
    // fields along, as they are its children. The candidates, the fetching row and the confirm box
    // are moved in the same way.
    m_form->setParent(inner);
    m_content->addWidget(m_form);

    m_candidates->setParent(inner);
    m_candidates->setObjectName(QStringLiteral("pipelines.import.candidates"));
    m_candidateRows->setContentsMargins(0, 0, 0, 0);
    m_candidateRows->setSpacing(6);
    m_content->addWidget(m_candidates);

    m_fetching->setParent(inner);
    auto* fetching = new QHBoxLayout(m_fetching);
    fetching->setContentsMargins(0, 0, 0, 0);
    fetching->setSpacing(10);
    fetching->addWidget(new kit::Spinner(kit::Spinner::kSmall, m_fetching), 0, Qt::AlignTop);
    fetching->addWidget(textLabel(uiText("Downloading and reading every prompt. When Codex is here it reads them too, which can take "
                                         "a minute or two."),
                                  11, QFont::Normal, kit::colors::textSecondary(), m_fetching),
                        1);
    m_content->addWidget(m_fetching);

    // The label also marks the preview's place: refresh() takes its parent as the preview's parent
    // and its index in m_content as the insert position. It must therefore stay a direct child of
    // the inner widget and an item of this column.
    m_failure = textLabel(QString(), 11, QFont::Normal, kit::colors::problem(), inner);
    m_failure->setObjectName(QStringLiteral("pipelines.import.failure"));
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_content->addWidget(m_failure);
    m_confirm->setParent(inner);
    m_confirm->setObjectName(QStringLiteral("pipelines.import.confirm"));
    m_content->addWidget(m_confirm);
    // Takes up the spare height, so a short stage such as the address form stays at the top
    // instead of spreading out.
    m_content->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(8);
    footer->addStretch(1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_fetch);
    footer->addWidget(m_add);
    footer->addWidget(m_installing);
    column->addLayout(footer);

    // textEdited fires for typing but not for setText(), so when refresh() writes the import's
    // values into the fields they are not sent back as edits.
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString& text) { m_import->setSource(text); });
    connect(m_folder, &QLineEdit::textEdited, this, [this](const QString& text) { m_import->setSubfolder(text); });
    // Return in either field makes the same call as the download button.
    connect(m_address, &QLineEdit::returnPressed, this, [this] { m_import->fetch(); });
    connect(m_folder, &QLineEdit::returnPressed, this, [this] { m_import->fetch(); });
    connect(m_fetch, &QAbstractButton::clicked, this, [this] { m_import->fetch(); });
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_import->install(); });
    // toggled also fires when code changes the box, unlike textEdited, which is why refresh()
    // blocks the signal when it sets the tick.
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) { m_import->setConfirmed(on); });
    connect(m_cancel, &QAbstractButton::clicked, this, &PipelineImportSheet::reject);
    connect(m_import.get(), &PipelineImport::changed, this, &PipelineImportSheet::refresh);
    connect(m_import.get(), &PipelineImport::addressShown, this, &PipelineImportSheet::focusAddress);
    // Success closes the sheet through accept(), so it does not pass the cancel check in reject()
    // and whoever opened the dialog can tell the two endings apart.
    connect(m_import.get(), &PipelineImport::finished, this, &QDialog::accept);
    refresh();
}

PipelineImportSheet::~PipelineImportSheet() = default;

void PipelineImportSheet::reject()
{
    // Escape and the window's close come here too: while the engine installs, the sheet stays.
    if (!m_import->cancel())
        return;
    QDialog::reject();
}

void PipelineImportSheet::refresh()
{
    using Stage = PipelineImport::Stage;
    // One reading of the stage serves the whole pass, so the parts shown and hidden below agree
    // with each other.
    const Stage stage = m_import->stage();
    const bool address = stage == Stage::Address;
    m_form->setVisible(address);
    // Written only when it differs. While the user types, the import may report a change with the
    // same text, and calling setText() then would move the cursor to the end in the middle of a
    // word.
    if (m_folder->text() != m_import->subfolder())
        m_folder->setText(m_import->subfolder());
    if (m_address->text() != m_import->source())
        m_address->setText(m_import->source());

    // The candidate rows are made again for each answer; a click fetches that folder.
    // Later, not now: the row clicked may be the one asking.
    while (QLayoutItem* item = m_candidateRows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() leaves the old widget alive until control returns to the event loop.
            // Hiding it now keeps it from showing among the new rows until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (address && !m_import->candidates().empty()) {
        m_candidateRows->addWidget(
            textLabel(uiText("This repository holds several. Which one?"), 11, QFont::Normal, kit::colors::textSecondary(), m_candidates));
        for (const QString& candidate : m_import->candidates()) {
            auto* row = candidateRow(candidate, m_candidates);
            // The folder is captured by value, because the click comes long after the loop and its
            // reference have gone.
            connect(row, &QAbstractButton::clicked, this, [this, candidate] { m_import->chooseCandidate(candidate); });
            m_candidateRows->addWidget(row);
        }
    }
    m_candidates->setVisible(address && !m_import->candidates().empty());
    m_fetching->setVisible(stage == Stage::Fetching);

    const bool previewing = stage == Stage::Preview || stage == Stage::Installing;
    // Leaving the preview drops the body at once. Its destructor takes it out of the layout, and
    // the null pointer lets the next preview build a fresh one.
    if (!previewing && m_preview) {
        delete m_preview;
        m_preview = nullptr;
    }
    // The body is built once and stays through Preview and Installing, so repeated changes do not
    // rebuild it or lose the reading position. It follows that a different preview appears only
    // after the stage has left both.
    if (previewing && !m_preview && m_import->preview()) {
        m_preview = new ImportPreviewBody(*m_import->preview(), m_failure->parentWidget());
        // Inserting at the label's index puts the body just above it, so a failure and then the
        // confirm box come after what was read.
        m_content->insertWidget(m_content->indexOf(m_failure), m_preview);
    }

    m_failure->setVisible(m_import->failure().has_value());
    m_failure->setText(m_import->failure().value_or(QString()));

    // The footer follows the stage: Address and Fetching show the download button, Preview shows
    // the add button, and Installing shows the spinner in its place. Cancel stays visible
    // throughout and is merely enabled or disabled.
    m_fetch->setVisible(address || stage == Stage::Fetching);
    m_fetch->setEnabled(m_import->canFetch());
    m_add->setVisible(stage == Stage::Preview);
    m_add->setEnabled(m_import->canInstall());
    // The tick is asked for when the import needs it, except for a rejected download: with the
    // verdict "REJECT" the box stays hidden even if needsConfirmation() is true. The order of the
    // tests matters, since the preview is read only after the first two hold.
    const bool asking = previewing && m_import->needsConfirmation() && m_import->preview()->verdict != QLatin1String("REJECT");
    m_confirm->setVisible(asking);
    // During the installation the box stays in view but locked, so the answer given cannot change
    // under the running work.
    m_confirm->setEnabled(stage == Stage::Preview);
    if (m_confirm->isChecked() != m_import->confirmed()) {
        // Without the blocker, setChecked() would emit toggled and send the import's own value
        // back to it through setConfirmed(), in the middle of this refresh.
        const QSignalBlocker quiet(m_confirm);
        m_confirm->setChecked(m_import->confirmed());
    }
    m_cancel->setEnabled(m_import->canCancel());
    m_installing->setVisible(stage == Stage::Installing);
}

void PipelineImportSheet::keyPressEvent(QKeyEvent* event)
{
    // In the preview, Return and the keypad's Enter ask for the installation. The early return
    // keeps QDialog from handling the same key as well; in the other stages the key goes to it as
    // usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_import->stage() == PipelineImport::Stage::Preview) {
        m_import->install();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PipelineImportSheet::focusAddress()
{
    // A zero timer runs once the current event has been handled, so the focus is set after the
    // show or stage change has settled and is not taken away by it. The field is the timer's
    // context object, so if it is destroyed first the call is dropped; the lambda holds the field
    // and does not need the sheet.
    QTimer::singleShot(0, m_address, [field = m_address] { field->setFocus(Qt::OtherFocusReason); });
}

void PipelineImportSheet::showEvent(QShowEvent* event)
{
    // The base class goes first, as it does its own work on show, and the request for focus is
    // queued after it.
    QDialog::showEvent(event);
    focusAddress();
}

} // namespace orvane
