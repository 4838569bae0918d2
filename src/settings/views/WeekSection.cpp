/*
 * Offers the two weekly switches, the way to the widget picker and a foldable preview of the
 * summary. The switches write through writeLive(), and refresh() reads the same settings back, so
 * the section keeps no copy of them; its only state of its own is m_open. Everything that can
 * alter the preview ends in showPreview(), which asks the services for the summary again instead
 * of caching it.
 */
#include "settings/views/WeekSection.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "model/common/UiText.h"
#include "settings/views/SettingRow.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/SettingsViewServices.h"

#include <QLabel>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace orvane {

// Builds both the summary with its note and the fallback line; the closing refresh() decides which
// of them is seen.
WeekSection::WeekSection(SettingsViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(13);
    m_count = SettingRow::settingSwitch(QStringLiteral("week.count"), this);
    column->addWidget(new SettingRow(
        uiText("Count the week for the widgets"),
        uiText("Hours without you, how runs ended, the receipt, the rhythm and code changes, counted on this Mac from Claude "
               "Code's, Codex's and Orvane's own files for the widgets. Off, nothing is counted and the widgets say so; the "
               "limits still show."),
        m_count, this));
    // Placing a widget is the desktop's business; here the user finds the way to it.
    m_addWidget = new kit::OrvaneButton(uiText("Add a widget to the desktop…"), kit::ButtonRole::Quiet, this);
    m_addWidget->setObjectName(QStringLiteral("week.addWidget"));
    column->addWidget(m_addWidget, 0, Qt::AlignLeft);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));
    m_share = SettingRow::settingSwitch(QStringLiteral("week.share"), this);
    column->addWidget(new SettingRow(
        uiText("Send Orvane's author a weekly summary"),
        uiText("Once a week, ranges rather than numbers: how many runs and agent-hours, the share review accepted, on how many "
               "days agents worked, whether the corvathane, Codex, a phone, automations and which widgets were used, with "
               "the app's version, macOS and the interface language. No code, names, folders, paths, prompts, chat text, "
               "times or anything that identifies you or this Mac. It helps decide what to build next."),
        m_share, this));

    // A nested layout keeps the button and its texts closer together, 8 apart, than the section's
    // rows, which are 13 apart.
    auto* preview = new QVBoxLayout;
    preview->setSpacing(8);
    m_toggle = new kit::OrvaneButton(uiText("What this week's summary holds"), kit::ButtonRole::Quiet, this);
    m_toggle->setObjectName(QStringLiteral("week.preview"));
    preview->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_summary = new OutputBox(10.5, this);
    m_summary->setObjectName(QStringLiteral("week.summary"));
    preview->addWidget(m_summary);
    m_note = kit::plainLabel(uiText("This is the week so far; the one that is sent describes a whole week, after it ends. "
                                    "Which widgets are on the desktop is filled in when it is sent."),
                             9.5, QFont::Normal, kit::colors::textFaint(), this);
    m_note->setWordWrap(true);
    preview->addWidget(m_note);
    m_fallback = kit::plainLabel(uiText("The week has not been counted yet."), 9.5, QFont::Normal, kit::colors::textFaint(), this);
    preview->addWidget(m_fallback);
    column->addLayout(preview);

    // The setting is written before the recount is requested, so that the recount can go by the
    // new value. The preview shows what the services hold at that moment; a result stored later is
    // shown by the next refresh().
    connect(m_count, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.writeLive([on](AppSettings& s) { s.weeklyStats = on; });
        m_services.recountWeek();
        showPreview();
    });
    // Success needs no word here because the picker itself appears; only a failed start is
    // reported.
    connect(m_addWidget, &QAbstractButton::clicked, this, [this] {
        if (m_services.openWidgetPicker())
            return;
        ToastMessage toast;
        toast.text = uiText("The widget picker could not be started.");
        toast.kind = ToastMessage::Kind::Error;
        m_services.postToast(std::move(toast));
    });
    connect(m_share, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.writeLive([on](AppSettings& s) { s.shareUsage = on; });
    });
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        m_open = !m_open;
        showPreview();
    });
    refresh();
}

// Asks anew whether the picker is installed, so the button can appear or vanish during the view's
// life. An open preview stays open, with its text brought up to date.
void WeekSection::refresh()
{
    m_count->showValue(m_services.settings().weeklyStats);
    m_share->showValue(m_services.settings().shareUsage);
    m_addWidget->setVisible(m_services.widgetPickerInstalled());
    showPreview();
}

// Chooses one of three pictures. Closed, the summary, note and fallback are all hidden; open with
// readable text, the summary and its note show; open without it, the fallback stands alone. The
// summary is requested only while the preview is open.
void WeekSection::showPreview()
{
    m_toggle->setText(m_open ? uiText("Hide") : uiText("What this week's summary holds"));
    m_toggle->setSymbol(m_open ? kit::Symbol::ChevronUp : kit::Symbol::ChevronDown);
    std::optional<QString> text;
    if (m_open) {
        if (const std::optional<QByteArray> json = m_services.weekSummaryJson()) {
            QStringDecoder decode(QStringDecoder::Utf8);
            // The decoder's result is converted lazily, so storing it as a QString is what runs
            // the decoding; hasError() means something only after that. Bytes that are not valid
            // UTF-8 leave `text` empty and are treated like a missing summary.
            QString decoded = decode(*json);
            if (!decode.hasError())
                text = std::move(decoded);
        }
    }
    m_summary->setVisible(text.has_value());
    // Closing the preview also empties the box, so no earlier summary stays behind in the hidden
    // widget.
    m_summary->setText(text.value_or(QString()));
    m_note->setVisible(text.has_value());
    m_fallback->setVisible(m_open && !text);
}

} // namespace orvane
