/*
 * Shows one product's voice recorder as a row of indicators beside a microphone button. A click
 * toggles the dictation for the current product; the dictation's changed signal then leads back to
 * refresh(), which reads the recorder's phase and sets visibility, texts and button state from it.
 * The button and the level bar hold plain fields that refresh() writes and their paint code reads,
 * so a repaint has to be requested after each write.
 */
#include "chat/views/composer/DictationControls.h"

#include "chat/controls/ComposerDictation.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace orvane {

// "mic" while idle or transcribing, "stop.fill" in the danger colour while recording.
class DictationControls::MicButton final : public QAbstractButton {
public:
    explicit MicButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy, a click on the microphone leaves the keyboard focus where it
        // was, for instance in a text field.
        setFocusPolicy(Qt::NoFocus);
    }
    bool recording = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() && isEnabled())
            p.fillRect(rect(), kit::colors::hoverFill().now());
        QColor ink = recording ? kit::colors::problem().now() : kit::colors::textSecondary().now();
        // Scales the ink's own alpha instead of replacing it, so a theme colour that is already
        // translucent fades further: 0.5 becomes 0.2.
        if (!isEnabled())
            ink.setAlphaF(ink.alphaF() * 0.4);
        // The stop square is 10 wide at offset 9, which centres it in the 28-pixel button (9 + 10
        // + 9). The early return keeps the microphone from being drawn over it.
        if (recording) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(QRectF(9, 9, 10, 10), 2, 2);
            return;
        }
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(11, 6.5, 6, 10), 3, 3);
        QPainterPath cup;
        cup.moveTo(8.5, 12.5);
        // Both control points lie at y 19, so the curve's lowest point is 12.5 + 0.75 * 6.5, about
        // 17.4. The stem below starts at 17.5 to meet it, on the same centre line, x 14.
        cup.cubicTo(8.5, 19, 19.5, 19, 19.5, 12.5);
        p.drawPath(cup);
        p.drawLine(QPointF(14, 17.5), QPointF(14, 21));
    }
};

// A 44 x 3 capsule track with the input level filled from its leading end.
class DictationControls::LevelBar final : public QWidget {
public:
    explicit LevelBar(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(44, 3);
    }
    double level = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor danger = kit::colors::problem().now();
        QColor track = danger;
        track.setAlphaF(danger.alphaF() * 0.25);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(0, 0, 44, 3), 1.5, 1.5);
        p.setBrush(danger);
        // The width comes from the same function that levelWidth() reports, so the painted fill
        // and the reported value agree for a given level.
        p.drawRoundedRect(QRectF(0, 0, ComposerDictation::levelWidth(level), 3), 1.5, 1.5);
    }
};

DictationControls::DictationControls(ComposerDictation& dictation, QUuid productID, QWidget* parent)
    : QWidget(parent)
    , m_dictation(&dictation)
    , m_productID(productID)
    , m_recording(new QWidget(this))
    , m_elapsed(new QLabel(m_recording))
    , m_level(new LevelBar(m_recording))
    , m_transcribing(new QWidget(this))
    , m_spinner(new kit::Spinner(kit::Spinner::kMini, m_transcribing))
    , m_note(new QLabel(m_transcribing))
    , m_mic(new MicButton(this))
{
    setObjectName(QStringLiteral("composer.dictation"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);

    auto* recordingRow = new QHBoxLayout(m_recording);
    recordingRow->setContentsMargins(0, 0, 0, 0);
    recordingRow->setSpacing(6);
    // Fixed-pitch digits keep the label from changing width as one digit replaces another, which
    // would shift the bar and button beside it.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(10);
    m_elapsed->setFont(digits);
    kit::ThemeInk::apply(m_elapsed, {{QPalette::WindowText, kit::colors::problem()}});
    recordingRow->addWidget(m_elapsed);
    recordingRow->addWidget(m_level, 0, Qt::AlignVCenter);
    row->addWidget(m_recording);

    auto* transcribingRow = new QHBoxLayout(m_transcribing);
    transcribingRow->setContentsMargins(0, 0, 0, 0);
    transcribingRow->setSpacing(6);
    transcribingRow->addWidget(m_spinner);
    m_note->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    m_note->setTextFormat(Qt::PlainText);
    transcribingRow->addWidget(m_note);
    row->addWidget(m_transcribing);
    row->addWidget(m_mic);

    // The product is read from the member at click time, so after setProduct() the same connection
    // acts on the new product.
    connect(m_mic, &QAbstractButton::clicked, this, [this] {
        if (m_dictation)
            m_dictation->toggle(m_productID);
    });
    connect(&dictation, &ComposerDictation::changed, this, [this](const QUuid& productID) {
        // The signal names the product that changed; changes to other products' recorders are
        // ignored here.
        if (productID == m_productID)
            refresh();
    });
    // Sets the first state, since both indicator rows would otherwise show until the first change.
    refresh();
}

void DictationControls::setProduct(QUuid productID)
{
    m_productID = productID;
    refresh();
}

double DictationControls::levelWidth() const
{
    return ComposerDictation::levelWidth(m_level->level);
}

void DictationControls::refresh()
{
    using Phase = VoiceRecorder::Phase;
    VoiceRecorder* recorder = m_dictation ? m_dictation->recorder(m_productID) : nullptr;
    // Without a dictation or a recorder the phase falls back to idle: both rows are hidden and the
    // microphone stays enabled.
    const Phase phase = recorder ? recorder->phase() : Phase::Idle;
    m_recording->setVisible(phase == Phase::Recording);
    m_transcribing->setVisible(phase == Phase::Transcribing);
    // The member is held as a plain button; the cast is valid because the constructor always
    // creates a MicButton for it.
    static_cast<MicButton*>(m_mic)->recording = phase == Phase::Recording;
    // While transcribing, the button is disabled, so a click cannot toggle the dictation until the
    // phase changes.
    m_mic->setEnabled(phase != Phase::Transcribing);
    const QString help = phase == Phase::Recording ? uiText("Stop recording") : uiText("Say it instead");
    m_mic->setToolTip(help);
    m_mic->setAccessibleName(help);
    // With no recorder the level and texts keep their last values, which is harmless to the
    // display because both rows are hidden by then.
    if (recorder) {
        m_level->level = recorder->level();
        m_elapsed->setText(TimeWords::shared().duration(recorder->elapsed()));
        // The recorder's own note takes precedence; the standard wording appears only when it has
        // none.
        m_note->setText(recorder->note().value_or(uiText("Reading what you said…")));
    }
    m_level->update();
    m_mic->update();
}

} // namespace orvane
