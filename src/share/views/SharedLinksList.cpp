#include "share/views/SharedLinksList.h"

#include "core/services/ShareCenter.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/PlainLabel.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

SharedLinksList::SharedLinksList(ShareCenter& shares, QWidget* parent)
    : QWidget(parent)
    , m_shares(&shares)
{
    setObjectName(QStringLiteral("sharedLinks"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(kit::plainLabel(uiText("Shared with the phone"), 11.5, QFont::Medium, kit::colors::textPrimary(), this));
    header->addStretch(1);
    auto* all = new kit::OrvaneButton(uiText("Remove all"), kit::ButtonRole::Quiet, this);
    all->setObjectName(QStringLiteral("sharedLinks.removeAll"));
    connect(all, &QAbstractButton::clicked, this, &SharedLinksList::removeAll);
    header->addWidget(all);
    column->addLayout(header);
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setSpacing(8);
    column->addLayout(m_rowsColumn);
    connect(&shares.store(), &ShareStore::linksChanged, this, &SharedLinksList::sync);
    sync();
}

std::vector<ShareLink> SharedLinksList::shownLinks(const std::vector<ShareLink>& links)
{
    std::vector<ShareLink> sorted = links;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ShareLink& a, const ShareLink& b) { return a.createdAt > b.createdAt; });
    if (sorted.size() > size_t(kShownRows))
        sorted.resize(size_t(kShownRows));
    return sorted;
}

QStringList SharedLinksList::rowTokens() const
{
    QStringList tokens;
    for (int i = 0; i < m_rowsColumn->count(); ++i) {
        QWidget* widget = m_rowsColumn->itemAt(i)->widget();
        if (widget)
            tokens << widget->property("token").toString();
    }
    return tokens;
}

QWidget* SharedLinksList::makeRow(const ShareLink& link)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("sharedLinks.row"));
    row->setProperty("token", link.token);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new kit::ElidedLabel(link.title, Qt::ElideRight, row);
    title->setObjectName(QStringLiteral("sharedLinks.title"));
    title->setFont(kit::fonts::themeFont(11.5, QFont::Medium));
    title->setColor(kit::colors::textPrimary());
    texts->addWidget(title);
    auto* path = new kit::ElidedLabel(link.displayPath(), Qt::ElideMiddle, row);
    path->setObjectName(QStringLiteral("sharedLinks.path"));
    QFont mono = kit::fonts::themeFont(10.5, QFont::Normal);
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    path->setFont(mono);
    path->setColor(kit::colors::textTertiary());
    texts->addWidget(path);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    auto* remove = new kit::OrvaneButton(uiText("Remove"), kit::ButtonRole::Quiet, row);
    remove->setObjectName(QStringLiteral("sharedLinks.remove"));
    remove->setAccessibleName(uiText("Remove the link to ") + link.title);
    const QString token = link.token;
    connect(remove, &QAbstractButton::clicked, this, [this, token] {
        if (!m_shares)
            return;
        if (const std::optional<ShareLink> now = m_shares->store().link(token))
            this->remove(*now);
    });
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

void SharedLinksList::sync()
{
    const std::vector<ShareLink> shown = m_shares ? shownLinks(m_shares->store().links()) : std::vector<ShareLink>{};
    QHash<QString, QWidget*> kept;
    for (const ShareLink& link : shown) {
        QWidget* row = m_rows.take(link.token);
        // A link is never changed in place, only added or removed; its row is kept as it is.
        if (!row)
            row = makeRow(link);
        kept.insert(link.token, row);
    }
    for (QWidget* gone : std::as_const(m_rows))
        delete gone;
    m_rows = kept;
    for (qsizetype i = 0; i < qsizetype(shown.size()); ++i) {
        QWidget* row = m_rows.value(shown[size_t(i)].token);
        m_rowsColumn->removeWidget(row);
        m_rowsColumn->insertWidget(int(i), row);
    }
    setVisible(!shown.empty());
}

void SharedLinksList::remove(const ShareLink& link)
{
    if (m_shares)
        m_shares->remove(link.token);
}

void SharedLinksList::removeAll()
{
    if (m_shares)
        m_shares->removeAll();
}

} // namespace orvane
