#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

// Whether the "decisions.json" an agent left beside a report holds questions for the user,
// and their title; and the title the report's own "report.json" gives it, in the words and
// script it was written in. Agents write these files, so one may be huge, a pipe or on a slow
// mount: each is looked at off the main thread, read only as a regular file of at most 1 MiB,
// and kept by its path with its size, change time and file identity, so a file that did not
// change is not read again. Only one look per report runs at a time; a look asked for
// meanwhile runs after it. Main thread.
class ReportDecisions final : public QObject {
    Q_OBJECT
public:
    struct Answer {
        bool questions = false;
        // The set's title, trimmed; may be empty.
        QString title;
        // The report's own title (the manifest's "title", trimmed); none when it gives none.
        std::optional<QString> reportTitle;
        bool operator==(const Answer&) const = default;
    };
    // Reads and judges one "decisions.json"; runs on a worker thread.
    using Reader = std::function<Answer(const QString& decisionsPath)>;

    // `reader` stands in for the real one in tests.
    explicit ReportDecisions(QObject* parent = nullptr, Reader reader = {});
    ~ReportDecisions() override;

    // What the last look found beside the report; none before a first look ended.
    [[nodiscard]] std::optional<Answer> known(const QString& reportPath) const;
    // Looks again at the file beside each report.
    void look(const QStringList& reportPaths);

    [[nodiscard]] int looksInFlight() const { return static_cast<int>(m_inFlight.size()); }
    // Files read so far (a look at an unchanged file reads nothing).
    [[nodiscard]] int reads() const { return m_reads; }

    [[nodiscard]] static QString decisionsPath(const QString& reportPath);
    // "report.json" beside the report.
    [[nodiscard]] static QString manifestPath(const QString& reportPath);
    // The real reader.
    [[nodiscard]] static Answer readDecisions(const QString& decisionsPath);
    // The manifest's title, trimmed; none when it cannot be read or gives no title.
    [[nodiscard]] static std::optional<QString> readReportTitle(const QString& manifestPath);

signals:
    // Some report's answer changed.
    void answered();

public:
    // The file as the last look saw it; a file replaced, grown or touched looks different.
    struct Stamp {
        bool exists = false;
        bool regular = false;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        Stamp manifest;
        Answer answer;
    };
    struct Looked {
        Entry entry;
        bool read = false;
    };

private:
    void start(const QString& path);
    void finished(const QString& path, const Looked& looked);

    Reader m_reader;
    QHash<QString, Entry> m_cache;
    QSet<QString> m_inFlight;
    QSet<QString> m_again;
    int m_reads = 0;
};

} // namespace orvane
