#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace orvane {

// Advertises one DNS-SD service through the Avahi daemon, on Avahi's own thread. Without a
// daemon it logs once and does nothing else: the link works without being advertised.
class LinkAdvertiser final {
public:
    LinkAdvertiser();
    ~LinkAdvertiser();
    LinkAdvertiser(const LinkAdvertiser&) = delete;
    LinkAdvertiser& operator=(const LinkAdvertiser&) = delete;

    // Replaces what was advertised before.
    void publish(const QString& name, const QString& type, quint16 port, const QList<QPair<QString, QString>>& txt);
    void withdraw();

private:
    struct Avahi;
    std::unique_ptr<Avahi> m_avahi;
};

} // namespace orvane
