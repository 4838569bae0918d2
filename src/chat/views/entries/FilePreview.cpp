/*
 * Shows a list of files one at a time in a single reused window. Callers go through the shared
 * presenter, which makes or replaces the window and hands it the list. The window moves an index
 * by buttons or keys, and each move runs load(), which picks one of three stacked pages. Pictures
 * and text come in later from background reads, and a generation counter ties each result to the
 * load that asked for it. The index stops at both ends of the list instead of wrapping round.
 */
#include "chat/views/entries/FilePreview.h"

#include "base/BoundedFile.h"
#include "chat/views/entries/ThumbnailReader.h"
#include "engine/process/Background.h"
#include "kit/Theme.h"
#include "model/chat/ArtifactRef.h"
#include "model/common/UiText.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {
// 1,048,576 bytes, the most that is read of a text file however long it is.
constexpr qint64 kTextLimit = 1024 * 1024;
} // namespace

FilePreviewWindow::FilePreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_name(new QLabel(this))
    , m_position(new QLabel(this))
    , m_previous(new QPushButton(uiText("Previous"), this))
    , m_next(new QPushButton(uiText("Next"), this))
    , m_pages(new QStackedWidget(this))
    , m_image(new QLabel(m_pages))
    , m_text(new QPlainTextEdit(m_pages))
    , m_none(new QLabel(m_pages))
{
    setObjectName(QStringLiteral("file.preview"));
    resize(720, 560);
    // File names reach these labels, so they are held to plain text: a name such as <b>a</b>
    // appears as written instead of turning bold.
    m_name->setTextFormat(Qt::PlainText);
    m_position->setTextFormat(Qt::PlainText);
    m_none->setTextFormat(Qt::PlainText);
    m_none->setAlignment(Qt::AlignCenter);
    m_none->setWordWrap(true);
    m_image->setAlignment(Qt::AlignCenter);
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pages->addWidget(m_image);
    m_pages->addWidget(m_text);
    m_pages->addWidget(m_none);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_previous);
    bar->addWidget(m_name, 1);
    bar->addWidget(m_position);
    bar->addWidget(m_next);
    column->addLayout(bar);
    column->addWidget(m_pages, 1);
    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
}

// Hides QWidget::show(), which is why the base call below is spelled out. Loading comes first, so
// the window appears with its name and page already chosen, and shown() is emitted before it is
// visible.
void FilePreviewWindow::show(const QStringList& paths, int index)
{
    m_paths = paths;
    m_index = FilePreview::clampIndex(index, paths.size());
    load();
    QWidget::show();
    raise();
    activateWindow();
}

// At an end the clamp gives back the current index: with three files at index 2, a step of 1 asks
// for 3, gets 2 and returns. Nothing is then read again and shown() is not emitted.
void FilePreviewWindow::step(int delta)
{
    if (m_paths.isEmpty())
        return;
    const int next = FilePreview::clampIndex(m_index + delta, m_paths.size());
    if (next == m_index)
        return;
    m_index = next;
    load();
}

QString FilePreviewWindow::title() const
{
    return m_name->text();
}

// The image page without a pixmap means a read under way, because load() clears the old picture
// and a failed read switches to the message page. The text page reports "text" even before its
// content has come in.
QString FilePreviewWindow::showing() const
{
    if (m_pages->currentWidget() == m_text)
        return QStringLiteral("text");
    if (m_pages->currentWidget() == m_image)
        return m_image->pixmap().isNull() ? QStringLiteral("loading") : QStringLiteral("image");
    return QStringLiteral("none");
}

void FilePreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up)
        step(-1);
    else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down || event->key() == Qt::Key_Space)
        step(1);
    else if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void FilePreviewWindow::load()
{
    // Each load takes a new number, and its callbacks keep a copy. If file A was load 4 and the
    // user moves on to B as load 5, A's late result compares 4 with 5 and is dropped.
    const quint64 generation = ++m_generation;
    const QString path = m_paths.value(m_index);
    const QFileInfo info(path);
    m_name->setText(info.fileName());
    setWindowTitle(info.fileName());
    m_position->setText(uiText("%lld of %lld", {QString::number(m_index + 1), QString::number(m_paths.size())}));
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index + 1 < m_paths.size());
    // Done for every kind of file: the previous picture must not stand under the new name, and
    // showing() takes the empty pixmap as loading.
    m_image->clear();
    const ArtifactRef::Kind kind = ArtifactRef::kindForPath(path);
    const QString suffix = info.suffix().toLower();
    const bool textLike = kind == ArtifactRef::Kind::Code || kind == ArtifactRef::Kind::Log
        || suffix == QLatin1String("md") || suffix == QLatin1String("txt");
    if (kind == ArtifactRef::Kind::Image) {
        m_pages->setCurrentWidget(m_image);
        const QSize box = QSize(1400, 1050) * devicePixelRatioF();
        const auto fitted = [path, box] { return ThumbnailReader::fitted(path, box); };
        runInBackground(nullptr, this, fitted, [this, generation](const QImage& image) {
            // Only the file still on screen takes its picture.
            if (generation != m_generation)
                return;
            if (image.isNull()) {
                m_none->setText(uiText("This picture cannot be shown."));
                m_pages->setCurrentWidget(m_none);
                return;
            }
            QPixmap pixmap = QPixmap::fromImage(image);
            // The image was fitted to a box in device pixels. Marking the ratio makes the label
            // lay it out in logical ones: 2800 pixels across take 1400 at a ratio of 2.
            pixmap.setDevicePixelRatio(devicePixelRatioF());
            m_image->setPixmap(pixmap);
        });
    } else if (textLike) {
        m_text->clear();
        m_pages->setCurrentWidget(m_text);
        // An agent's file: a pipe planted under the name would block a plain open, and a huge
        // file would load whole, so only a regular file's head is read, off the main thread.
        runInBackground(
            nullptr, this, [path] { return BoundedFile::readHead(path, kTextLimit); },
            [this, generation](const std::optional<QByteArray>& head) {
                if (generation != m_generation)
                    return;
                // A read without a result leaves the page blank. A character cut in two by the
                // limit decodes to a replacement mark and does not spoil the text before it.
                m_text->setPlainText(head ? QString::fromUtf8(*head) : QString());
            });
    } else {
        m_none->setText(info.fileName() + u'\n' + QLocale().formattedDataSize(std::max<qint64>(0, info.size()), 1,
                                                                             QLocale::DataSizeSIFormat));
        m_pages->setCurrentWidget(m_none);
    }
    // Tells that the page has been chosen, not that its content is there; a background read may
    // still be running.
    emit shown(m_index);
}

// Made at the first call and kept until the program ends.
FilePreview& FilePreview::shared()
{
    static FilePreview presenter;
    return presenter;
}

// With four files, -1 gives 0 and 9 gives 3. An empty list has to return early, since std::clamp
// requires a lower bound that is not above the upper one, and here the upper would be -1.
int FilePreview::clampIndex(int index, qsizetype count)
{
    if (count <= 0)
        return 0;
    return std::clamp(index, 0, int(count - 1));
}

void FilePreview::present(const QStringList& paths, int index)
{
    if (paths.isEmpty())
        return;
    m_paths = paths;
    // A closed window is deleted at the event loop's next turn (Qt clears its delete-on-close
    // mark as it asks): shown again, it would go under whoever holds it then.
    if (m_window && m_window->isHidden()) {
        m_window->deleteLater();
        m_window = nullptr;
    }
    // A window still open is reused and just given the new list. The guarded pointer turns null by
    // itself once the window is deleted, so this test also covers a window that has already gone.
    if (!m_window) {
        m_window = new FilePreviewWindow;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_window->show(paths, index);
}

} // namespace orvane
