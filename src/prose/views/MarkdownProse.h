#pragma once

#include "prose/ProseDocument.h"
#include "prose/views/ProseLinks.h"
#include "prose/views/ProseMatches.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace orvane {

class ProseTextView;

// How the conversation shows a markdown text: file mentions become file links when the text
// belongs to folders, the document comes from the process's cache, each part is a
// `ProseTextView`, links go through `ProseLinks::route`, and a find request becomes hits and
// anchors in the parts. Setting the same content again only updates the hits, so a find
// keystroke lays nothing out again. A document too large to lay out at once shows its first
// parts and a button for the rest; a find hit in the rest shows it. Main thread only.
//
// A text view costs far more to make than its text costs to draw, and a long conversation makes
// rows ahead of the reader that may never be touched. With `Views::WhenUsed` the parts are
// drawn by this widget itself, from the copy each part was measured on, until something
// needs a view: the pointer moving over a part (that part's), a press, the focus, a find
// hit in a part, an accessibility client, or a caller asking for `parts()`. The views then
// take the parts' places, drawn the same, and the press or focus goes on to them.
class MarkdownProse final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 680;
    static constexpr int kShowAllSpacing = 8;

    enum class Views { AtOnce, WhenUsed };

    explicit MarkdownProse(QWidget* parent = nullptr, Views views = Views::AtOnce);
    ~MarkdownProse() override;

    // `roots` are the folders file mentions may point into; `openWeb` shows a web address in
    // the application's preview (the browser when absent).
    void setContent(const QString& text, const QStringList& roots, ProseLinkServices::OpenWeb openWeb = {},
                    std::optional<ProseFindRequest> find = std::nullopt);
    void setFind(std::optional<ProseFindRequest> find);
    // A text still growing (an answer streaming in) lays out only its last block anew at each
    // change: the parts before it stay, views and all. Shown the same either way. Taken at the
    // next setContent.
    void setGrowth(ProseDocument::Growth growth);
    // Link clicks go to these services (the process's current ones by default).
    void setLinkServices(std::shared_ptr<ProseLinkServices> services);

    // A text some view is about to show whole, with the folders it belongs to.
    struct Ahead {
        QString text;
        QStringList roots;
    };
    // The document a view shows for the text: linked to its roots, from the process's cache.
    // Any thread.
    [[nodiscard]] static std::shared_ptr<const ProseDocument> documentFor(const QString& text, const QStringList& roots,
                                                                          ProseAppearance appearance,
                                                                          ProseDocument::Growth growth);
    // Renders the texts on workers, in order, in the current appearance, so the views made for
    // them soon find their documents made or being made (they wait for the worker writing one
    // rather than write it again). Texts of an earlier call not begun yet are left: their
    // views were made meanwhile.
    static void renderAhead(QList<Ahead> texts);
    // How far below the GUI thread's priority the workers rendering ahead run (their nice
    // value, Linux's own measure, down to its lowest, then the idle class): they share the process's slice of a busy machine with the
    // thread that waits for their texts, and took half its time in the very frames they served.
    static constexpr int kAheadNice = 10;
    // The appearance documents are rendered in now.
    [[nodiscard]] static ProseAppearance currentAppearance();

    [[nodiscard]] const std::shared_ptr<const ProseDocument>& document() const { return m_document; }
    // The views of the parts shown, made now for parts still drawn without one.
    [[nodiscard]] QList<ProseTextView*> parts() const;
    // How many parts shown are drawn without a view.
    [[nodiscard]] qsizetype drawnParts() const;
    // The "show all" button while parts are held back, else null.
    [[nodiscard]] QAbstractButton* showAllButton() const { return m_showAllButton; }
    void showAll();

    // Whether it holds any text at all.
    [[nodiscard]] bool hasText() const { return !m_text.isEmpty(); }
    // Times painted since it was last shown or resized: a prose in view at 0 has not been
    // drawn yet (the test drive's blank-frame watch reads it).
    [[nodiscard]] int paintsSinceShown() const { return m_paints; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    class DrawnPart;
    // One part shown: its view once made, until then its place in the layout.
    struct Shown {
        ProseTextView* view = nullptr;
        DrawnPart* drawn = nullptr;
    };

    void rebuild();
    void addParts(qsizetype from, qsizetype to);
    [[nodiscard]] ProseTextView* makeView(qsizetype index);
    ProseTextView* useView(qsizetype index);
    void useViews();
    void applyFind();
    void applyMatches(qsizetype index);
    // Hands the event on to the view's text; without a view it is ignored.
    void forwardMouse(QMouseEvent* event, ProseTextView* view);
    [[nodiscard]] ProseTextView* viewAt(const QPoint& point) const;
    // The part drawn without a view at the point.
    [[nodiscard]] std::optional<qsizetype> drawnAt(const QPoint& point) const;
    [[nodiscard]] ProseAppearance appearance() const;

    QString m_text;
    QStringList m_roots;
    ProseDocument::Growth m_growth = ProseDocument::Growth::Whole;
    ProseDocument::Growth m_builtGrowth = ProseDocument::Growth::Whole;
    ProseLinkServices::OpenWeb m_openWeb;
    std::optional<ProseFindRequest> m_find;
    std::shared_ptr<ProseLinkServices> m_services;
    std::shared_ptr<const ProseDocument> m_document;
    ProseAppearance m_appearance = ProseAppearance::Light;
    QVBoxLayout* m_layout;
    Views m_viewsMade;
    QList<Shown> m_shown;
    QList<QList<ProseMatch>> m_matches;
    QPointer<ProseTextView> m_pressed;
    QAbstractButton* m_showAllButton = nullptr;
    bool m_built = false;
    bool m_showingAll = false;
    int m_paints = 0;
};

} // namespace orvane
