#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace orvane {

class ComposerDictation;

namespace kit {
class Spinner;
}

// The composer's dictation controls: the recording indicator (time and level), the
// transcribing indicator, and the microphone button. The recording itself belongs to the
// product in the model, so these controls only show and toggle it. Main thread only.
class DictationControls final : public QWidget {
    Q_OBJECT
public:
    DictationControls(ComposerDictation& dictation, QUuid productID, QWidget* parent = nullptr);

    void setProduct(QUuid productID);
    void refresh();

    [[nodiscard]] QAbstractButton* micButton() const { return m_mic; }
    [[nodiscard]] QWidget* recordingIndicator() const { return m_recording; }
    [[nodiscard]] QWidget* transcribingIndicator() const { return m_transcribing; }
    [[nodiscard]] QLabel* transcribingLabel() const { return m_note; }
    [[nodiscard]] double levelWidth() const;

private:
    class MicButton;
    class LevelBar;

    QPointer<ComposerDictation> m_dictation;
    QUuid m_productID;
    QWidget* m_recording;
    QLabel* m_elapsed;
    LevelBar* m_level;
    QWidget* m_transcribing;
    kit::Spinner* m_spinner;
    QLabel* m_note;
    QAbstractButton* m_mic;
};

} // namespace orvane
