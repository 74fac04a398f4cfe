#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <optional>

class API;
class ClipRelay;
class QAudioOutput;
class QMediaPlayer;
class QTimer;

// One clip's stream in the platform player: the position, the length, whether it plays and at
// which rate, the moment the clip starts on the wall clock and where the print moment lies in
// it. The player reads the stream through a loopback relay (ClipRelay), which adds the bearer.
class ClipPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *player READ playerObject CONSTANT)
    Q_PROPERTY(double time READ time NOTIFY changed)
    Q_PROPERTY(double length READ length NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(double rate READ rate NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QUrl loadedURL READ loadedUrlValue NOTIFY changed)
    Q_PROPERTY(double moment READ moment NOTIFY changed)
    Q_PROPERTY(bool hasMoment READ hasMoment NOTIFY changed)
    Q_PROPERTY(QString clock READ clock NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    Q_PROPERTY(QString rateText READ rateText NOTIFY changed)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY changed)
    // Where the timeline draws the played part and the print-moment marker, as fractions.
    Q_PROPERTY(double playedFraction READ playedFraction NOTIFY changed)
    Q_PROPERTY(double markFraction READ markFraction NOTIFY changed)

public:
    explicit ClipPlayer(std::weak_ptr<API> api, QObject *parent = nullptr);
    ~ClipPlayer() override;

    QMediaPlayer *player() const { return player_; }
    QObject *playerObject() const;
    double time() const { return time_; }
    double length() const { return length_; }
    bool playing() const { return playing_; }
    double rate() const { return rate_; }
    bool loaded() const { return loadedURL_.has_value(); }
    const std::optional<QUrl> &loadedURL() const { return loadedURL_; }
    QUrl loadedUrlValue() const { return loadedURL_.value_or(QUrl()); }
    const std::optional<QDateTime> &start() const { return start_; }
    // The print moment in seconds from the clip's first frame; 0 also when there is none.
    double moment() const { return moment_.value_or(0); }
    // A print at the clip's very first frame is a moment of 0 s, not the absence of one.
    bool hasMoment() const { return moment_.has_value(); }
    // The wall clock of the frame on screen, in recorder time (GMT+1); empty without a start.
    QString clock() const;
    // The clock and the time played as they are shown: read left to right in a right-to-left line.
    QString clockText() const;
    QString rateText() const;
    QString elapsedText() const;
    double playedFraction() const;
    double markFraction() const;
    // The address the player itself reads (the relay's); empty while nothing is loaded.
    QUrl relayURL() const { return relayURL_; }

    // Replaces whatever was loaded by the stream at `url` (read with `headers`) and plays it.
    // `start` and `moment` are server timestamps; `duration` the clip's length in seconds.
    void load(const QUrl &url, const QHash<QByteArray, QByteArray> &headers, const QString &start,
              const QString &moment, qint64 duration);
    // The same without playing: the stream waits, paused at its start. A player without `sound`
    // stays silent; one that does not `observe` leaves its time to be read by whoever needs it,
    // so that of several players shown together only one wakes four times a second.
    void prepare(const QUrl &url, const QHash<QByteArray, QByteArray> &headers, const QString &start,
                 const QString &moment, qint64 duration, bool sound, bool observe);
    // Whether this player is meant to be heard.
    bool sound() const { return sound_; }
    // The platform player's own position, in seconds.
    double position() const;
    Q_INVOKABLE void unload();
    // Moves to `seconds`, kept within 0 ... length.
    Q_INVOKABLE void seek(double seconds);
    // 1, 1.5, 2, then 1 again; applied at once while playing.
    Q_INVOKABLE void cycleRate();
    Q_INVOKABLE void pause();
    // A new surface of a paused clip shows the last picture: the player draws only when it moves.
    Q_INVOKABLE void showFrame();
    // Plays on from where it stands, at the chosen rate.
    Q_INVOKABLE void resume();
    // The print-moment button: to the moment, then play.
    Q_INVOKABLE void playMoment();

    // "%d:%02d" of whole seconds (minutes may pass 59).
    static QString minutes(double seconds);

Q_SIGNALS:
    void changed();

private:
    void observe();
    void open(const QUrl &url, const QHash<QByteArray, QByteArray> &headers, const QString &start,
              const QString &moment, qint64 duration);

    QMediaPlayer *player_;
    QAudioOutput *audio_;
    ClipRelay *relay_;
    QTimer *observer_;
    double time_ = 0;
    double length_ = 0;
    bool playing_ = false;
    bool sound_ = true;
    bool observing_ = true;
    double rate_ = 1;
    std::optional<QUrl> loadedURL_;
    QUrl relayURL_;
    std::optional<QDateTime> start_;
    std::optional<double> moment_;
    QVideoFrame frame_;
    QPointer<QVideoSink> watched_;
};
