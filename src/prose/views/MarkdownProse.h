#pragma once

#include "prose/ProseDocument.h"
#include "prose/views/ProseLinks.h"
#include "prose/views/ProseMatches.h"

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
class MarkdownProse final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 680;
    static constexpr int kShowAllSpacing = 8;

    explicit MarkdownProse(QWidget* parent = nullptr);

    // `roots` are the folders file mentions may point into; `openWeb` shows a web address in
    // the application's preview (the browser when absent).
    void setContent(const QString& text, const QStringList& roots, ProseLinkServices::OpenWeb openWeb = {},
                    std::optional<ProseFindRequest> find = std::nullopt);
    void setFind(std::optional<ProseFindRequest> find);
    // Link clicks go to these services (the process's current ones by default).
    void setLinkServices(std::shared_ptr<ProseLinkServices> services);

    [[nodiscard]] const std::shared_ptr<const ProseDocument>& document() const { return m_document; }
    [[nodiscard]] QList<ProseTextView*> parts() const { return m_views; }
    // The "show all" button while parts are held back, else null.
    [[nodiscard]] QAbstractButton* showAllButton() const { return m_showAllButton; }
    void showAll();

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

private:
    void rebuild();
    void addViews(qsizetype from, qsizetype to);
    void applyFind();
    [[nodiscard]] ProseAppearance appearance() const;

    QString m_text;
    QStringList m_roots;
    ProseLinkServices::OpenWeb m_openWeb;
    std::optional<ProseFindRequest> m_find;
    std::shared_ptr<ProseLinkServices> m_services;
    std::shared_ptr<const ProseDocument> m_document;
    ProseAppearance m_appearance = ProseAppearance::Light;
    QVBoxLayout* m_layout;
    QList<ProseTextView*> m_views;
    QAbstractButton* m_showAllButton = nullptr;
    bool m_built = false;
    bool m_showingAll = false;
};

} // namespace orvane
