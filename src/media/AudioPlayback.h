#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace orvane::media {

// Plays one recording through the system's audio output. Every start plays from the
// beginning with a fresh player; there is no resuming. A file that cannot be played leaves
// it stopped without a message. GUI thread.
class AudioPlayback final : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayback(QString file, QObject* parent = nullptr);
    ~AudioPlayback() override;

    [[nodiscard]] bool playing() const { return m_playing; }
    // Stops while playing; else starts from the beginning.
    void toggle();
    void stop();

signals:
    void playingChanged(bool playing);

private:
    void setPlaying(bool playing);

    QString m_file;
    bool m_playing = false;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace orvane::media
