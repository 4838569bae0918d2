/*
 * Shows what changed in a run's working copy, in a fixed-size dialog that blocks its parent
 * window. The constructor builds the header and a waiting page; the first showing starts loading,
 * which asks the neighbours for the copy's status and, once that has come, for its diff. Each
 * answer is stored and then shown, the status as a count of files in the header and the diff as a
 * new page in the stack. The rules for counting, wording and blankness are kept apart from the
 * widgets.
 */
#include "automations/views/detail/RunChangesSheet.h"

#include "automations/views/detail/DetailLook.h"
#include "automations/views/detail/DetailScreenRules.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Colours a unified diff's lines by kind: file headers, hunks, added, removed.
class CopyDiffColours final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Runs once for each line and judges it by its own prefix, carrying no state from one line to
    // the next.
    void highlightBlock(const QString& text) override
    {
        QTextCharFormat format;
        // The header prefixes must be tested before the single signs below, or "+++ b/file" would
        // be coloured as an added line and "--- a/file" as a removed one.
        if (text.startsWith(QStringLiteral("diff --git ")) || text.startsWith(QStringLiteral("+++"))
            || text.startsWith(QStringLiteral("---")) || text.startsWith(QStringLiteral("index ")))
            format.setForeground(kit::colors::textTertiary().now());
        else if (text.startsWith(QStringLiteral("@@")))
            format.setForeground(kit::colors::info().now());
        else if (text.startsWith(QLatin1Char('+')))
            format.setForeground(kit::colors::good().now());
        else if (text.startsWith(QLatin1Char('-')))
            format.setForeground(kit::colors::problem().now());
        else
            return;
        setFormat(0, int(text.size()), format);
    }
};

} // namespace

// Counts the "diff --git " header that git writes once per file. Context, added and removed lines
// start with a space or a sign, so the same words inside a file's content are not counted.
int CopyChangesRules::changedFiles(const QString& diff)
{
    int count = 0;
    for (const QStringView line : QStringView(diff).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(u"diff --git "))
            ++count;
    return count;
}

// Shows the first eight characters of the base commit, enough to recognise it; a shorter value is
// shown whole.
QString CopyChangesRules::branchLine(const WorkCopy& copy)
{
    return uiText("Branch %@, started from %@ (%@)", {copy.branch, copy.baseRef, copy.baseSHA.left(8)});
}

// A diff of nothing but spaces and line breaks counts as blank, so the sheet shows its message
// instead of an empty text view.
bool CopyChangesRules::isBlank(const QString& diff)
{
    return diff.trimmed().isEmpty();
}

RunChangesSheet::RunChangesSheet(WorkCopy copy, std::optional<AutomationRun> run,
                                   AutomationDetailNeighbours& neighbours, QWidget* parent)
    : QDialog(parent)
    , m_copy(std::move(copy))
    , m_run(std::move(run))
    , m_neighbours(neighbours)
    , m_count(new DetailLabel(11, QFont::Normal, kit::colors::textSecondary()))
    , m_body(new QStackedWidget)
    , m_spinner(new kit::Spinner(kit::Spinner::kSmall))
{
    setObjectName(QStringLiteral("copyChanges"));
    setWindowTitle(uiText("Changes in the copy"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);

    auto* title = new DetailLabel(14, QFont::DemiBold, kit::colors::textPrimary());
    title->setText(uiText("Changes in the copy"));
    auto* branch = new DetailLabel(11, QFont::Normal, kit::colors::textTertiary());
    branch->setObjectName(QStringLiteral("copyChanges.branch"));
    branch->setText(CopyChangesRules::branchLine(m_copy));
    branch->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_count->setObjectName(QStringLiteral("copyChanges.count"));
    // Hidden explicitly so that it stays hidden when the dialog shows its children; showStatus
    // reveals it once there is a count to show.
    m_count->hide();
    auto* done = new kit::OrvaneButton(uiText("Done"), kit::ButtonRole::Secondary);
    done->setObjectName(QStringLiteral("copyChanges.done"));
    // Done closes the dialog the same way Escape does, since there is nothing to accept here.
    connect(done, &QAbstractButton::clicked, this, &QDialog::reject);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(title);
    titles->addWidget(branch);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(10);
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(m_count, 0, Qt::AlignTop);
    header->addWidget(done, 0, Qt::AlignTop);

    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The first page added to a stacked widget becomes the current one, so the spinner shows until
    // showDiff switches to another page.
    m_body->addWidget(waiting);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(new kit::Hairline(kit::colors::line()));
    column->addWidget(m_body, 1);
}

void RunChangesSheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), kit::colors::windowBase().now());
}

// Loading begins when the sheet is first shown, not when it is built. A later showing keeps what
// was loaded.
void RunChangesSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loading)
        load();
}

void RunChangesSheet::load()
{
    // Not reset anywhere here, so a sheet loads once; seeing newer changes takes a new sheet.
    m_loading = true;
    // Status first, then the diff; the sheet is the context, so a late answer does nothing.
    m_neighbours.copyState(m_copy, this, [this](WorkCopyStatus status) {
        m_status = std::move(status);
        showStatus();
        // Asked from inside the first answer, so the status is in place by the time the diff
        // arrives.
        m_neighbours.copyDiff(m_copy, this, [this](QString diff) {
            m_diff = std::move(diff);
            // Called a second time because the number of files comes from the diff; the first call
            // had none to count.
            showStatus();
            showDiff();
        });
    });
}

void RunChangesSheet::showStatus()
{
    // A copy whose status says it was not inspected gets no count at all, rather than a number
    // that would look like a finding.
    const bool shown = m_status && m_status->inspected;
    m_count->setVisible(shown);
    if (shown) {
        const int n = m_diff ? CopyChangesRules::changedFiles(*m_diff) : 0;
        m_count->setText(DetailScreenRules::counted(QT_TRANSLATE_NOOP("orvane", "%lld changed files"), n, QLocale()));
    }
}

void RunChangesSheet::showDiff()
{
    // Guards the dereferences below; without a diff the waiting page stays.
    if (!m_diff)
        return;
    QWidget* shown = nullptr;
    if (CopyChangesRules::isBlank(*m_diff)) {
        auto* nothing = new DetailLabel(13, QFont::Normal, kit::colors::textTertiary());
        nothing->setObjectName(QStringLiteral("copyChanges.nothing"));
        nothing->setText(uiText("Nothing has changed in the copy."));
        nothing->setAlignment(Qt::AlignCenter);
        shown = nothing;
    } else {
        QStringList lines = m_diff->split(QLatin1Char('\n'));
        // Limits what the text view has to lay out and colour. The count in the header is taken
        // from the whole diff, so it can include files whose lines are cut here.
        if (lines.size() > CopyChangesRules::kMaxLines)
            lines.resize(CopyChangesRules::kMaxLines);
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(12, 12, 12, 12);
        m_diffView = new QPlainTextEdit;
        m_diffView->setObjectName(QStringLiteral("copyChanges.diff"));
        m_diffView->setReadOnly(true);
        m_diffView->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_diffView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // The system's fixed font is taken for its family, and its size is then replaced so that
        // it matches the pixel-sized labels.
        QFont mono = m_diffView->font();
        mono.setPixelSize(11);
        m_diffView->setFont(mono);
        // Owned by the document it colours, so it needs no pointer here and goes away with the
        // text view. It is attached before the text is set.
        new CopyDiffColours(m_diffView->document());
        m_diffView->setPlainText(lines.join(QLatin1Char('\n')));
        layout->addWidget(m_diffView);
        shown = holder;
    }
    // The stack takes ownership of the new page; the waiting page stays in it, out of sight.
    m_body->addWidget(shown);
    m_body->setCurrentWidget(shown);
}

} // namespace orvane
