#pragma once

#include "core/services/ShareLink.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace orvane {

class ShareCenter;

// The settings window's list of what is shared with the phone: the 30 newest links, each
// with its title, where it lies and a Remove button, and "Remove all". Hidden while nothing
// is shared. Rows are kept per token and follow the store. GUI thread.
class SharedLinksList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownRows = 30;

    explicit SharedLinksList(ShareCenter& shares, QWidget* parent = nullptr);

    // The links shown, newest first (a stable sort: links of one instant keep store order).
    [[nodiscard]] static std::vector<ShareLink> shownLinks(const std::vector<ShareLink>& links);
    // The tokens of the rows, top to bottom.
    [[nodiscard]] QStringList rowTokens() const;
    [[nodiscard]] QWidget* row(const QString& token) const { return m_rows.value(token); }

    void remove(const ShareLink& link);
    void removeAll();

private:
    QWidget* makeRow(const ShareLink& link);
    void sync();

    QPointer<ShareCenter> m_shares;
    QVBoxLayout* m_rowsColumn;
    QHash<QString, QWidget*> m_rows;
};

} // namespace orvane
