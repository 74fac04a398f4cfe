// The case file's clip players against the sample server: a player for each ready clip only,
// sound on the first alone, the same clips left playing, two quick selections installing only
// the last one's players, nothing left once the page goes (a build still waiting included), and
// the sample clip played and sought through the loopback relay by every player at once.
#include "../app/Harness.h"
#include "ClipPlayer.h"
#include "SampleServer.h"
#include "WatchEmployeeModel.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QTest>
#include <QVideoSink>

namespace {

// The sample employee with an open case and clips in every state.
const QString yacine = QStringLiteral("e5000000-0000-4000-8000-000000000001");

struct Page
{
    SampleServer server;
    Harness h;
    std::shared_ptr<WatchEmployeeModel> m;

    bool open()
    {
        if (!server.listen())
            return false;
        h.start(server.baseUrl());
        if (!h.signIn("admin", "admin123"))
            return false;
        m = PageModel::make<WatchEmployeeModel>(h.shell(), yacine, std::nullopt, QStringLiteral("week"));
        return QTest::qWaitFor([&] { return !m->isBusy() && m->hasPage(); }, fake::patient(8000));
    }
    // The ids of the look-up's clips of a status.
    QStringList clips(const QString &lookup, const QString &status = QStringLiteral("Ready")) const
    {
        QStringList out;
        for (const J &l : (*m->page())["items"].arr()) {
            if (WatchEmployeeModel::key(l) != lookup)
                continue;
            for (const J &c : l["clips"].arr()) {
                if (status.isEmpty() || c["status"].str() == status)
                    out << c.id();
            }
        }
        return out;
    }
    QStringList playing() const
    {
        QStringList out;
        for (const WatchEmployeeModel::Player &p : m->players())
            out << p.clip.id();
        return out;
    }
    int playerObjects() const { return int(m->findChildren<ClipPlayer *>().size()); }
};

} // namespace

class TestWatchPlayers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readyClipsOnly();
    void quickSelections();
    void noneLeftAfterPageGoes();
    void playbackAndSeek();
};

// Ready clips only, in the look-up's order, the first heard; the same look-up again changes
// nothing; one without a ready clip removes the players.
void TestWatchPlayers::readyClipsOnly()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.m->selectedId(), QStringLiteral("5701"));
    p.m->selectKey(QStringLiteral("5702"));
    const QStringList ready = p.clips(QStringLiteral("5702"));
    QCOMPARE(ready.size(), 2);
    QCOMPARE(p.clips(QStringLiteral("5702"), QString()).size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(p.playing(), ready, fake::patient(8000));
    QVERIFY(p.m->players()[0].player->sound());
    QVERIFY(!p.m->players()[1].player->sound());
    QCOMPARE(p.playerObjects(), 2);
    // The look-up's moment lies a minute into its three-minute clips.
    QCOMPARE(p.m->momentOffset(), 60.0);
    QCOMPARE(p.m->clipLength(), 180.0);

    const int builds = p.m->builds();
    ClipPlayer *first = p.m->players()[0].player;
    p.m->selectKey(QStringLiteral("5702"));
    p.m->load(true);
    QTRY_VERIFY(!p.m->isBusy());
    QCOMPARE(p.m->builds(), builds);
    QCOMPARE(p.m->players()[0].player, first);

    p.m->togglePlay();
    QVERIFY(p.m->playing());
    p.m->selectKey(QStringLiteral("5703"));
    QVERIFY(p.m->players().isEmpty());
    QVERIFY(!p.m->playing());
    QCOMPARE(p.m->position(), 0.0);
    QCOMPARE(p.playerObjects(), 0);
    QCOMPARE(p.m->viewer().value("mode").toString(), QStringLiteral("tiles"));
    // Without players the timeline spans the chosen window and the flag alone flips.
    QCOMPARE(p.m->clipLength(), double(p.m->before() + p.m->after()));
    QCOMPARE(p.m->momentOffset(), double(p.m->before()));
    p.m->togglePlay();
    QVERIFY(p.m->playing());
}

// Two selections in quick succession: only the last one's players are installed, and none of
// the first one's is left behind.
void TestWatchPlayers::quickSelections()
{
    Page p;
    QVERIFY(p.open());
    p.m->selectKey(QStringLiteral("5702"));
    p.m->selectKey(QStringLiteral("5710"));
    const QStringList last = p.clips(QStringLiteral("5710"));
    QCOMPARE(last.size(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(p.playing(), last, fake::patient(8000));
    fake::pastDelay(300);
    QCOMPARE(p.playing(), last);
    QCOMPARE(p.playerObjects(), 5);
    // Five players: three across.
    QCOMPARE(p.m->playerTiles().size(), 5);
}

// The players go with the page; a build that ends after the page went makes nothing.
void TestWatchPlayers::noneLeftAfterPageGoes()
{
    Page p;
    QVERIFY(p.open());
    QTRY_COMPARE_WITH_TIMEOUT(p.playing().size(), 3, fake::patient(8000));
    QList<QPointer<ClipPlayer>> made;
    for (const WatchEmployeeModel::Player &each : p.m->players())
        made << each.player;
    p.m->togglePlay();
    QPointer<WatchEmployeeModel> page = p.m.get();
    p.m.reset();
    QVERIFY(!page);
    for (const QPointer<ClipPlayer> &each : made)
        QVERIFY(!each);

    // A selection whose build still waits for the server when the page goes.
    p.m = PageModel::make<WatchEmployeeModel>(p.h.shell(), yacine, std::nullopt, QStringLiteral("week"));
    QTRY_VERIFY_WITH_TIMEOUT(p.m->hasPage() && !p.m->isBusy(), fake::patient(8000));
    p.m->selectKey(QStringLiteral("5710"));
    page = p.m.get();
    p.m.reset();
    QVERIFY(!page);
    // Its authorisations answer into nothing: no player is made for a page that is gone.
    fake::pastDelay(500);
}

// The sample clip through the relay: every player plays, a seek moves them all to the same
// second, and hiding the page pauses them.
void TestWatchPlayers::playbackAndSeek()
{
    Page p;
    QVERIFY(p.open());
    QTRY_COMPARE_WITH_TIMEOUT(p.playing().size(), 3, fake::patient(8000));
    // The pictures go somewhere, as the tiles' surfaces take them: the backend's clock waits for it.
    QList<std::shared_ptr<QVideoSink>> sinks;
    for (const WatchEmployeeModel::Player &each : p.m->players()) {
        sinks << std::make_shared<QVideoSink>();
        each.player->player()->setVideoSink(sinks.last().get());
        // The bearer goes up from the relay, never in the address the player reads.
        QCOMPARE(each.player->relayURL().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!each.player->relayURL().toString().contains(QStringLiteral("Bearer")));
    }
    p.m->togglePlay();
    QTRY_VERIFY_WITH_TIMEOUT(p.m->position() > 1.0, fake::patient(15000));
    for (const WatchEmployeeModel::Player &each : p.m->players())
        QCOMPARE(each.player->player()->playbackState(), QMediaPlayer::PlayingState);
    p.m->seek(30);
    QCOMPARE(p.m->position(), 30.0);
    for (const WatchEmployeeModel::Player &each : p.m->players())
        QTRY_VERIFY_WITH_TIMEOUT(each.player->player()->position() >= 30000, fake::patient(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.m->position() >= 30.0, fake::patient(10000));
    p.m->pauseAll();
    QVERIFY(!p.m->playing());
    for (const WatchEmployeeModel::Player &each : p.m->players())
        QTRY_COMPARE(each.player->player()->playbackState(), QMediaPlayer::PausedState);
    // Every clip was read through the server's stream route.
    for (const QString &id : p.clips(QStringLiteral("5701")))
        QVERIFY(p.server.fake().count("GET", QStringLiteral("api/videos/%1/stream").arg(id)) >= 1);
}

QTEST_MAIN(TestWatchPlayers)
#include "tst_watch_players.moc"
