#pragma once

#include "base/Clock.h"
#include "share/ShareLink.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace orvane {

class ContinuousTimer;
class ShareCenter;

// The settings window's list of what is shared with the phone: the 30 newest links, each
// with its title, where it lies and a Remove button, and "Remove all". Hidden while nothing
// is shared. Rows are kept per token and follow the store; a link that expires while the list
// is open leaves it then. GUI thread.
class SharedLinksList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownRows = 30;

    // `clock` is the wall clock the links' age is read on; empty for the system's.
    explicit SharedLinksList(ShareCenter& shares, QWidget* parent = nullptr, Clock clock = {});

    // The links shown: those not expired at `now`, newest first (a stable sort: links of one
    // instant keep store order).
    [[nodiscard]] static std::vector<ShareLink> shownLinks(const std::vector<ShareLink>& links, const QDateTime& now);
    // The tokens of the rows, top to bottom.
    [[nodiscard]] QStringList rowTokens() const;
    [[nodiscard]] QWidget* row(const QString& token) const { return m_rows.value(token); }

    void remove(const ShareLink& link);
    void removeAll();

private:
    QWidget* makeRow(const ShareLink& link);
    void sync();
    // Waits for the next shown link to expire.
    void armExpiry(const std::vector<ShareLink>& shown, const QDateTime& now);

    QPointer<ShareCenter> m_shares;
    Clock m_clock;
    QVBoxLayout* m_rowsColumn;
    QHash<QString, QWidget*> m_rows;
    // On the continuous clock: a link that expired while the machine slept is gone on waking.
    ContinuousTimer* m_expiry;
};

} // namespace orvane
