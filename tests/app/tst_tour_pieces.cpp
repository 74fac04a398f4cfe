// The screenshot tour's pure pieces that its page flows print or choose by: the recorder
// builders' lines on fixed samples, the list quoting, the character count, the variables' "set"
// rule, the clip player's item number and the flows' choices of a count, a line and customers.

#include "JSON.h"
#include "Snapshotter.h"

#include <QMediaPlayer>
#include <QtTest>

namespace {

J obj(std::initializer_list<std::pair<const char *, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(QString::fromUtf8(k), v);
    return J(o);
}

QStringList ids(const QList<J> &rows)
{
    QStringList out;
    for (const J &r : rows)
        out.append(r["id"].str());
    return out;
}

} // namespace

class TestTourPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The camera test flow's first lines are the builders' output for fixed samples, read as a
    // developer compares them with the expected texts: credentials percent-encoded, none for an
    // empty user, a port between host and template, the recorders' zone with the offset.
    void camTestOfflineLines()
    {
        const QStringList lines = Snapshotter::camTestOfflineLines();
        QCOMPARE(lines, (QStringList{
            "rtsp hik +60: rtsp://u:w%3Ard%407%23@h:554/Streaming/tracks/201?starttime=20261202T114020Z&endtime=20261202T114120Z",
            "rtsp dahua: rtsp://h:8564/cam/playback?channel=3&subtype=0&starttime=2026_12_02_10_40_20&endtime=2026_12_02_10_41_20",
            "rtsp generic: rtsp://u:p@nvr:554/rec?c=4&s=20261202T104020&e=20261202T104120",
            "ffmpeg args: -hide_banner -loglevel error -y -nostats -progress pipe:1 -f concat -safe 0 "
            "-protocol_whitelist file,rtsp,tcp -i LIST -t 60 -vf scale=-2:480 -r 10 -c:v libx264 -preset veryfast -crf 30 -c:a aac -b:a 48k -ac 1 -movflags +faststart o.mp4",
            "explain 401: auth · 404: notfound gone=true",
        }));
        // Neither the raw password nor a raw ":", "@" or "#" of it between "u:" and the host.
        QVERIFY(!lines.first().contains(QStringLiteral("w:rd@7#")));
    }

    // The videos flow's last lines: the logins masked (the user too for the second), no login at
    // all for the third, and ffmpeg's place or "missing".
    void recorderAddressLines_data()
    {
        QTest::addColumn<std::optional<QString>>("ffmpeg");
        QTest::addColumn<QString>("last");
        QTest::newRow("found") << std::optional<QString>(QStringLiteral("/usr/bin/ffmpeg")) << "recorder ffmpeg: /usr/bin/ffmpeg";
        QTest::newRow("missing") << std::optional<QString>() << "recorder ffmpeg: missing";
    }
    void recorderAddressLines()
    {
        QFETCH(std::optional<QString>, ffmpeg);
        QFETCH(QString, last);
        const QStringList lines = Snapshotter::recorderAddressLines(ffmpeg);
        QCOMPARE(lines, (QStringList{
            "recorder hik: rtsp://admin:***@192.168.1.64:554/Streaming/tracks/101?starttime=20261114T104020Z&endtime=20261114T104520Z",
            "recorder dahua -60: rtsp://***@10.0.0.108:554/cam/playback?channel=3&subtype=0&starttime=2026_11_14_09_40_20"
            "&endtime=2026_11_14_09_45_20",
            "recorder rtsp: rtsp://nvr.local:554/rec?ch=2&s=20261114T104020",
            last,
        }));
        QVERIFY(!lines.first().contains(QStringLiteral("m%40to")));
    }

    void quotedList_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("list");
        QTest::newRow("none") << QStringList{} << "[]";
        QTest::newRow("plain") << QStringList{"a.txt=B1", "رفض=3"} << "[\"a.txt=B1\", \"رفض=3\"]";
        QTest::newRow("empty text") << QStringList{""} << "[\"\"]";
        QTest::newRow("quote and backslash") << QStringList{"say \"hi\"", "C:\\post"} << "[\"say \\\"hi\\\"\", \"C:\\\\post\"]";
        QTest::newRow("line breaks and tab") << QStringList{"a\nb\r\tc"} << "[\"a\\nb\\r\\tc\"]";
        QTest::newRow("other control") << QStringList{QString(QChar(0x01)) + QChar(0x7f)} << "[\"\\u0001\\u007f\"]";
    }
    void quotedList()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, list);
        QCOMPARE(Snapshotter::quotedList(texts), list);
    }

    // Characters as a reader counts them: a byte-order mark is one, CR LF is one, a letter with
    // its combining mark is one.
    void graphemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("ascii") << QStringLiteral("a,b") << qsizetype(3);
        QTest::newRow("bom and crlf") << QStringLiteral("\uFEFFa\r\nb\r\n") << qsizetype(5);
        QTest::newRow("combining") << QStringLiteral("e\u0301") << qsizetype(1);
        QTest::newRow("arabic with shadda") << QStringLiteral("شدّة") << qsizetype(3);
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << qsizetype(1);
    }
    void graphemes()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(Snapshotter::graphemes(text), count);
    }

    // A variable counts as set when present, even empty.
    void setting()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("EMPTY"), QString());
        env.insert(QStringLiteral("FULL"), QStringLiteral("x"));
        QCOMPARE(Snapshotter::setting(env, QStringLiteral("EMPTY")), std::optional<QString>(QString()));
        QCOMPARE(Snapshotter::setting(env, QStringLiteral("FULL")), std::optional<QString>(QStringLiteral("x")));
        QCOMPARE(Snapshotter::setting(env, QStringLiteral("ABSENT")), std::optional<QString>());
    }

    void clipItemStatus_data()
    {
        QTest::addColumn<int>("media");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("source");
        QTest::addColumn<int>("item");
        QTest::newRow("no source") << int(QMediaPlayer::NoMedia) << int(QMediaPlayer::NoError) << false << -1;
        QTest::newRow("no source, an old error") << int(QMediaPlayer::InvalidMedia) << int(QMediaPlayer::ResourceError) << false << -1;
        QTest::newRow("loading") << int(QMediaPlayer::LoadingMedia) << int(QMediaPlayer::NoError) << true << 0;
        QTest::newRow("loaded") << int(QMediaPlayer::LoadedMedia) << int(QMediaPlayer::NoError) << true << 1;
        QTest::newRow("buffered") << int(QMediaPlayer::BufferedMedia) << int(QMediaPlayer::NoError) << true << 1;
        QTest::newRow("at the end") << int(QMediaPlayer::EndOfMedia) << int(QMediaPlayer::NoError) << true << 1;
        QTest::newRow("invalid") << int(QMediaPlayer::InvalidMedia) << int(QMediaPlayer::NoError) << true << 2;
        QTest::newRow("network error") << int(QMediaPlayer::LoadingMedia) << int(QMediaPlayer::NetworkError) << true << 2;
    }
    void clipItemStatus()
    {
        QFETCH(int, media);
        QFETCH(int, error);
        QFETCH(bool, source);
        QFETCH(int, item);
        QCOMPARE(Snapshotter::clipItemStatus(media, error, source), item);
    }

    // Open counts that are not desk counts, most counted first; equals keep their order; a
    // missing or unreadable count is 0.
    void countCandidates_data()
    {
        QTest::addColumn<QList<J>>("tasks");
        QTest::addColumn<QStringList>("order");
        const auto task = [](const char *id, const char *status, const char *kind, J counted) {
            return obj({{"id", J(id)}, {"status", J(status)}, {"kind", J(kind)}, {"counted", counted}});
        };
        QTest::newRow("stable by counted") << QList<J>{task("a", "Open", "Full", J(3)), task("b", "Open", "Full", J(7)),
                                                       task("c", "Open", "Spot", J(7))}
                                           << QStringList{"b", "c", "a"};
        QTest::newRow("status and kind") << QList<J>{task("a", "open", "Full", J(9)), task("b", "Open", "Desk", J(9)),
                                                     task("c", "Closed", "Full", J(9)), task("d", "Open", "Full", J(1))}
                                         << QStringList{"d"};
        QTest::newRow("unreadable counts as 0") << QList<J>{task("a", "Open", "Full", J("x")), task("b", "Open", "Full", J()),
                                                            task("c", "Open", "Full", J("2"))}
                                                << QStringList{"c", "a", "b"};
        QTest::newRow("none") << QList<J>{} << QStringList{};
    }
    void countCandidates()
    {
        QFETCH(QList<J>, tasks);
        QFETCH(QStringList, order);
        QCOMPARE(ids(Snapshotter::countCandidates(tasks)), order);
    }

    // The watch flow opens the row with the most views and outside attempts together; numbers
    // read as the pages read them, and the earlier of equals wins.
    void busiestRow_data()
    {
        QTest::addColumn<J::Array>("rows");
        QTest::addColumn<QString>("chosen");
        const auto row = [](const char *id, J views, J outside) {
            return J(J::Object{{QStringLiteral("employeeId"), J(id)}, {QStringLiteral("views"), views}, {QStringLiteral("outside"), outside}});
        };
        QTest::newRow("largest sum") << J::Array{row("a", J(96), J(0)), row("b", J(61), J(40))} << "b";
        QTest::newRow("equal sums: the earlier") << J::Array{row("a", J(5), J(5)), row("b", J(10), J(0))} << "a";
        QTest::newRow("numeric text and true") << J::Array{row("a", J(3), J(0)), row("b", J("2.5"), J(true))} << "b";
        QTest::newRow("other texts count 0") << J::Array{row("a", J("many"), J()), row("b", J(0.5), J())} << "b";
        QTest::newRow("all zero: the first") << J::Array{row("a", J(), J()), row("b", J(0), J(false))} << "a";
        QTest::newRow("none") << J::Array{} << QString();
    }
    void busiestRow()
    {
        QFETCH(J::Array, rows);
        QFETCH(QString, chosen);
        const auto row = Snapshotter::busiestRow(rows);
        QCOMPARE(row ? (*row)["employeeId"].str() : QString(), chosen);
    }

    // The line whose link panel is shot: the first with an action that is not a refund, else
    // the first line.
    void linkLine_data()
    {
        QTest::addColumn<QList<J>>("lines");
        QTest::addColumn<QString>("chosen");
        const auto line = [](const char *id, std::optional<J> action) {
            J::Object o{{QStringLiteral("id"), J(id)}};
            if (action)
                o.insert(QStringLiteral("action"), *action);
            return J(o);
        };
        QTest::newRow("refunds skipped") << QList<J>{line("a", J("refund")), line("b", J("link"))} << "b";
        QTest::newRow("missing and null skipped") << QList<J>{line("a", std::nullopt), line("b", J()), line("c", J("x"))} << "c";
        QTest::newRow("all refunds: the first") << QList<J>{line("a", J("refund")), line("b", J("refund"))} << "a";
        QTest::newRow("no actions: the first") << QList<J>{line("a", std::nullopt), line("b", J())} << "a";
        QTest::newRow("none") << QList<J>{} << QString();
    }
    void linkLine()
    {
        QFETCH(QList<J>, lines);
        QFETCH(QString, chosen);
        const auto line = Snapshotter::linkLine(lines);
        QCOMPARE(line ? (*line)["id"].str() : QString(), chosen);
        QCOMPARE(line.has_value(), !chosen.isNull());
    }

    void deductionCustomers_data()
    {
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<std::optional<QString>>("late");
        QTest::addColumn<QStringList>("list");
        using O = std::optional<QString>;
        QTest::newRow("neither") << O() << O() << QStringList{};
        QTest::newRow("late only") << O() << O("L") << QStringList{"L"};
        QTest::newRow("chosen only") << O("C") << O() << QStringList{"C"};
        QTest::newRow("chosen first") << O("C") << O("L") << QStringList{"C", "L"};
        QTest::newRow("equal kept twice") << O("C") << O("C") << QStringList{"C", "C"};
        QTest::newRow("empty ids are ids") << O("") << O("") << QStringList{"", ""};
    }
    void deductionCustomers()
    {
        QFETCH(std::optional<QString>, chosen);
        QFETCH(std::optional<QString>, late);
        QFETCH(QStringList, list);
        QCOMPARE(Snapshotter::deductionCustomers(chosen, late), list);
    }
};

QTEST_MAIN(TestTourPieces)
#include "tst_tour_pieces.moc"
