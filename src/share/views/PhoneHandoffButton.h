#pragma once

#include "share/views/PhoneHandoff.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace orvane::kit {
class IconButton;
}

namespace orvane {

class ShareCenter;

// The web preview's phone button for a shared page: it opens a popover below itself with the
// page's QR code, its phone addresses and a copy button. Disabled while there is no address
// (the server does not listen). GUI thread.
class PhoneHandoffButton final : public QWidget {
    Q_OBJECT
public:
    PhoneHandoffButton(QList<QUrl> urls, QString title, QWidget* parent = nullptr);

    // The button for a loopback address of the share server, following the server's state;
    // none for any other address, or without a center.
    [[nodiscard]] static PhoneHandoffButton* forAddress(ShareCenter* center, const QUrl& address, QWidget* parent);

    void setUrls(QList<QUrl> urls);
    [[nodiscard]] const QList<QUrl>& urls() const { return m_urls; }
    [[nodiscard]] kit::IconButton* button() const { return m_button; }
    [[nodiscard]] bool shown() const;
    // The open popover's content; none while closed.
    [[nodiscard]] PhoneHandoff* content() const { return m_content; }
    void toggle();

private:
    QList<QUrl> m_urls;
    QString m_title;
    kit::IconButton* m_button;
    QWidget* m_popup;
    QPointer<PhoneHandoff> m_content;
};

} // namespace orvane
