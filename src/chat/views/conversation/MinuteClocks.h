#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

namespace orvane {

// A row's clock text is formatted for every row built, and rows of a chat are often a minute
// or less apart: the texts are kept by minute. Zone offsets have been whole minutes since
// 1972, so a later moment's minute tells its clock; earlier ones are formatted each time.
class MinuteClocks final {
public:
    using Format = std::function<QString(const QDateTime&)>;
    static constexpr qsizetype kKept = 2048;

    explicit MinuteClocks(Format format);
    [[nodiscard]] QString text(const QDateTime& moment);

private:
    Format m_format;
    // By minutes since the epoch; emptied when full.
    QHash<qint64, QString> m_texts;
};

} // namespace orvane
