#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace orvane::test {

// Collects the lines logged under one category while it lives (from any thread); other
// lines go on to the previous handler.
class LogCapture final {
public:
    explicit LogCapture(const char* category = "app.orvane.lifecycle");
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] qsizetype count() const { return lines().size(); }
    // Lines that start with `prefix`.
    [[nodiscard]] QStringList startingWith(const QString& prefix) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

} // namespace orvane::test
