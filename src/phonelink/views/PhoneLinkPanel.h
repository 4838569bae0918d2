#pragma once

#include "core/ToastMessage.h"
#include "phonelink/MobileLink.h"
#include "phonelink/PairedDevice.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace orvane {

// Where the user pairs a phone with this computer and looks after the paired ones: the
// link's state, the QR code of the one-time pairing link with its countdown, where to get the
// app and the paired phones with a Remove behind a confirmation. Holds no link logic of its
// own. Main thread only.
class PhoneLinkPanel final : public QWidget {
    Q_OBJECT

public:
    using PostToast = std::function<void(ToastMessage)>;

    PhoneLinkPanel(MobileLink& link, PostToast postToast, QWidget* parent = nullptr);

    [[nodiscard]] static QString statusLine(const MobileLink::Status& status);
    // The detail line of a paired phone's row.
    [[nodiscard]] static QString deviceDetail(const PairedDevice& device, bool connected, const QDateTime& now);
    // "iPhone", "Android", or the platform text as it is.
    [[nodiscard]] static QString platformLabel(const QString& platform);
    // "Works once, for 4:59", or nothing once less than a second is left.
    [[nodiscard]] static std::optional<QString> countdown(const QDateTime& expiresAt, const QDateTime& now);
    [[nodiscard]] static QString downloadPage(const QString& site, const QString& language);

    void requestPairing();
    void copyPairingLink();
    void copyDownloadLink();
    // Asks first; the dialog's Remove removes.
    void confirmRemoval(const QString& deviceID);
    void removeDevice(const QString& deviceID);
    [[nodiscard]] QMessageBox* removalDialog() const { return m_dialog; }

    // The clock the countdown and the detail lines read (tests fix it).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Redraws from the link's state now.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshCodeRow();
    void rebuildDevices();
    [[nodiscard]] QDateTime now() const { return timeNow(m_clock); }

    MobileLink& m_link;
    PostToast m_postToast;
    Clock m_clock;
    QWidget* m_statusDot = nullptr;
    QLabel* m_statusLine = nullptr;
    QLabel* m_identityNotice = nullptr;
    QStackedWidget* m_qrArea = nullptr;
    QLabel* m_qrImage = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_triangle = nullptr;
    QLabel* m_countdown = nullptr;
    QWidget* m_newCode = nullptr;
    QWidget* m_copyPairing = nullptr;
    QWidget* m_devicesHairline = nullptr;
    QWidget* m_devicesSection = nullptr;
    QVBoxLayout* m_deviceRows = nullptr;
    QTimer* m_tick = nullptr;
    QPointer<QMessageBox> m_dialog;
    QString m_shownUrl;
};

} // namespace orvane
