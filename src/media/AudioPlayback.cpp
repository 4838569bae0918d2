/*
 * Starts playback by building a new output and player, and stops it on request, at the end or on
 * an error. The signal handlers compare the player they captured with the current one, so a
 * replaced player changes nothing. The playing state changes only in setPlaying(), which emits
 * only on a real change.
 */
#include "media/AudioPlayback.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace orvane::media {

AudioPlayback::AudioPlayback(QString file, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
{
}

// Members are destroyed in reverse order, so the player goes before the output it uses.
AudioPlayback::~AudioPlayback()
{
    if (m_player)
        m_player->stop();
}

void AudioPlayback::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

void AudioPlayback::stop()
{
    if (m_player)
        m_player->stop();
    setPlaying(false);
}

void AudioPlayback::toggle()
{
    if (m_playing) {
        stop();
        return;
    }
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile())
        return;
    // A fresh player each time: the recording starts from its beginning.
    m_player.reset();
    // The old player is already gone, so it never refers to a destroyed output.
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    QMediaPlayer* player = m_player.get();
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player](QMediaPlayer::MediaStatus status) {
        if (player != m_player.get())
            return;
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            // Told after the player's own call, on a turn of its own.
            QTimer::singleShot(0, this, [this, player] {
                // Tested again because toggle() may have replaced the player before this turn
                // came.
                if (player == m_player.get())
                    setPlaying(false);
            });
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this, player](QMediaPlayer::Error, const QString&) {
        if (player == m_player.get())
            setPlaying(false);
    });
    m_player->setSource(QUrl::fromLocalFile(m_file));
    m_player->play();
    // An error raised within setSource() or play() leaves the state as stopped.
    if (m_player->error() == QMediaPlayer::NoError)
        setPlaying(true);
}

} // namespace orvane::media
