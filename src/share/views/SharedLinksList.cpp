/*
 * Keeps a column of link rows in step with the share store. Every change goes through sync, which
 * runs at construction, on the store's signal and when the expiry timer fires: it picks the links
 * to show, reuses or makes their rows, puts them in order and arms the timer for the next expiry.
 * Removing only asks the center; the rows themselves go in the sync that follows the store's
 * signal.
 */
#include "share/views/SharedLinksList.h"

#include "base/ContinuousTimer.h"
#include "share/ShareCenter.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/PlainLabel.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace orvane {

SharedLinksList::SharedLinksList(ShareCenter& shares, QWidget* parent, Clock clock)
    : QWidget(parent)
    , m_shares(&shares)
    , m_clock(std::move(clock))
    , m_expiry(new ContinuousTimer(this))
{
    connect(m_expiry, &ContinuousTimer::timeout, this, &SharedLinksList::sync);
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
    // Comes last because it fills the rows column and arms the expiry timer, which must both exist
    // by now.
    sync();
}

// Expired links are dropped before the cut, so they never take a row from a live one: of 35 links
// with 3 expired, 32 are sorted and the 2 oldest fall away.
std::vector<ShareLink> SharedLinksList::shownLinks(const std::vector<ShareLink>& links, const QDateTime& now)
{
    std::vector<ShareLink> sorted;
    std::copy_if(links.begin(), links.end(), std::back_inserter(sorted),
                 [&now](const ShareLink& link) { return !link.expired(now); });
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ShareLink& a, const ShareLink& b) { return a.createdAt > b.createdAt; });
    if (sorted.size() > size_t(kShownRows))
        sorted.resize(size_t(kShownRows));
    return sorted;
}

QStringList SharedLinksList::rowTokens() const
{
    // Read from the layout rather than from m_rows, since a hash keeps no order.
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
    // rowTokens reads this property back from the widget.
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
    // Copied because the row outlives the link it was made from, which belongs to a list local to
    // sync.
    const QString token = link.token;
    connect(remove, &QAbstractButton::clicked, this, [this, token] {
        if (!m_shares)
            return;
        // Looked up as stored: a link that expired a moment ago still goes when asked to.
        const std::vector<ShareLink>& links = m_shares->store().links();
        const auto found =
            std::find_if(links.begin(), links.end(), [&token](const ShareLink& l) { return l.token == token; });
        // Inside this method the plain name means the button above, so the call to the list's own
        // method needs this->.
        if (found != links.end())
            this->remove(*found);
    });
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

void SharedLinksList::sync()
{
    const QDateTime now = timeNow(m_clock);
    const std::vector<ShareLink> shown =
        m_shares ? shownLinks(m_shares->store().links(), now) : std::vector<ShareLink>{};
    // Rows still wanted move from m_rows to kept, and what is left behind has no link any more.
    // With rows A, B, C and links D, A, B, the rows A and B are taken, D is made and C is deleted.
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
    // After step i the first i + 1 places are final. Taking the row out first lets a kept row move
    // to its new place; for a new row that removal does nothing.
    for (qsizetype i = 0; i < qsizetype(shown.size()); ++i) {
        QWidget* row = m_rows.value(shown[size_t(i)].token);
        m_rowsColumn->removeWidget(row);
        m_rowsColumn->insertWidget(int(i), row);
    }
    setVisible(!shown.empty());
    armExpiry(shown, now);
}

// Waits for the earliest end among the shown links only, as one beyond the last row has nothing to
// take away. An end already past, say by 2 seconds, gives a wait of 0 instead of -2000, so the
// list looks again at once.
void SharedLinksList::armExpiry(const std::vector<ShareLink>& shown, const QDateTime& now)
{
    std::optional<QDateTime> next;
    for (const ShareLink& link : shown) {
        const QDateTime ends = link.createdAt.addSecs(ShareLink::kLifetimeSeconds);
        if (!next || ends < *next)
            next = ends;
    }
    if (!next) {
        m_expiry->stop();
        return;
    }
    // A wall clock set back meanwhile only makes the list look again and wait anew.
    m_expiry->start(std::max<qint64>(now.msecsTo(*next), 0));
}

void SharedLinksList::remove(const ShareLink& link)
{
    // The guarded pointer is null once the center is destroyed, and the request is then dropped.
    if (m_shares)
        m_shares->remove(link.token);
}

void SharedLinksList::removeAll()
{
    if (m_shares)
        m_shares->removeAll();
}

} // namespace orvane
