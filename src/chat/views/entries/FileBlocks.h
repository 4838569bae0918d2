#pragma once

#include "chat/views/entries/EntryOperations.h"
#include "model/chat/ArtifactRef.h"

#include <QAbstractButton>
#include <QFrame>
#include <QImage>

class QLabel;

namespace orvane::kit {
class EasedValue;
class ElidedLabel;
}

namespace orvane {

// The file blocks' rules. Pure apart from resolving paths on disk; any thread.
namespace FileBlockRules {
// Artifact references resolved under the base, the unresolved dropped.
[[nodiscard]] QStringList resolved(const std::vector<ArtifactRef>& refs, const QString& base);
// Whether the file is still where the agent made it.
enum class Presence { Found, Missing };
// The card's second line: missing, the size (zero as a digit, never negative), or nothing.
[[nodiscard]] QString subtitle(const ArtifactRef& ref, Presence presence);
// What "Open" does with a file an agent made: show it in our own preview, hand it to the
// desktop's default application, or only show it in its folder (anything that could run).
enum class OpenWay { Preview, DefaultApp, ShowInFolder };
[[nodiscard]] OpenWay openWay(const QString& path);
// The tile's symbol for a kind.
[[nodiscard]] QString kindGlyph(ArtifactRef::Kind kind);
} // namespace FileBlockRules

// One file of a turn: a card that previews it on a click, with "Preview", "Show in Folder"
// and "Open" in its menu, draggable out. The reference is resolved again at every refresh
// and at every action; a missing file gives a disabled card with an empty menu.
class FileBlock final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;

    FileBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setRef(const ArtifactRef& ref);

    [[nodiscard]] bool missing() const { return m_missing; }
    [[nodiscard]] QString nameText() const;
    [[nodiscard]] QString subtitleText() const;
    [[nodiscard]] QString trailingText() const;
    [[nodiscard]] QStringList menuTitles() const;
    // Runs the menu item with that title, as a click on it would.
    void triggerMenu(const QString& title);
    void preview();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] std::optional<QString> resolve() const;
    void refresh();
    void open();

    EntryEnvironment m_environment;
    ArtifactRef m_ref;
    bool m_missing = true;
    bool m_hovering = false;
    QPoint m_pressAt;
    bool m_pressed = false;
    QLabel* m_tile;
    kit::ElidedLabel* m_name;
    QLabel* m_subtitle;
    QLabel* m_trailing;
};

// One picture of a gallery: 104 × 78, the picture squeezed to 4:3 and read off the main
// thread; a placeholder until then or when it cannot be read.
class Thumbnail final : public QWidget {
    Q_OBJECT
public:
    explicit Thumbnail(QWidget* parent = nullptr);
    void setPath(const QString& path);
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QSize sizeHint() const override { return {104, 78}; }

signals:
    void clicked();
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_path;
    QImage m_image;
    bool m_loading = false;
    // How far the hover's slight growth has come, 0 to 1.
    kit::EasedValue* m_hover = nullptr;
    bool m_pressed = false;
    QPoint m_pressAt;
};

// Several pictures of a turn under an optional caption; a click previews the gallery's files
// that still exist from the clicked one, and a line counts those no longer on disk.
class GalleryBlock final : public QWidget {
    Q_OBJECT
public:
    GalleryBlock(EntryEnvironment environment, QWidget* parent = nullptr);
    void setBlock(const std::vector<ArtifactRef>& refs, const QString& caption);

    [[nodiscard]] QList<Thumbnail*> thumbnails() const { return m_thumbnails; }
    [[nodiscard]] QString captionText() const;
    [[nodiscard]] QString missingText() const;
    void present(int index);

private:
    EntryEnvironment m_environment;
    std::vector<ArtifactRef> m_refs;
    QLabel* m_caption;
    QWidget* m_grid;
    QLabel* m_missing;
    QList<Thumbnail*> m_thumbnails;
};

// Starts dragging a file out of the application.
void dragFileOut(QWidget* source, const QString& path);

} // namespace orvane
