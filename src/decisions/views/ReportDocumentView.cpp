#include "decisions/views/ReportDocumentView.h"

#include "base/BoundedFile.h"
#include "base/UserCharacters.h"
#include "core/AppModel.h"
#include "core/ToastMessage.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionFiles.h"
#include "decisions/ReportPage.h"
#include "decisions/views/DecisionPanel.h"
#include "decisions/views/ReportBrowser.h"
#include "decisions/views/ReportViewerServices.h"
#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "prose/views/MarkdownProse.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Far more than any report an agent writes.
constexpr qint64 kMaxReportBytes = qint64(32) * 1024 * 1024;

QLabel* headerLabel(const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.now());
    label->setPalette(palette);
    return label;
}

class ReportHeader final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kit::colors::sunkenField().now());
        painter.fillRect(QRect(0, height() - 1, width(), 1), kit::colors::line().now());
    }
};

} // namespace

ReportDocumentView::ReportDocumentView(DecisionDesk& desk, ReportViewer viewer, std::unique_ptr<ReportViewerServices> services,
                                       QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_viewer(std::move(viewer))
    , m_services(services ? std::move(services) : std::make_unique<ReportViewerServices>())
    , m_row(new QWidget(this))
{
    setObjectName(QStringLiteral("decisions.viewer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new ReportHeader(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 11, 16, 12);
    headerRow->setSpacing(10);
    m_close = new kit::IconButton(kit::Symbol::XMark, 30, 15, kit::colors::textSecondary(), header);
    m_close->setToolTip(uiText("Close"));
    connect(m_close, &QAbstractButton::clicked, this, &ReportDocumentView::closeViewer);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ReportDocumentView::closeViewer);
    headerRow->addWidget(m_close);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    m_kicker = new kit::Eyebrow(QString(), kit::colors::textFaint(), header);
    titles->addWidget(m_kicker);
    QFont titleFont = kit::fonts::themeFont(14, QFont::DemiBold);
    m_title = headerLabel(titleFont, kit::colors::textPrimary(), header);
    m_title->setAccessibleName(QStringLiteral("report-title"));
    titles->addWidget(m_title);
    headerRow->addLayout(titles, 1);
    m_pdf = new kit::OrvaneButton(uiText("Save as PDF"), kit::ButtonRole::Quiet, header);
    connect(m_pdf, &QAbstractButton::clicked, this, &ReportDocumentView::exportPdf);
    headerRow->addWidget(m_pdf);
    auto* reveal = new kit::IconButton(kit::Symbol::Folder, 30, 15, kit::colors::textSecondary(), header);
    reveal->setToolTip(uiText("Reveal the report folder"));
    connect(reveal, &QAbstractButton::clicked, this, [this] { m_services->revealFolderOf(m_viewer.htmlURL.toLocalFile()); });
    headerRow->addWidget(reveal);
    auto* open = new kit::IconButton(kit::Symbol::Globe, 30, 15, kit::colors::textSecondary(), header);
    open->setToolTip(uiText("Open in a browser"));
    connect(open, &QAbstractButton::clicked, this, [this] { m_services->openWithDefaultApp(m_viewer.htmlURL.toLocalFile()); });
    headerRow->addWidget(open);
    column->addWidget(header);

    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addWidget(m_row, 1);
    showDocument();
}

ReportDocumentView::~ReportDocumentView() = default;

void ReportDocumentView::setViewer(ReportViewer viewer)
{
    if (viewer == m_viewer)
        return;
    m_viewer = std::move(viewer);
    showDocument();
}

bool ReportDocumentView::isMarkdown() const
{
    const QString suffix = QFileInfo(m_viewer.htmlURL.toLocalFile()).suffix().toLower();
    return suffix == QLatin1String("md") || suffix == QLatin1String("markdown");
}

void ReportDocumentView::showDocument()
{
    const QString path = m_viewer.htmlURL.toLocalFile();
    m_asksToDecide = DecisionFiles::setOf(path).has_value();
    m_kicker->setText(kicker());
    m_title->setText(m_viewer.title);
    m_pdf->setVisible(!m_viewer.isVideo);

    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    if (isMarkdown()) {
        delete m_browser;
        m_browser = nullptr;
        if (!m_proseScroll) {
            m_proseScroll = new QScrollArea(m_row);
            m_proseScroll->setWidgetResizable(true);
            m_proseScroll->setFrameShape(QFrame::NoFrame);
            m_prose = new MarkdownProse;
            m_proseScroll->setWidget(m_prose);
            row->insertWidget(0, m_proseScroll, 1);
        }
        const QString text = QString::fromUtf8(BoundedFile::read(path, kMaxReportBytes).value_or(QByteArray()));
        m_prose->setContent(text, {QFileInfo(path).absolutePath()});
    } else {
        delete m_proseScroll;
        m_proseScroll = nullptr;
        m_prose = nullptr;
        if (!m_browser) {
            m_browser = new ReportBrowser(*m_services, m_row);
            row->insertWidget(0, m_browser, 1);
        }
        m_browser->showReport(m_viewer.htmlURL);
    }

    const bool wantsPanel = m_asksToDecide && !m_viewer.isVideo;
    if (wantsPanel && !m_panel) {
        m_panel = new DecisionPanel(m_desk, path, m_row);
        row->addWidget(m_panel);
    } else if (wantsPanel) {
        m_panel->setReportPath(path);
    } else if (m_panel) {
        delete m_panel;
        m_panel = nullptr;
    }
}

QString ReportDocumentView::kicker() const
{
    if (m_asksToDecide)
        return uiText("Questions for you");
    if (m_viewer.itemID)
        return uiText("One task · one report");
    if (m_viewer.isVideo)
        return uiText("Recorded result");
    return uiText("Result");
}

QString ReportDocumentView::pdfName(const QString& title)
{
    QString name = title.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty())
        name = QStringLiteral("report");
    return UserCharacters::head(name, 80) + QStringLiteral(".pdf");
}

bool ReportDocumentView::writePdf(const QString& path) const
{
    QTextDocument document;
    if (m_browser) {
        document.setHtml(m_browser->document()->toHtml());
    } else {
        const QString text = QString::fromUtf8(BoundedFile::read(m_viewer.htmlURL.toLocalFile(), kMaxReportBytes).value_or(QByteArray()));
        document.setHtml(ReportPage::fromMarkdown(m_viewer.title, text));
    }
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    QPdfWriter writer(path);
    writer.setTitle(m_viewer.title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    document.print(&writer);
    return QFileInfo(path).size() > 0;
}

void ReportDocumentView::exportPdf()
{
    if (m_viewer.isVideo)
        return;
    const auto path = m_services->choosePdfPath(this, pdfName(m_viewer.title));
    if (!path)
        return;
    m_pdf->setText(uiText("Exporting…"));
    m_pdf->setEnabled(false);
    const bool saved = writePdf(*path);
    m_pdf->setText(uiText("Save as PDF"));
    m_pdf->setEnabled(true);
    if (saved)
        postNotice(uiText("Saved the PDF"), ToastMessage::Kind::Success);
    else
        postNotice(uiText("Could not save the PDF"), ToastMessage::Kind::Error);
}

void ReportDocumentView::postNotice(const QString& text, ToastMessage::Kind kind)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = kind;
    m_desk.model().postToast(std::move(toast));
}

void ReportDocumentView::closeViewer()
{
    m_desk.model().setReportViewer(std::nullopt);
}

void ReportDocumentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors::field().now());
}

} // namespace orvane
