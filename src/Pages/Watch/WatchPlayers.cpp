// The case file's clip players: one per ready clip of the selected look-up, all given the same
// commands at once so that every camera shows the same seconds, the first one heard and
// followed for the position.
#include "WatchEmployeeModel.h"

#include "API.h"
#include "AppModel.h"
#include "ClipPlayer.h"
#include "Fmt.h"
#include "ShellModel.h"

#include <algorithm>
#include <cmath>

namespace {

QStringList idsOf(const J::Array &clips)
{
    QStringList out;
    for (const J &c : clips)
        out << c.id();
    return out;
}

} // namespace

J::Array WatchEmployeeModel::wantedClips() const
{
    const std::optional<J> lookup = selected();
    if (!lookup)
        return {};
    J::Array out;
    for (const J &c : (*lookup)["clips"].arr()) {
        if (c["status"].str() == QLatin1String("Ready"))
            out.append(c);
    }
    return out;
}

void WatchEmployeeModel::refreshPlayers()
{
    const J::Array wanted = wantedClips();
    const QStringList ids = idsOf(wanted);
    QStringList have;
    for (const Player &p : players_)
        have << p.clip.id();
    // The same clips in the same order: playback goes on undisturbed. A build already under
    // way for them installs them when it ends.
    if (!ids.isEmpty() && (ids == have || ids == buildingIds_))
        return;
    if (ids.isEmpty() && have.isEmpty() && buildingIds_.isEmpty())
        return;
    stopPlayers();
    if (wanted.isEmpty())
        return;
    auto client = api();
    if (!client)
        return;
    buildingIds_ = ids;
    ++buildsStarted_;
    building(std::static_pointer_cast<WatchEmployeeModel>(shared_from_this()), client, build_, wanted);
}

QCoro::Task<> WatchEmployeeModel::building(std::weak_ptr<WatchEmployeeModel> model, std::shared_ptr<API> api,
                                           qint64 build, J::Array clips)
{
    // The page is held weakly: a build never keeps a closed page alive, and one that ends after
    // the page went makes nothing.
    QList<std::pair<QUrl, QHash<QByteArray, QByteArray>>> streams;
    for (const J &clip : clips) {
        auto asking = api->authorized(QStringLiteral("api/videos/") + API::seg(clip.id()) + QStringLiteral("/stream"));
        const API::Authorized stream = co_await asking;
        streams.append({stream.url, stream.headers});
        auto page = model.lock();
        if (!page || page->build_ != build)
            co_return;
    }
    if (auto page = model.lock())
        page->install(build, clips, streams);
}

void WatchEmployeeModel::install(qint64 build, const J::Array &clips,
                                 const QList<std::pair<QUrl, QHash<QByteArray, QByteArray>>> &streams)
{
    // Only the newest build, and only while the selection still wants these clips.
    if (build != build_ || idsOf(wantedClips()) != idsOf(clips))
        return;
    buildingIds_.clear();
    std::weak_ptr<API> client = api();
    for (qsizetype i = 0; i < clips.size(); ++i) {
        const J &clip = clips[i];
        auto *player = new ClipPlayer(client, this);
        player->prepare(streams[i].first, streams[i].second, clip["startAt"].str(), clip["momentAt"].str(),
                        clip["durationSeconds"].integer(), i == 0, i == 0);
        players_.append(Player{clip, player});
    }
    observeFirst();
    Q_EMIT changed();
    Q_EMIT playersChanged();
    Q_EMIT positionChanged();
}

void WatchEmployeeModel::observeFirst()
{
    if (players_.isEmpty())
        return;
    // The first player polls its position every 0.25 s; the connection ends with either side.
    ClipPlayer *first = players_.first().player;
    connect(first, &ClipPlayer::changed, this, [this, first] {
        const double at = first->time();
        if (at != position_) {
            position_ = at;
            Q_EMIT positionChanged();
        }
    });
}

void WatchEmployeeModel::stopPlayers()
{
    // Any build under way is outdated from here on.
    ++build_;
    buildingIds_.clear();
    const QList<Player> gone = std::exchange(players_, {});
    for (const Player &p : gone) {
        p.player->disconnect(this);
        p.player->pause();
        delete p.player;
    }
    const bool changedState = !gone.isEmpty() || playing_ || position_ != 0;
    playing_ = false;
    position_ = 0;
    if (changedState) {
        Q_EMIT changed();
        Q_EMIT playersChanged();
        Q_EMIT positionChanged();
    }
}

void WatchEmployeeModel::pauseAll()
{
    playing_ = false;
    for (const Player &p : players_)
        p.player->pause();
    Q_EMIT playersChanged();
}

void WatchEmployeeModel::togglePlay()
{
    playing_ = !playing_;
    for (const Player &p : players_) {
        if (playing_)
            p.player->resume();
        else
            p.player->pause();
    }
    Q_EMIT playersChanged();
}

void WatchEmployeeModel::seek(double seconds)
{
    const double at = std::isfinite(seconds) ? seconds : 0.0;
    position_ = at;
    Q_EMIT positionChanged();
    for (const Player &p : players_)
        p.player->seek(at);
}

double WatchEmployeeModel::momentOffset() const
{
    if (!players_.isEmpty()) {
        const J &clip = players_.first().clip;
        const std::optional<QDateTime> start = Fmt::isoDate(clip["startAt"].str());
        const std::optional<QDateTime> moment = Fmt::isoDate(clip["momentAt"].str());
        if (start && moment)
            return double(start->msecsTo(*moment)) / 1000.0;
    }
    return before_;
}

double WatchEmployeeModel::clipLength() const
{
    if (!players_.isEmpty())
        return double(players_.first().clip["durationSeconds"].integer());
    return before_ + after_;
}
