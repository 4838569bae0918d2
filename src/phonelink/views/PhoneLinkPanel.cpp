/*
 * Builds the phone link panel once and then keeps it in step with MobileLink. The constructor lays
 * out the sections and connects the link's signals to refresh, which reads status, offer and
 * devices from the link and rewrites the widgets. Showing the panel asks the link for a pairing
 * offer and hiding it withdraws the offer, so an offer goes with an open panel. While there is an
 * offer a one-second timer rewrites just the countdown row. The only state kept between refreshes
 * is the URL of the code on display, which saves encoding it again.
 */
#include "phonelink/views/PhoneLinkPanel.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/views/PairingQrCode.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kPanelWidth = 372;
// The card is 196 + 2 * 10 = 216 pixels square, and the code sits inside its white margin.
constexpr int kQrSide = 196;
constexpr int kQrMargin = 10;

const kit::ThemeColor& panelPrimary()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
    return c;
}
const kit::ThemeColor& panelSecondary()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
const kit::ThemeColor& panelTertiary()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const kit::ThemeColor& panelGreen()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& panelAmber()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& panelSurface()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xFFFFFF, 0x242426);
    return c;
}
const kit::ThemeColor& panelFill()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xEFEFF1, 0x2B2B2E);
    return c;
}
const kit::ThemeColor& panelHairline()
{
    static const kit::ThemeColor c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}

// A symbol drawn in a theme colour, taken afresh at each paint.
class PanelGlyph final : public QWidget {
public:
    PanelGlyph(kit::Symbol symbol, int side, const kit::ThemeColor& color, QWidget* parent)
        : QWidget(parent), m_symbol(symbol), m_color(color)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The stored ThemeColor is resolved here and not in the constructor, so a repaint after a
        // change of theme gets the right shade.
        kit::paintSymbol(painter, m_symbol, rect(), m_color.now());
    }

private:
    kit::Symbol m_symbol;
    kit::ThemeColor m_color;
};

// A rounded square: the white QR card with its hairline edge, or the placeholder fill.
class PanelCard final : public QWidget {
public:
    PanelCard(bool qr, QWidget* parent) : QWidget(parent), m_qr(qr)
    {
        setFixedSize(kQrSide + 2 * kQrMargin, kQrSide + 2 * kQrMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the 1 pixel pen on pixel centres: a 216 pixel card
        // draws from 0.5 to 215.5, which keeps the hairline sharp and uncut.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(m_qr ? QPen(panelHairline().now(), 1) : Qt::NoPen);
        // The card behind the code is white whatever the theme, as the code is drawn black on
        // white and needs a light edge around it.
        painter.setBrush(m_qr ? QColor(Qt::white) : panelFill().now());
        painter.drawRoundedRect(box, 10, 10);
    }

private:
    bool m_qr;
};

// A dot of the status colour; hidden while idle.
class PanelDot final : public QWidget {
public:
    explicit PanelDot(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }
    // Takes no colour to mean no dot: the widget then hides, and comes back as soon as a colour is
    // set.
    void setColor(std::optional<kit::ThemeColor> color)
    {
        m_color = std::move(color);
        setVisible(m_color.has_value());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_color)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color->now());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::optional<kit::ThemeColor> m_color;
};

// Returns the section for the caller to place and hands its layout back through column, which is a
// reference to the caller's pointer. The pointer may be null on entry, since it is overwritten.
QWidget* panelSection(QVBoxLayout*& column, int spacing, QWidget* parent)
{
    auto* section = new QWidget(parent);
    column = new QVBoxLayout(section);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(spacing);
    return section;
}

QLabel* wrapped(QLabel* label)
{
    label->setWordWrap(true);
    // 372 less the section's 16 pixel margin on both sides leaves 340. A word-wrapping label would
    // otherwise accept a much narrower width, and the panel takes its size from its content.
    label->setMinimumWidth(kPanelWidth - 32);
    return label;
}

QString siteDomain(const QString& site) { return QUrl(site).host(); }

} // namespace

// The link is kept by reference and has to outlive the panel. The toast callback may be empty; the
// copy actions test it before calling.
PhoneLinkPanel::PhoneLinkPanel(MobileLink& link, PostToast postToast, QWidget* parent)
    : QWidget(parent)
    , m_link(link)
    , m_postToast(std::move(postToast))
{
    setObjectName(QStringLiteral("phoneLinkPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // As high as its content; as wide as 372 unless a translation's buttons need more.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Header.
    QVBoxLayout* header = nullptr;
    column->addWidget(panelSection(header, 4, this));
    header->addWidget(kit::plainLabel(uiText("Orvane on your phone"), 14, QFont::DemiBold, panelPrimary(), this));
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    auto* dot = new PanelDot(5, this);
    m_statusDot = dot;
    statusRow->addWidget(dot, 0, Qt::AlignVCenter);
    m_statusLine = wrapped(kit::plainLabel(QString(), 11, QFont::Normal, panelSecondary(), this));
    m_statusLine->setObjectName(QStringLiteral("phoneLinkStatus"));
    statusRow->addWidget(m_statusLine, 1);
    header->addLayout(statusRow);
    // A damaged key was replaced: the phones paired before pin the old one.
    m_identityNotice = wrapped(kit::plainLabel(uiText("The key of the phone link was damaged and has been made anew. "
                                                      "Phones paired before have to be paired again."),
                                               11, QFont::Normal, panelAmber(), this));
    m_identityNotice->setObjectName(QStringLiteral("identityReplaced"));
    // Hidden until refresh finds that the link reports a replaced identity.
    m_identityNotice->setVisible(false);
    header->addWidget(m_identityNotice);
    column->addWidget(new kit::Hairline(panelHairline(), this));

    // Pairing.
    QVBoxLayout* pairing = nullptr;
    column->addWidget(panelSection(pairing, 12, this));
    pairing->addWidget(new kit::Eyebrow(uiText("Pair a phone"), panelTertiary(), this));
    m_qrArea = new QStackedWidget(this);
    m_qrArea->setFixedSize(kQrSide + 2 * kQrMargin, kQrSide + 2 * kQrMargin);
    auto* qrCard = new PanelCard(true, m_qrArea);
    m_qrImage = new QLabel(qrCard);
    m_qrImage->setObjectName(QStringLiteral("pairingCode"));
    m_qrImage->setAccessibleName(uiText("Pairing code"));
    m_qrImage->setGeometry(kQrMargin, kQrMargin, kQrSide, kQrSide);
    // refresh sets a pixmap already scaled to the label's 196 pixels, so the label must not
    // stretch it again.
    m_qrImage->setScaledContents(false);
    auto* placeholder = new PanelCard(false, m_qrArea);
    // A second stack inside the placeholder page: index 0 is the spinner, index 1 the warning
    // triangle. refresh picks by these numbers and finds this stack as the spinner's grandparent,
    // so the nesting and the order of adding must stay in step with it.
    auto* placeholderLayout = new QStackedWidget(placeholder);
    // No layout manages this child, so it is given the card's fixed size by hand.
    placeholderLayout->setGeometry(0, 0, placeholder->width(), placeholder->height());
    auto* spinnerBox = new QWidget(placeholderLayout);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    m_spinner = new kit::Spinner(kit::Spinner::kSmall, spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    auto* triangleBox = new QWidget(placeholderLayout);
    auto* triangleLayout = new QHBoxLayout(triangleBox);
    m_triangle = new PanelGlyph(kit::Symbol::ExclamationTriangleFill, 28, panelAmber(), triangleBox);
    triangleLayout->addWidget(m_triangle, 0, Qt::AlignCenter);
    placeholderLayout->addWidget(spinnerBox);
    placeholderLayout->addWidget(triangleBox);
    // Index 0 is the code and index 1 the placeholder; refresh selects the pages by number.
    m_qrArea->addWidget(qrCard);
    m_qrArea->addWidget(placeholder);
    pairing->addWidget(m_qrArea, 0, Qt::AlignHCenter);

    auto* notes = new QVBoxLayout;
    notes->setSpacing(6);
    notes->addWidget(wrapped(kit::plainLabel(uiText("Open Orvane on the phone and scan this code."), 13, QFont::Normal,
                                             panelPrimary(), this)));
    notes->addWidget(wrapped(kit::plainLabel(uiText("The phone and this Mac have to be on the same Wi-Fi. From another "
                                                    "network the phone cannot reach the Mac, and that is on purpose."),
                                             11, QFont::Normal, panelSecondary(), this)));
    auto* codeRow = new QHBoxLayout;
    m_countdown = kit::plainLabel(QString(), 10.5, QFont::Normal, panelTertiary(), this);
    m_countdown->setObjectName(QStringLiteral("pairingCountdown"));
    auto* newCode = new kit::OrvaneButton(uiText("New code"), kit::ButtonRole::Secondary, this);
    newCode->setObjectName(QStringLiteral("newPairingCode"));
    connect(newCode, &QAbstractButton::clicked, this, &PhoneLinkPanel::requestPairing);
    m_newCode = newCode;
    codeRow->addWidget(m_countdown);
    codeRow->addWidget(newCode);
    codeRow->addStretch(1);
    notes->addLayout(codeRow);
    auto* copyPairing = new kit::OrvaneButton(uiText("Copy the pairing link"), kit::ButtonRole::Quiet, this);
    copyPairing->setObjectName(QStringLiteral("copyPairingLink"));
    copyPairing->setToolTip(uiText("For another app on this Mac that cannot scan the code. Works once.").toHtmlEscaped());
    connect(copyPairing, &QAbstractButton::clicked, this, &PhoneLinkPanel::copyPairingLink);
    m_copyPairing = copyPairing;
    notes->addWidget(copyPairing, 0, Qt::AlignLeft);
    pairing->addLayout(notes);
    column->addWidget(new kit::Hairline(panelHairline(), this));

    // The app.
    QVBoxLayout* app = nullptr;
    column->addWidget(panelSection(app, 10, this));
    app->addWidget(new kit::Eyebrow(uiText("Get the app"), panelTertiary(), this));
    app->addWidget(wrapped(kit::plainLabel(uiText("Install Orvane on the phone first, then scan the code above from "
                                                  "inside the app."),
                                           11, QFont::Normal, panelSecondary(), this)));
    auto* platforms = new QVBoxLayout;
    platforms->setSpacing(6);
    // The names are product names and stay untranslated Latin-1 literals, while the notes pass
    // through uiText. The Android note takes in the link's site as it is when the panel is built.
    const struct {
        kit::Symbol symbol;
        const char* name;
        QString note;
    } rows[] = {{kit::Symbol::AppleLogo, "iPhone", uiText("Public beta on TestFlight")},
                {kit::Symbol::ArrowDownCircle, "Android", uiText("Download the APK from ") + siteDomain(m_link.site())},
                {kit::Symbol::PlayCircle, "Google Play", uiText("Coming later")}};
    for (const auto& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* box = new QWidget(this);
        // Each 12 pixel glyph is centred in a box 16 wide, so the three names begin at the same x.
        box->setFixedWidth(16);
        auto* boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(new PanelGlyph(row.symbol, 12, panelSecondary(), box), 0, Qt::AlignCenter);
        line->addWidget(box, 0, Qt::AlignVCenter);
        line->addWidget(kit::plainLabel(QString::fromLatin1(row.name), 13, QFont::Medium, panelPrimary(), this));
        line->addWidget(kit::plainLabel(row.note, 11, QFont::Normal, panelTertiary(), this), 1);
        platforms->addLayout(line);
    }
    app->addLayout(platforms);
    auto* links = new QHBoxLayout;
    links->setSpacing(8);
    auto* openPage = new kit::OrvaneButton(uiText("Open the download page"), kit::ButtonRole::Secondary, this);
    // Site and language are read at the click, so the page follows a language changed after the
    // panel was built.
    connect(openPage, &QAbstractButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(downloadPage(m_link.site(), m_link.desktop().language)));
    });
    auto* copyLink = new kit::OrvaneButton(uiText("Copy link"), kit::ButtonRole::Quiet, this);
    connect(copyLink, &QAbstractButton::clicked, this, &PhoneLinkPanel::copyDownloadLink);
    links->addWidget(openPage);
    links->addWidget(copyLink);
    links->addStretch(1);
    app->addLayout(links);

    // Paired phones.
    m_devicesHairline = new kit::Hairline(panelHairline(), this);
    column->addWidget(m_devicesHairline);
    QVBoxLayout* devices = nullptr;
    m_devicesSection = panelSection(devices, 8, this);
    m_devicesSection->setObjectName(QStringLiteral("pairedPhones"));
    devices->addWidget(new kit::Eyebrow(uiText("Paired phones"), panelTertiary(), this));
    m_deviceRows = new QVBoxLayout;
    m_deviceRows->setSpacing(8);
    devices->addLayout(m_deviceRows);
    column->addWidget(m_devicesSection);

    // Set up but not started: refresh runs it while there is an offer and stops it otherwise.
    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &PhoneLinkPanel::refreshCodeRow);
    // All four signals lead to the same full refresh, so it does not matter which of them comes
    // first or whether several come for one change.
    connect(&m_link, &MobileLink::serverStateChanged, this, &PhoneLinkPanel::refresh);
    connect(&m_link, &MobileLink::sessionsChanged, this, &PhoneLinkPanel::refresh);
    connect(&m_link, &MobileLink::pairingChanged, this, &PhoneLinkPanel::refresh);
    connect(&m_link.devices(), &LinkDevices::devicesChanged, this, &PhoneLinkPanel::refresh);
    refresh();
}

// Connected and Failed speak for themselves; Idle leaves the switch and is split by whether a
// phone is paired at all. Two connected phones named A and B give "Connected: A, B".
QString PhoneLinkPanel::statusLine(const MobileLink::Status& status)
{
    switch (status.kind) {
    case MobileLink::Status::Kind::Connected: return uiText("Connected: %@", {status.names.join(QStringLiteral(", "))});
    case MobileLink::Status::Kind::Failed: return uiText("The phone link is not working: %@", {status.message});
    case MobileLink::Status::Kind::Idle: break;
    }
    return status.paired ? uiText("Paired · no phone connected right now") : uiText("No phone paired yet");
}

QString PhoneLinkPanel::platformLabel(const QString& platform)
{
    if (platform == QLatin1StringView("ios"))
        return QStringLiteral("iPhone");
    if (platform == QLatin1StringView("android"))
        return QStringLiteral("Android");
    return platform;
}

// A live connection wins over any stored time, and a phone without a last-seen time gets its
// platform label alone. 59 seconds ago reads "Last seen just now", 60 seconds ago goes to the
// relative wording. A time ahead of now gives a negative difference and also counts as just now.
QString PhoneLinkPanel::deviceDetail(const PairedDevice& device, bool connected, const QDateTime& now)
{
    const QString label = platformLabel(device.platform);
    const QString separator = QStringLiteral(" · ");
    if (connected)
        return label + separator + uiText("Connected");
    if (!device.lastSeenAt)
        return label;
    if (device.lastSeenAt->secsTo(now) < 60)
        return label + separator + uiText("Last seen just now");
    return label + separator + uiText("Last seen %@", {TimeWords::shared().relative(*device.lastSeenAt, now)});
}

std::optional<QString> PhoneLinkPanel::countdown(const QDateTime& expiresAt, const QDateTime& now)
{
    // Whole seconds, cut toward zero.
    const qint64 left = now.msecsTo(expiresAt) / 1000;
    if (left < 1)
        return std::nullopt;
    const QString time = QStringLiteral("%1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
    return uiText("Works once, for %@", {time});
}

QString PhoneLinkPanel::downloadPage(const QString& site, const QString& language)
{
    // A site that begins with https is taken whole, path included; from any other only the host is
    // kept and put behind https. The language code "uk" leads to the Ukrainian page, every other
    // code to the default one.
    const QString base = site.startsWith(QLatin1StringView("https://")) ? site
                                                                        : QStringLiteral("https://") + QUrl(site).host();
    return base + (language == QLatin1StringView("uk") ? QStringLiteral("/uk/mobile/") : QStringLiteral("/mobile/"));
}

// Runs when the panel is shown and when New code is clicked. The refresh follows directly, so the
// new code appears without relying on the link's signal.
void PhoneLinkPanel::requestPairing()
{
    m_link.makePairingPayload();
    refresh();
}

void PhoneLinkPanel::copyPairingLink()
{
    // The offer can be gone by the time of the click; then the clipboard keeps what it had and no
    // toast appears.
    const auto& offer = m_link.pairingPayload();
    if (!offer)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(offer->url);
    // offer refers to the link's own state, so its url is read before this call, which may change
    // that state.
    m_link.markPairingHandedOut();
    ToastMessage toast;
    toast.text = uiText("Pairing link copied");
    toast.kind = ToastMessage::Kind::Success;
    // Calling an empty std::function throws, hence the test.
    if (m_postToast)
        m_postToast(toast);
}

void PhoneLinkPanel::copyDownloadLink()
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(downloadPage(m_link.site(), m_link.desktop().language));
    ToastMessage toast;
    toast.text = uiText("Link copied");
    toast.kind = ToastMessage::Kind::Success;
    if (m_postToast)
        m_postToast(toast);
}

void PhoneLinkPanel::confirmRemoval(const QString& deviceID)
{
    // The pointer leads into the link's own data and is used only until the dialog is built. An id
    // the link does not know opens no dialog.
    const PairedDevice* device = m_link.devices().device(deviceID);
    if (!device)
        return;
    // A second request replaces the dialog still standing, so two confirmations do not pile up.
    // The deletion waits for the event loop, and m_dialog points to the new dialog by then.
    if (m_dialog)
        m_dialog->deleteLater();
    auto* dialog = new QMessageBox(this);
    dialog->setObjectName(QStringLiteral("phoneRemoval"));
    dialog->setIcon(QMessageBox::Warning);
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(uiText("Remove this phone?"));
    dialog->setInformativeText(uiText("“%@” will be disconnected and will need a new code to pair again.", {device->name}));
    auto* remove = dialog->addButton(uiText("Remove"), QMessageBox::DestructiveRole);
    dialog->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    // The button's handler runs long after this method has returned, so it holds its own copy of
    // the id and not the caller's reference.
    const QString id = deviceID;
    connect(remove, &QAbstractButton::clicked, this, [this, id] { removeDevice(id); });
    // Any way of closing deletes the dialog, and the QPointer m_dialog then turns null by itself.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    m_dialog = dialog;
    // open() returns at once instead of waiting for an answer; the removal comes later through the
    // Remove button's signal, and Cancel merely closes.
    dialog->open();
}

// Removes without asking. It can be called with no dialog open, in which case there is none to
// close.
void PhoneLinkPanel::removeDevice(const QString& deviceID)
{
    m_link.removeDevice(deviceID);
    if (m_dialog)
        m_dialog->close();
    refresh();
}

// Safe to repeat: it derives everything on view from the link's present state. With an unchanged
// offer the picture stays as it is, while the device rows are built anew each time.
void PhoneLinkPanel::refresh()
{
    const MobileLink::Status status = m_link.status();
    m_statusLine->setText(statusLine(status));
    m_identityNotice->setVisible(m_link.identityReplaced());
    // m_statusDot is declared as a plain QWidget because PanelDot is local to this file; the
    // constructor stores nothing else in it.
    auto* dot = static_cast<PanelDot*>(m_statusDot);
    switch (status.kind) {
    case MobileLink::Status::Kind::Connected: dot->setColor(panelGreen()); break;
    case MobileLink::Status::Kind::Failed: dot->setColor(panelAmber()); break;
    case MobileLink::Status::Kind::Idle: dot->setColor(std::nullopt); break;
    }
    const auto& offer = m_link.pairingPayload();
    std::optional<QImage> image;
    if (offer) {
        // Encoding runs only for a URL not yet on display. If it fails, image stays empty and the
        // branch below falls to the placeholder.
        if (offer->url != m_shownUrl)
            image = pairingQrImage(offer->url);
    }
    // True in two cases: a new code was just made, or the offer is the one already shown, whose
    // pixmap is still in the label.
    if (offer && (image || offer->url == m_shownUrl)) {
        if (image) {
            // Scaling without smoothing keeps every pixel purely black or white, where a smooth
            // scale would blur the module edges into grey.
            m_qrImage->setPixmap(QPixmap::fromImage(
                image->scaled(kQrSide, kQrSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
            m_shownUrl = offer->url;
        }
        m_qrArea->setCurrentIndex(0);
    } else {
        // Forgetting the URL makes the next refresh encode again, both after a failed encoding and
        // when an offer returns.
        m_shownUrl.clear();
        m_qrArea->setCurrentIndex(1);
        // From the spinner up to its box, and from there to the inner stack. A failed link shows
        // the triangle; otherwise the spinner says that a code is still to come.
        auto* inner = m_spinner->parentWidget()->parentWidget();
        static_cast<QStackedWidget*>(inner)->setCurrentIndex(status.kind == MobileLink::Status::Kind::Failed ? 1 : 0);
    }
    m_copyPairing->setVisible(offer.has_value());
    if (offer)
        m_tick->start();
    else
        m_tick->stop();
    // Called after the timer is set so that the countdown is right at once and not only at the
    // first tick.
    refreshCodeRow();
    rebuildDevices();
}

// The timer's whole work: neither the picture nor the device rows are touched each second, so
// "Last seen" wordings move on only with a full refresh. The countdown and the New code button
// take turns: one of them is visible and the other hidden.
void PhoneLinkPanel::refreshCodeRow()
{
    const auto& offer = m_link.pairingPayload();
    // An offer with less than a second left counts here like no offer, which brings up New code
    // even before the link drops the offer.
    const std::optional<QString> left = offer ? countdown(offer->expiresAt, now()) : std::nullopt;
    m_countdown->setVisible(left.has_value());
    m_countdown->setText(left.value_or(QString()));
    m_newCode->setVisible(!left);
}

// Throws away all rows and builds them again from the link's list, so no row has to be matched to
// a phone that was renamed, added or removed.
void PhoneLinkPanel::rebuildDevices()
{
    // takeAt hands over the layout item but not the widget in it, so the two are disposed of
    // separately: the item now, the widget later.
    while (QLayoutItem* item = m_deviceRows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the panel at once; its button may be the one being clicked.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const auto& devices = m_link.devices().devices();
    m_devicesHairline->setVisible(!devices.empty());
    m_devicesSection->setVisible(!devices.empty());
    for (const PairedDevice& device : devices) {
        // A phone is connected if at least one live session carries its id; several sessions of
        // one phone still give one row.
        bool connected = false;
        for (const LinkSession* session : m_link.sessions())
            connected = connected || session->deviceID() == device.id;
        auto* row = new QWidget(m_devicesSection);
        row->setObjectName(QStringLiteral("pairedPhone"));
        row->setProperty("deviceID", device.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new PanelGlyph(kit::Symbol::Iphone, 15, panelSecondary(), row), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(kit::plainLabel(device.name, 13, QFont::Medium, panelPrimary(), row));
        QLabel* detail = kit::plainLabel(deviceDetail(device, connected, now()), 10.5, QFont::Normal,
                                         connected ? panelGreen() : panelTertiary(), row);
        detail->setObjectName(QStringLiteral("pairedPhoneDetail"));
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        line->addSpacing(8);
        auto* remove = new kit::OrvaneButton(uiText("Remove"), kit::ButtonRole::Quiet, row);
        remove->setObjectName(QStringLiteral("removePhone"));
        // Copied because device refers into the link's list, which may have changed before the
        // button is clicked.
        const QString id = device.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] { confirmRemoval(id); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        m_deviceRows->addWidget(row);
        // A child made while its parent is already on screen stays hidden until it is shown.
        row->show();
    }
}

// Every showing asks for an offer anew, since hiding withdrew the one before.
void PhoneLinkPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    requestPairing();
}

// Runs as well when the popup around the panel closes, as its children hide with it. The pairing
// link on display ends there.
void PhoneLinkPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_link.withdrawPairing();
}

void PhoneLinkPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), panelSurface().now());
}

} // namespace orvane
