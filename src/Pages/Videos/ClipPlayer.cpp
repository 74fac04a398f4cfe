/*
 * Plays one clip at a time by giving the platform player a loopback address from the relay, and
 * mirrors the player's position, length and state in fields for the interface. Both load and
 * prepare go through open, which first unloads the old clip, stopping the timer and resetting the
 * time. While observing, the timer copies the player's state back at each tick; seek, pause and
 * resume update the fields at once. Listeners hear of all this through the single changed signal.
 */
#include "ClipPlayer.h"

#include "Bidi.h"
#include "ClipRelay.h"
#include "Fmt.h"
#include "Rtsp.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

// The player, relay and timer are children of this object, so Qt deletes them with it; the audio
// output stays null until a clip with sound needs one.
ClipPlayer::ClipPlayer(std::weak_ptr<API> api, QObject *parent)
    : QObject(parent),
      player_(new QMediaPlayer(this)),
      audio_(nullptr),
      relay_(new ClipRelay(std::move(api), this)),
      observer_(new QTimer(this))
{
    observer_->setInterval(250);
    connect(observer_, &QTimer::timeout, this, &ClipPlayer::observe);
    // The last picture drawn, for a surface that comes while the clip stands paused.
    connect(player_, &QMediaPlayer::videoOutputChanged, this, [this] {
        QVideoSink *sink = player_->videoSink();
        if (sink == watched_)
            return;
        // Frames from a replaced surface must no longer overwrite the kept picture. watched_ is a
        // QPointer, so it is already null if that sink was destroyed.
        if (watched_)
            disconnect(watched_, &QVideoSink::videoFrameChanged, this, nullptr);
        watched_ = sink;
        if (sink)
            connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
                if (frame.isValid())
                    frame_ = frame;
            });
    });
}

void ClipPlayer::showFrame()
{
    QVideoSink *sink = player_->videoSink();
    if (sink && loaded() && !playing_ && frame_.isValid())
        sink->setVideoFrame(frame_);
}

ClipPlayer::~ClipPlayer()
{
    observer_->stop();
    player_->stop();
}

QObject *ClipPlayer::playerObject() const
{
    return player_;
}

void ClipPlayer::load(const QUrl &url, const QHash<QByteArray, QByteArray> &headers, const QString &start,
                      const QString &moment, qint64 duration)
{
    sound_ = true;
    observing_ = true;
    open(url, headers, start, moment, duration);
    observer_->start();
    player_->setPlaybackRate(rate_);
    player_->play();
    playing_ = true;
    Q_EMIT changed();
}

// Neither starts playback nor sets the rate; resume does both. Without observing, no tick
// refreshes time_, and position() gives the live value.
void ClipPlayer::prepare(const QUrl &url, const QHash<QByteArray, QByteArray> &headers, const QString &start,
                         const QString &moment, qint64 duration, bool sound, bool observe)
{
    sound_ = sound;
    observing_ = observe;
    open(url, headers, start, moment, duration);
    if (observing_)
        observer_->start();
    Q_EMIT changed();
}

void ClipPlayer::open(const QUrl &url, const QHash<QByteArray, QByteArray> &headers, const QString &start,
                      const QString &moment, qint64 duration)
{
    // Has to come first: it clears time_, frame_ and loadedURL_ and stops the relay, which would
    // undo the new clip's setup if run later.
    unload();
    // Without an audio output the player plays no sound at all. Qt 6.4's ffmpeg backend crashes
    // writing a clip's sound to an output without a device, so a computer without one plays the
    // picture alone. Asked at the first clip: opening a file asks the sound system nothing.
    if (sound_ && !audio_ && !QMediaDevices::defaultAudioOutput().isNull()) {
        audio_ = new QAudioOutput(this);
        player_->setAudioOutput(audio_);
    }
    if (audio_)
        audio_->setMuted(!sound_);
    relayURL_ = relay_->serve(url, headers);
    player_->setSource(relayURL_);
    loadedURL_ = url;
    start_ = Fmt::isoDate(start);
    length_ = duration >= 1 ? double(duration) : 1.0;
    const std::optional<QDateTime> at = Fmt::isoDate(moment);
    moment_.reset();
    // A start of 12:00:00 and a moment of 12:00:42.500 give 42500 ms, so 42.5 s. A moment before
    // the start becomes 0; if either timestamp cannot be read, moment_ stays empty.
    if (start_ && at)
        moment_ = std::max(0.0, double(start_->msecsTo(*at)) / 1000.0);
}

double ClipPlayer::position() const
{
    const double at = double(player_->position()) / 1000.0;
    return std::isfinite(at) && at > 0 ? at : 0.0;
}

void ClipPlayer::unload()
{
    observer_->stop();
    player_->pause();
    player_->setSource(QUrl());
    relay_->stop();
    relayURL_.clear();
    frame_ = QVideoFrame();
    // Taken before the fields are reset, so that unloading an already empty player emits nothing.
    const bool was = loadedURL_ || time_ != 0 || playing_;
    loadedURL_.reset();
    time_ = 0;
    playing_ = false;
    if (was)
        Q_EMIT changed();
}

void ClipPlayer::seek(double seconds)
{
    // NaN would pass through std::clamp, so non-finite values are turned into 0 instead. With a
    // length of 60, -3 gives 0 and 90 gives 60.
    const double target = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length_) : 0.0;
    player_->setPosition(qint64(std::llround(target * 1000)));
    time_ = target;
    Q_EMIT changed();
}

void ClipPlayer::cycleRate()
{
    rate_ = rate_ == 1.0 ? 1.5 : rate_ == 1.5 ? 2.0 : 1.0;
    if (playing_)
        player_->setPlaybackRate(rate_);
    Q_EMIT changed();
}

void ClipPlayer::pause()
{
    player_->pause();
    if (playing_) {
        playing_ = false;
        Q_EMIT changed();
    }
}

void ClipPlayer::resume()
{
    player_->setPlaybackRate(rate_);
    player_->play();
    playing_ = true;
    Q_EMIT changed();
}

void ClipPlayer::playMoment()
{
    seek(moment());
    resume();
}

void ClipPlayer::observe()
{
    const double at = double(player_->position()) / 1000.0;
    time_ = std::isfinite(at) && at > 0 ? at : 0.0;
    const double media = double(player_->duration()) / 1000.0;
    // The player reports 0 until it knows the length, so the value given to open stands until
    // then.
    if (std::isfinite(media) && media > 0)
        length_ = media;
    playing_ = player_->playbackState() == QMediaPlayer::PlayingState;
    Q_EMIT changed();
}

QString ClipPlayer::clock() const
{
    if (!start_)
        return {};
    return Rtsp::local(start_->addMSecs(qint64(std::llround(time_ * 1000))), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ClipPlayer::clockText() const
{
    return Bidi::ltr(clock());
}

QString ClipPlayer::rateText() const
{
    if (rate_ == 1.0)
        return QStringLiteral("1×");
    if (rate_ == 1.5)
        return QStringLiteral("1.5×");
    return QStringLiteral("2×");
}

QString ClipPlayer::minutes(double seconds)
{
    // Fractions are cut, not rounded: 75.9 gives 1:15, and 3725 gives 62:05.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString ClipPlayer::elapsedText() const
{
    return Bidi::ltr(minutes(time_) + QStringLiteral(" / ") + minutes(length_));
}

double ClipPlayer::playedFraction() const
{
    return std::min(time_ / std::max(length_, 1.0), 1.0);
}

double ClipPlayer::markFraction() const
{
    // A moment that could not be read stands a minute in, where a sale clip's print usually is;
    // so does every clip's before it is loaded: the moment kept from the clip played before is
    // not this one's.
    const double m = loaded() && moment_ ? *moment_ : 60.0;
    // In a 240 s clip the default 60 s lands at 0.25; in a 30 s clip it is capped at 1.0, the end.
    return std::min(m / std::max(length_, 1.0), 1.0);
}
