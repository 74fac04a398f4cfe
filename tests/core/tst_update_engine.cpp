// The update's download, digest, signature check and unpacking, over real HTTP to the test server.
#include "Await.h"
#include "FakeServer.h"
#include "SampleServer.h"
#include "TarGz.h"
#include "UpdateKit.h"
#include "Updater.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <clocale>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace fake;

namespace {

using Calls = QList<std::pair<qint64, qint64>>;

// Byte i depends only on i and the seed, so bytes(262'143) is a prefix of bytes(262'144), and two
// seeds less than 256 apart differ at every position. With seed 7 the data starts 7, 38, 69. The
// pattern repeats after 256 bytes because 31 is odd.
QByteArray bytes(qsizetype n, char seed = 7)
{
    QByteArray out(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char((i * 31 + seed) & 0xff);
    return out;
}

// The body sent chunked, so the reply announces no length.
Reply chunked(const QByteArray &body)
{
    Reply r;
    r.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Type", "application/gzip"}};
    QByteArray out;
    // Pieces of 100,000 bytes do not line up with the 262,144-byte steps in which the download
    // reports, so the receiver has to gather several of them before each report. A body of 600,000
    // bytes goes out as six chunks, each headed by its length in hexadecimal, 186a0.
    for (qsizetype at = 0; at < body.size(); at += 100'000) {
        const QByteArray piece = body.mid(at, 100'000);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    // The chunk of length zero ends the body. Without it the client could not tell the end from a
    // pause, and an empty body would send no framing at all.
    out += "0\r\n\r\n";
    r.body = out;
    return r;
}

QString entries(const QString &dir)
{
    QStringList out;
    // Hidden brings in dot files and System brings in broken links and special files, so a stray
    // entry of those kinds shows up too. Linked folders are listed but not entered.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(dir).relativeFilePath(it.next()));
    // The iterator promises no order, so the names are sorted to make two listings comparable.
    // They are joined with blanks, which unpack() splits again, so a name with a blank in it would
    // fall into two.
    out.sort();
    return out.join(QLatin1Char(' '));
}

QByteArray programArchive()
{
    return tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "#!/bin/sh\nexit 0\n", 0755),
                  TarEntry::file("share/notes.txt", "x"), TarEntry::symlink("bin/run", "teravo"), releaseMark()});
}

// The head and half of a body that promises more, and then nothing: the connection stays open.
Reply stalled(const QByteArray &body)
{
    // A body of 3,000,000 bytes sends 1,500,000 and announces 3,000,000, so the client keeps
    // waiting for the rest and ends through its idle timeout. The headers are assigned after the
    // half body is set, since the announced length has to be that of the whole.
    Reply r = Reply::raw(body.first(body.size() / 2));
    r.headers = {{"Content-Length", QByteArray::number(body.size())}, {"Content-Type", "application/gzip"}};
    return r;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name. The tests share one cache folder, below which the updater makes its own folder, and
// init() clears it before each row so that no archive, .part file or stage is carried over. Most
// download tests start a FakeServer, describe its archive with manifestFor(), wait for the result,
// and then compare the files on disk with the requests in the server's log.
class TestUpdateEngine : public QObject
{
    Q_OBJECT

    CacheHome cache;
    // This is both the path requested from the server and the source of the local name: the part
    // after the last slash, teravo-9.tar.gz, is what appears in the update folder. The signature
    // is requested at the same path with .sig appended.
    const QString file = QStringLiteral("dl/linux/teravo-9.tar.gz");

private Q_SLOTS:
    void init() { cache.clear(); }

    void folderIsPrivate()
    {
        const QString dir = Updater::folder();
        QVERIFY(dir.startsWith(cache.dir.path()));
        // Qt's permission flags are hexadecimal digits for owner, current user, group and others,
        // so 0x7755 opens the folder to reading and entering by everyone. The next call must then
        // tighten a folder that already exists, not just create a new one correctly.
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7755)));
        QCOMPARE(Updater::folder(), dir);
        const auto mode = QFileInfo(dir).permissions();
        QCOMPARE(mode & 0x7000, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(mode & 0x0077, QFileDevice::Permissions());
    }

    void hashReadsWholeFile()
    {
        const QString path = cache.dir.filePath("h.bin");
        // Two mebibytes and 17 bytes more: a reader that stopped after its first block or dropped
        // a short last one would give another digest.
        const QByteArray data = bytes(2 * 1'048'576 + 17);
        QVERIFY(writeAll(path, data));
        QCOMPARE(Updater::hash(path), sha256(data));
        QVERIFY(writeAll(path, {}));
        // An empty file has a digest too and is no error, whereas the missing file below throws.
        // The expected value is written out so that this check does not lean on the sha256()
        // helper.
        QCOMPARE(Updater::hash(path), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QVERIFY_THROWS_EXCEPTION(UpdateFailure, Updater::hash(cache.dir.filePath("none")));
    }

    // Chunks and progress, status, announced length and digest: each row a reply and what the
    // download makes of it.
    void download_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("digest");       // the manifest's
        QTest::addColumn<qint64>("size");          // the manifest's
        QTest::addColumn<QString>("outcome");      // "ok", "digest" or "status"
        // The progress reports in the order they must arrive, each a pair of bytes received and
        // expected total. The whole list is compared, so an extra or missing report fails the row.
        QTest::addColumn<Calls>("calls");

        const QByteArray full = bytes(262'144);
        const QByteArray less = bytes(262'143);
        const QByteArray three = bytes(600'000);
        // A body of exactly one step is reported twice, once when the step is full and once at the
        // end. The total is the announced 262,144 and not the manifest's 300,000, which only
        // serves as the upper limit here.
        QTest::newRow("262,144 bytes: one chunk, then the end")
            << Reply::raw(full) << sha256(full) << qint64(300'000) << "ok" << Calls{{262'144, 262'144}, {262'144, 262'144}};
        QTest::newRow("262,143 bytes: only the end")
            << Reply::raw(less) << sha256(less) << qint64(262'143) << "ok" << Calls{{262'143, 262'143}};
        // Without an announced length the total falls back to the manifest's 700,000. The 600,000
        // bytes that arrive are reported at 262,144, at 524,288 and at the end. Falling short of
        // the manifest's size is accepted because the digest matches.
        QTest::newRow("no length: the manifest's size")
            << chunked(three) << sha256(three) << qint64(700'000) << "ok"
            << Calls{{262'144, 700'000}, {524'288, 700'000}, {600'000, 700'000}};
        QTest::newRow("digest in upper case")
            << Reply::raw(less) << sha256(less).toUpper() << qint64(262'143) << "ok" << Calls{{262'143, 262'143}};
        QTest::newRow("empty body, digest of nothing")
            << Reply::raw({}) << sha256({}) << qint64(0) << "ok" << Calls{{0, 0}};
        // The announced 262,143 bytes are within the manifest's size, so the body is read to its
        // end and reported, and the digest is what refuses it. Contrast the next row, where the
        // refusal comes before any report.
        QTest::newRow("one byte short")
            << Reply::raw(full.first(262'143)) << sha256(full) << qint64(262'144) << "digest" << Calls{{262'143, 262'143}};
        // An announced length beyond the manifest's size is not taken at all.
        QTest::newRow("one byte long")
            << Reply::raw(full + "x") << sha256(full) << qint64(262'144) << "digest" << Calls{};
        // The status is judged before the length. This body has the right digest, but it is far
        // longer than the manifest's size of 1, which would end as "digest" if the length came
        // first. The outcome is "status", so even a matching body is refused when it comes with a
        // 206.
        QTest::newRow("206") << Reply::raw(full, 206) << sha256(full) << qint64(1) << "status" << Calls{};
        QTest::newRow("304") << Reply::empty(304) << sha256(full) << qint64(1) << "status" << Calls{};
        QTest::newRow("404") << Reply::raw("no", 404) << sha256(full) << qint64(1) << "status" << Calls{};
    }

    void download()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, digest);
        QFETCH(qint64, size);
        QFETCH(QString, outcome);
        QFETCH(Calls, calls);

        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", file, reply);
        // The manifest is built for an empty body, and then its digest and size are replaced, so
        // that each row can make the two disagree with what the server sends.
        UpdateManifest m = manifestFor(file, {});
        m.sha256 = digest;
        m.size = size;
        Calls seen;
        // The callback writes to the local list by reference, so the download has to be over
        // before the list goes out of scope. Waiting for the result here ensures that for a
        // download that finishes.
        const auto out = await(Updater::download(server.baseUrl(), m, [&seen](qint64 a, qint64 b) { seen.append({a, b}); }));
        const QString dest = QDir(cache.updateFolder()).filePath("teravo-9.tar.gz");
        QCOMPARE(seen, calls);
        if (outcome == "ok") {
            QVERIFY2(out.ok(), qPrintable(out.other));
            QCOMPARE(*out.value, dest);
            // Updater::hash() gives lower-case hex, so the row with the upper-case digest has to
            // be folded before comparing.
            QCOMPARE(Updater::hash(dest), digest.toLower());
        } else if (outcome == "digest") {
            QCOMPARE(out.other, Updater::digestMessage);
        } else {
            QVERIFY(out.other.startsWith("badServerResponse"));
        }
        if (outcome != "ok")
            QVERIFY(!QFileInfo::exists(dest));
        // The .part file must be gone on either outcome: after a match the archive stands under
        // its final name, and after a refusal nothing is kept. A cancelled download differs, see
        // cancelStopsBeforeTheNextWrite().
        QVERIFY(!QFileInfo::exists(dest + ".part"));
        // The signature is asked for after the archive, only when the archive matched.
        QCOMPARE(server.count("GET", file + ".sig"), outcome == "ok" ? 1 : 0);
        // The first request in the log must be the archive, and it must carry no login data, since
        // the update needs none.
        QVERIFY(server.log().value(0).path == file);
        QVERIFY(!server.log().value(0).hasHeader("Authorization"));
    }

    // A matching archive already there is kept without a request; another one stays until the
    // new one matched.
    void reuseAndReplace()
    {
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray archive = bytes(300'000, 1);
        server.on("GET", file, Reply::raw(archive));
        server.on("GET", file + ".sig", Reply::raw("sig"));
        const UpdateManifest m = manifestFor(file, archive);
        QVERIFY(await(Updater::download(server.baseUrl(), m, [](qint64, qint64) {})).ok());
        // The first download left its requests in the log. Clearing them makes the counts below
        // start at zero, so a count of 0 for the archive proves that the file on disk was used.
        server.clearLog();

        Calls seen;
        // The digest in capitals shows that the comparison with the file on disk ignores case as
        // well, not just the comparison after a download.
        UpdateManifest upper = m;
        upper.sha256 = m.sha256.toUpper();
        const auto again = await(Updater::download(server.baseUrl(), upper, [&seen](qint64 a, qint64 b) { seen.append({a, b}); }));
        QVERIFY(again.ok());
        // A kept archive still reports once, with the full size as both numbers, so a progress
        // display reaches its end although nothing was transferred.
        QCOMPARE(seen, (Calls{{300'000, 300'000}}));
        QCOMPARE(server.count("GET", file), 0);

        // The archive is kept, its signature is not: a mended one arrives at the next download.
        QCOMPARE(readAll(*again.value + ".sig"), QByteArray("sig"));
        server.on("GET", file + ".sig", Reply::raw("mended"));
        QVERIFY(await(Updater::download(server.baseUrl(), m, [](qint64, qint64) {})).ok());
        QCOMPARE(server.count("GET", file), 0);
        // One request came from the download with the upper-case digest and one from the download
        // just above. Each asked for the signature again while the archive was not requested.
        QCOMPARE(server.count("GET", file + ".sig"), 2);
        QCOMPARE(readAll(*again.value + ".sig"), QByteArray("mended"));

        // A newer archive of the same name that arrives spoilt leaves the old one as it was.
        const QString dest = *again.value;
        // Three archives of equal length are in play: seed 1 is on disk, seed 2 is served and seed
        // 3 is what the manifest's digest describes. The one on disk does not match, so the new
        // one is fetched. That does not match either and is dropped, and since the sizes agree, it
        // is the digest that decides.
        server.on("GET", file, Reply::raw(bytes(300'000, 2)));
        UpdateManifest other = m;
        other.sha256 = sha256(bytes(300'000, 3));
        const auto spoilt = await(Updater::download(server.baseUrl(), other, [](qint64, qint64) {}));
        QCOMPARE(spoilt.other, Updater::digestMessage);
        QCOMPARE(readAll(dest), archive);
    }

    // What the update server sends is taken up to the manifest's word and no further: each row a
    // hostile reply and how the download ends.
    void downloadBounds_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<qint64>("size");          // the manifest's
        QTest::addColumn<Reply>("signature");
        QTest::addColumn<QString>("outcome");      // "digest", "failure" or "no signature"
        QTest::addColumn<int>("asked");            // requests for the archive

        const QByteArray big = bytes(3'000'000, 5);
        const Reply sig = Reply::raw(QByteArray(64, 's'));
        // With no length to judge beforehand, the limit has to be applied while the body is being
        // read. downloadBounds() checks through the progress reports that no more than 1,000 of
        // the 3,000,000 bytes are ever counted.
        QTest::newRow("a body past the size, no length announced") << chunked(big) << qint64(1000) << sig << "digest" << 1;
        QTest::newRow("a length announced past the size") << Reply::raw(big) << qint64(1000) << sig << "digest" << 1;
        // One byte above the largest archive allowed is refused from the manifest alone, as is the
        // negative size below. The expected count of 0 means that the server is not even asked.
        QTest::newRow("a size beyond what an update can be") << Reply::raw(big) << Updater::maxArchiveBytes + 1 << sig << "failure" << 0;
        QTest::newRow("a negative size") << Reply::raw(big) << qint64(-1) << sig << "failure" << 0;
        QTest::newRow("a body that stalls halfway") << stalled(big) << qint64(big.size()) << sig << "failure" << 1;
        QTest::newRow("no answer at all") << Reply::hang() << qint64(big.size()) << sig << "failure" << 1;
        // An oversized signature is not stored but the download still succeeds, just as it does
        // without any signature, and the refusal is left to verify(). A signature that stalls, in
        // the next row, fails the whole download instead.
        QTest::newRow("a signature of 100 KB") << Reply::raw(big) << qint64(big.size()) << Reply::raw(bytes(100'000)) << "no signature" << 1;
        QTest::newRow("a signature that stalls") << Reply::raw(big) << qint64(big.size()) << stalled(bytes(64)) << "failure" << 1;
    }

    void downloadBounds()
    {
        QFETCH(Reply, reply);
        QFETCH(qint64, size);
        QFETCH(Reply, signature);
        QFETCH(QString, outcome);
        QFETCH(int, asked);

        // The timeout is shared by all downloads in the process, so it is shortened just for this
        // row. std::exchange hands back the old value, and the guard restores it even when a
        // failing check returns from the middle of the function.
        const int idle = std::exchange(Updater::idleTimeoutMs, fake::patient(500)); // longer under valgrind
        const auto restore = qScopeGuard([idle] { Updater::idleTimeoutMs = idle; });
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", file, reply);
        server.on("GET", file + ".sig", signature);
        // The digest is that of the full 3,000,000 bytes in every row and only the size is changed
        // afterwards, so a row cannot be refused merely because its manifest describes other
        // content.
        UpdateManifest m = manifestFor(file, bytes(3'000'000, 5));
        m.size = size;
        qint64 most = 0;
        const auto out = await(Updater::download(server.baseUrl(), m, [&most](qint64 received, qint64) { most = qMax(most, received); }));
        const QString dest = QDir(cache.updateFolder()).filePath("teravo-9.tar.gz");
        // The reports may not go beyond the manifest's size. For the row with size -1 the limit
        // becomes 0, which holds because no report arrives and the maximum stays at its starting
        // value.
        QVERIFY(most <= qMax<qint64>(size, 0));
        QCOMPARE(server.count("GET", file), asked);
        if (outcome == "no signature") {
            QVERIFY2(out.ok(), qPrintable(out.other));
            QVERIFY(!QFileInfo::exists(dest + ".sig"));
            return;
        }
        QVERIFY(!out.ok());
        if (outcome == "digest") {
            QCOMPARE(out.other, Updater::digestMessage);
            QVERIFY(!QFileInfo::exists(dest + ".part"));
            QCOMPARE(server.count("GET", file + ".sig"), 0);
        } else {
            QVERIFY(!out.other.isEmpty());
            // A timeout or an impossible size must give its own message. Reporting it as a digest
            // mismatch would tell the user that the archive was wrong when it never fully arrived.
            QVERIFY(out.other != Updater::digestMessage);
            QVERIFY(!out.other.startsWith("still running"));
        }
    }

    // The archive comes from the update server's own host and port: a redirect to another path
    // of it is followed, one anywhere else is not asked for at all.
    void redirects_data()
    {
        QTest::addColumn<QString>("location");   // "{self}" is this server's port, "{other}" another's
        QTest::addColumn<bool>("followed");
        QTest::newRow("another path, relative") << "/dl/moved/teravo-9.tar.gz" << true;
        QTest::newRow("another path, in full") << "http://127.0.0.1:{self}/dl/moved/teravo-9.tar.gz" << true;
        QTest::newRow("another port") << "http://127.0.0.1:{other}/dl/moved/teravo-9.tar.gz" << false;
        QTest::newRow("another host name, the same port") << "http://localhost:{self}/dl/moved/teravo-9.tar.gz" << false;
    }

    void redirects()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        FakeServer server;
        FakeServer other;
        QVERIFY(server.listen() && other.listen());
        const QByteArray archive = bytes(300'000, 6);
        const QString moved = QStringLiteral("dl/moved/teravo-9.tar.gz");
        // Both servers offer the moved archive and a signature. A redirect followed by mistake
        // would therefore succeed and be noticed, rather than fail with a 404 that looks like a
        // refusal.
        for (FakeServer *s : {&server, &other}) {
            s->on("GET", moved, Reply::raw(archive));
            s->on("GET", file + ".sig", Reply::raw(QByteArray(64, 's')));
        }
        Reply redirect = Reply::empty(302);
        // The ports are known only once both servers listen, which is why the rows carry
        // placeholders that are filled in here.
        redirect.headers = {{"Location", location.replace("{self}", QString::number(server.port()))
                                             .replace("{other}", QString::number(other.port())).toUtf8()},
                            {"Content-Length", "0"}};
        server.on("GET", file, redirect);
        const auto out = await(Updater::download(server.baseUrl(), manifestFor(file, archive), [](qint64, qint64) {}));
        const QString dest = QDir(cache.updateFolder()).filePath("teravo-9.tar.gz");
        QVERIFY(server.count("GET", file) >= 1);
        QCOMPARE(other.log().size(), 0);
        if (followed) {
            QVERIFY2(out.ok(), qPrintable(out.other));
            QCOMPARE(readAll(dest), archive);
            QCOMPARE(server.count("GET", moved), 1);
        } else {
            QVERIFY(!out.ok());
            // A redirect that is not followed counts as a bad answer from the server, the same
            // kind of failure as an unexpected status in download().
            QVERIFY2(out.other.startsWith("badServerResponse"), qPrintable(out.other));
            QCOMPARE(server.count("GET", moved), 0);
            QVERIFY(!QFileInfo::exists(dest) && !QFileInfo::exists(dest + ".part"));
        }
    }

    void cancelStopsBeforeTheNextWrite()
    {
        FakeServer server;
        QVERIFY(server.listen());
        const QByteArray archive = bytes(2'000'000, 4);
        server.on("GET", file, Reply::raw(archive));
        const Cancel cancel = Cancel::make();
        Calls seen;
        // The first report cancels the download from inside the callback. A report follows the
        // write of its step, so 262,144 bytes are already on disk, and neither a second report nor
        // a second write may come after it.
        const auto out = await(Updater::download(server.baseUrl(), manifestFor(file, archive), [&](qint64 a, qint64 b) {
            seen.append({a, b});
            cancel.cancel();
        }, cancel));
        QVERIFY(out.cancelled);
        QCOMPARE(seen, (Calls{{262'144, 2'000'000}}));
        const QString dest = QDir(cache.updateFolder()).filePath("teravo-9.tar.gz");
        QVERIFY(!QFileInfo::exists(dest));
        QCOMPARE(QFileInfo(dest + ".part").size(), 262'144);   // what was written stays
        QCOMPARE(server.count("GET", file + ".sig"), 0);
    }

    // A name that is no file name is refused before anything is written or asked for.
    void unusableNames_data()
    {
        // The first two names leave nothing after the last slash, the next two name folders, and
        // the last contains a backslash, which some systems read as a path separator.
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("folder only") << "dl/";
        QTest::newRow("dot") << "dl/.";
        QTest::newRow("dot dot") << "dl/..";
        QTest::newRow("backslash") << "dl/..\\x.tar.gz";
    }

    void unusableNames()
    {
        QFETCH(QString, name);
        FakeServer server;
        QVERIFY(server.listen());
        // The server would answer this name, so a refusal cannot be put down to a missing file.
        server.on("GET", name, Reply::raw("x"));
        const QString updateDir = QDir(cache.dir.path()).filePath("teravo/Teravo-Update");
        // The folder is prepared by hand with one file in it. The listing at the end must show
        // exactly these two entries, which proves that nothing was added and that the existing
        // file was left alone.
        QDir().mkpath(updateDir);
        QVERIFY(writeAll(updateDir + "/keep", "k"));
        UpdateManifest m = manifestFor(name, "x");
        const auto out = await(Updater::download(server.baseUrl(), m, [](qint64, qint64) {}));
        QVERIFY(!out.ok());
        QVERIFY(!out.other.isEmpty());
        QCOMPARE(server.log().size(), 0);
        QCOMPARE(entries(cache.dir.filePath("teravo")), QStringLiteral("Teravo-Update Teravo-Update/keep"));
    }

    // Nothing passes the check but an archive signed with the publisher's key.
    void signature_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("passes");
        QTest::newRow("good") << "" << true;
        QTest::newRow("one byte of the archive flipped") << "flip archive" << false;
        QTest::newRow("one byte of the signature flipped") << "flip signature" << false;
        QTest::newRow("signed with another key") << "other key" << false;
        QTest::newRow("no .sig on the server") << "no sig" << false;
        QTest::newRow("a .sig of the wrong length") << "short sig" << false;
        QTest::newRow("a build without a key") << "no key" << false;
    }

    void signature()
    {
        QFETCH(QString, change);
        QFETCH(bool, passes);
        const KeyPair publisher = KeyPair::make();
        const KeyPair stranger = KeyPair::make();
        const QByteArray archive = programArchive();
        // The stranger's signature is a proper one for this archive, but verify() is given the
        // publisher's key below, so the row tests whose key signed and not whether the signature
        // is well formed.
        QByteArray sig = (change == "other key" ? stranger : publisher).sign(archive);
        if (change == "flip signature")
            sig[10] = char(sig[10] ^ 1);
        if (change == "short sig")
            sig.chop(1);

        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", file, Reply::raw(archive));
        if (change != "no sig")
            server.on("GET", file + ".sig", Reply::raw(sig));
        const auto out = await(Updater::download(server.baseUrl(), manifestFor(file, archive), [](qint64, qint64) {}));
        // The download succeeds in every row, even with a damaged, short or missing signature. It
        // compares only the digest, so whoever installs the archive has to call verify().
        QVERIFY2(out.ok(), qPrintable(out.other));
        const QString path = *out.value;
        QCOMPARE(QFileInfo::exists(path + ".sig"), change != "no sig");
        // The byte is flipped on disk after the download. Had the server sent the altered archive,
        // the digest check would have refused it and verify() would not have been reached.
        if (change == "flip archive") {
            QByteArray spoilt = archive;
            spoilt[spoilt.size() / 2] = char(spoilt[spoilt.size() / 2] ^ 0x40);
            QVERIFY(writeAll(path, spoilt));
        }
        const QByteArray key = change == "no key" ? QByteArray() : publisher.publicKey;
        if (passes) {
            Updater::verify(path, key);
        } else {
            try {
                Updater::verify(path, key);
                QFAIL("the check passed");
            } catch (const UpdateError &e) {
                QCOMPARE(e.message, Updater::signatureMessage);
            }
            // Installing it unpacks nothing and starts nothing.
            QVERIFY_THROWS_EXCEPTION(UpdateError, Updater::install(Updater::InstallPlan{path, cache.dir.filePath("app"), 1, key}));
            // The stage folder and the install script are both missing after the refusal, so
            // install() has to check the signature before it unpacks or writes either of them.
            QVERIFY(!QFileInfo::exists(QDir(cache.updateFolder()).filePath("stage")));
            QVERIFY(!QFileInfo::exists(QDir(cache.updateFolder()).filePath("install.sh")));
        }
    }

    void buildWithoutKeyRefuses()
    {
        // This test covers verify() called without a key, which falls back on the one built in.
        // With a key in the build it would be testing something else, so it is skipped.
        if (!Updater::publicKey().isEmpty())
            QSKIP("this build carries a key");
        const QString path = cache.dir.filePath("a.tar.gz");
        QVERIFY(writeAll(path, programArchive()));
        // A signature of the right form is put beside the archive, so the refusal cannot come from
        // a missing .sig file.
        QVERIFY(writeAll(path + ".sig", KeyPair::make().sign(programArchive())));
        QVERIFY_THROWS_EXCEPTION(UpdateError, Updater::verify(path));
    }

    // A manifest past its bound is broken off, and the check resumes inside the reply's abort:
    // its network goes only after the abort has returned. Just past the bound, announced or not.
    void manifestPastItsBound_data()
    {
        QTest::addColumn<Reply>("reply");
        // The blanks alone fill the bound and the two braces go past it. Blanks are allowed in
        // JSON, so the text is well formed and its length is what breaks the reading off.
        const QByteArray body = QByteArray("{") + QByteArray(Updater::maxManifestBytes, ' ') + "}";
        QTest::newRow("a byte past, announced") << Reply::raw(body, 200, "application/json");
        QTest::newRow("a byte past, in chunks") << chunked(body);
    }

    void manifestPastItsBound()
    {
        QFETCH(Reply, reply);
        FakeServer server;
        QVERIFY(server.listen());
        server.on("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST), reply);
        const auto out = await(Updater::fetch(server.baseUrl()));
        QVERIFY(out.ok());
        // A manifest that is too long ends as a successful check without an update, not as an
        // error: the outer result is ok and the inner optional is empty.
        QVERIFY(!out.value->has_value());
        // This carries out the pending deleteLater() calls at once, while the server still exists,
        // so trouble in tearing down the network objects shows up in this test and not in a later
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The sample server's manifest names an archive it serves, with its true size and digest;
    // it carries no signature, so a build with a key refuses it.
    void sampleServerArchive()
    {
        SampleServer sample;
        QVERIFY(sample.loadError().isEmpty());
        QVERIFY(sample.listen());
        const auto fetched = await(Updater::fetch(sample.baseUrl()));
        QVERIFY(fetched.ok() && fetched.value->has_value());
        const UpdateManifest m = **fetched.value;
        QVERIFY(m.file.endsWith(".tar.gz"));
        const auto out = await(Updater::download(sample.baseUrl(), m, [](qint64, qint64) {}));
        QVERIFY2(out.ok(), qPrintable(out.other));
        QCOMPARE(QFileInfo(*out.value).size(), m.size);
        QVERIFY(!QFileInfo::exists(*out.value + ".sig"));
        QVERIFY_THROWS_EXCEPTION(UpdateError, Updater::verify(*out.value, KeyPair::make().publicKey));
        // unpack() works here although no signature exists, so it does not check one itself. The
        // order of verify() first and unpack() second is up to the caller.
        QVERIFY(QFileInfo(Updater::unpack(*out.value) + "/bin/teravo").isExecutable());
    }

    // Each row an archive and why it is refused (empty: accepted). The program reads the headers
    // itself, so nothing an owner name says and no order of links can lead out of the stage.
    void unpack_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("refusal");
        // Adds the given entries to a small archive that is complete by itself, so a refusal can
        // be traced to the added entries and not to a missing program or release mark.
        const auto with = [](QList<TarEntry> more) {
            QList<TarEntry> all{TarEntry::folder("bin"), TarEntry::file("bin/teravo", "#!/bin/sh\n", 0755), releaseMark()};
            return tarGz(all + more);
        };
        // The owner text imitates the arrow of a printed tar listing. Code that read such a
        // listing could take "a" for the target, while the header's own link field says
        // /etc/passwd.
        TarEntry spoofed = TarEntry::symlink("lib", "/etc/passwd");
        spoofed.owner = "lib -> a";
        QByteArray badSum = tar({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "#!/bin/sh\n", 0755), releaseMark()});
        // Headers are 512 bytes long and a folder has no data, so the second header starts at 512
        // and byte 600 is its byte 88. The name bin/teravo fills just 10 of the field's 100 bytes,
        // so the flip hits padding: the name reads the same and only the checksum gives it away.
        badSum[600] = char(badSum[600] ^ 1);   // inside the second header's name
        const QByteArray whole = with({});

        QTest::newRow("a program folder") << programArchive() << "";
        QTest::newRow("a link inside") << with({TarEntry::symlink("lib/x", "../bin/teravo")}) << "";
        // Following the links gives lib = bin and run = bin/teravo, while self is the stage
        // itself. Links to links are accepted, and so is the top folder as a target, as long as
        // each step stays inside.
        QTest::newRow("links through links, inside") << with({TarEntry::symlink("lib", "bin"), TarEntry::symlink("run", "lib/teravo"), TarEntry::symlink("self", ".")}) << "";
        QTest::newRow("a hard link to an earlier file") << with({TarEntry::hardlink("bin/again", "./bin/teravo")}) << "";
        QTest::newRow("names starting with ./") << tarGz({TarEntry::folder("./"), TarEntry::folder("./bin"), TarEntry::file("./bin/teravo", "x", 0755), releaseMark()}) << "";
        QTest::newRow("a pax name past 100 bytes") << with({TarEntry::pax({{"path", "share/" + QByteArray(150, 'n')}}), TarEntry::file("short", "x")}) << "";
        QTest::newRow("a GNU long name") << with({TarEntry::gnuLong('L', "share/" + QByteArray(150, 'g')), TarEntry::file("short", "x")}) << "";

        QTest::newRow("an absolute name") << with({TarEntry::file("/tmp/teravo-planted", "x")}) << "an absolute name";
        QTest::newRow("a name with ..") << with({TarEntry::file("bin/../../planted", "x")}) << "a name with ..";
        QTest::newRow("a link to an absolute path") << with({TarEntry::symlink("etc", "/etc")}) << "a link to an absolute path";
        QTest::newRow("an owner name that hides a target") << with({spoofed}) << "a link to an absolute path";
        QTest::newRow("a link leading out") << with({TarEntry::symlink("up", "bin/../..")}) << "a link leading out";
        // Shortened as text, x/y/.. would be x and look harmless. Followed as links, x/y is the
        // top folder and the .. after it leaves the stage, so each link has to be resolved before
        // the next part of the path is applied.
        QTest::newRow("x/y -> .., then w -> x/y/..") << with({TarEntry::folder("x"), TarEntry::symlink("x/y", ".."), TarEntry::symlink("w", "x/y/..")}) << "a link leading out";
        QTest::newRow("y -> ., then x -> y/..") << with({TarEntry::symlink("y", "."), TarEntry::symlink("x", "y/..")}) << "a link leading out";
        // The same pair as above in the other order. When x is read, y is not yet known to be a
        // link, so x can be judged only with the later entries taken into account.
        QTest::newRow("x -> y/.., then y -> .") << with({TarEntry::symlink("x", "y/.."), TarEntry::symlink("y", ".")}) << "a link leading out";
        // Resolving a gives b/c, then a/c, then b/c/c and so on without end, so the resolving
        // needs a limit of its own.
        QTest::newRow("links in a circle") << with({TarEntry::symlink("a", "b/c"), TarEntry::symlink("b", "a")}) << "links in a circle";
        QTest::newRow("a pax name leading out") << with({TarEntry::pax({{"path", "../planted"}}), TarEntry::file("harmless", "x")}) << "a name with ..";
        QTest::newRow("a GNU long name leading out") << with({TarEntry::gnuLong('L', "../../planted"), TarEntry::file("harmless", "x")}) << "a name with ..";
        QTest::newRow("a pax link target leading out") << with({TarEntry::pax({{"linkpath", "/etc"}}), TarEntry::symlink("etc", "inside")}) << "a link to an absolute path";
        // The file would land in bin, still inside the stage, but an entry whose path runs through
        // a link is refused wherever the link leads.
        QTest::newRow("a file written through a link") << with({TarEntry::symlink("out", "bin"), TarEntry::file("out/x", "x")}) << "an entry inside a link";
        QTest::newRow("a link over a file") << with({TarEntry::symlink("bin/teravo", "../x")}) << "a name given twice";
        QTest::newRow("a hard link leading out") << with({TarEntry::hardlink("h", "../x")}) << "a name with ..";
        QTest::newRow("a hard link to a folder") << with({TarEntry::hardlink("h", "bin")}) << "a hard link to anything but an earlier file";
        QTest::newRow("a FIFO") << with({TarEntry{"pipe", {}, '6', {}, 0644}}) << "an entry that is no file";
        // The release mark lists one name per line, so this single name would read as two entries
        // there, share/a and bin/teravo.
        QTest::newRow("a name with a line break") << with({TarEntry::file("share/a\nbin/teravo", "x")}) << "a control character";
        QTest::newRow("a name too long") << with({TarEntry::pax({{"path", QByteArray(5000, 'n')}}), TarEntry::file("short", "x")}) << "a name too long";
        // The altered tar is compressed again, so the damage passes the decompression and is met
        // by the header check.
        QTest::newRow("a damaged header") << Reply::gzip(badSum) << "a damaged header";
        QTest::newRow("cut short") << whole.first(whole.size() / 2) << "cut short";
        QTest::newRow("no bin/teravo") << tarGz({TarEntry::file("teravo", "x"), releaseMark()}) << "no bin/teravo";
        // The link leads to an executable file inside the archive and is still refused: bin/teravo
        // has to be a regular file, and so does the release mark two rows below.
        QTest::newRow("bin/teravo is a link") << tarGz({TarEntry::file("real", "x", 0755), TarEntry::symlink("bin/teravo", "../real"), releaseMark()}) << "no bin/teravo";
        QTest::newRow("no release mark") << tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "x", 0755)}) << "no release mark";
        QTest::newRow("a release mark that is a link") << tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "x", 0755), TarEntry::file("m", "teravo release\n"), TarEntry::symlink("teravo-release", "m")}) << "no release mark";
        QTest::newRow("not an archive") << QByteArray("plain text") << "the compressed stream is damaged";
        QTest::newRow("a tar that is not compressed") << tar({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "x", 0755), releaseMark()}) << "the compressed stream is damaged";

        // Numbers in extended headers that no entry can hold: each is refused, none crashes.
        const auto rawPax = [](const QByteArray &records) { return TarEntry{"PaxHeader", records, 'x', {}, 0644}; };
        // A pax record starts with its own full length: "12 path=abc" and its line break are 12
        // bytes. Adding 9223372036854775807 to the position 12 would overflow a signed 64-bit
        // number, so the length has to be compared with what is left, not added first.
        QTest::newRow("a pax record of 2^63-1 bytes after a good one") << with({rawPax("12 path=abc\n9223372036854775807 path=b\n"), TarEntry::file("x", "x")}) << "a damaged header";
        QTest::newRow("a pax record length past 64 bits") << with({rawPax("99999999999999999999999 path=b\n"), TarEntry::file("x", "x")}) << "a damaged header";
        // The second record is 10 bytes long but claims 40, which would run past the 22 bytes of
        // this header into whatever follows.
        QTest::newRow("a pax record longer than its header") << with({rawPax("12 path=abc\n40 path=b\n"), TarEntry::file("x", "x")}) << "a damaged header";
        // The number itself fits into 64 bits, but tar data is padded to blocks of 512 bytes and
        // rounding this size up would overflow.
        QTest::newRow("a pax size of 2^63-1") << with({TarEntry::pax({{"size", "9223372036854775807"}}), TarEntry::file("x", "x")}) << "a damaged header";
        QTest::newRow("a negative pax size") << with({TarEntry::pax({{"size", "-5"}}), TarEntry::file("x", "x")}) << "a damaged header";
        QTest::newRow("an extended header of 2 MiB") << with({TarEntry::pax({{"comment", QByteArray(2 * 1'048'576, 'c')}}), TarEntry::file("x", "x")}) << "a damaged header";
        // This size is a sound number and the header is intact, so the reason differs from the
        // rows above: the entry is simply larger than what may be unpacked.
        QTest::newRow("a pax size past the unpacked bound") << with({TarEntry::pax({{"size", "5000000000"}}), TarEntry::file("x", "x")}) << "an entry too large";
    }

    void unpack()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, refusal);
        const bool accepted = refusal.isEmpty();
        const QString path = QDir(cache.updateFolder()).filePath("a.tar.gz");
        QVERIFY(writeAll(path, archive));
        const QString outside = cache.dir.path();
        // The listing is taken after the archive has been written, so the archive itself does not
        // count as something the unpacking left behind.
        const QString before = entries(outside);
        if (accepted) {
            const QString stage = Updater::unpack(path);
            QCOMPARE(stage, QDir(cache.updateFolder()).filePath("stage"));
            QVERIFY(QFileInfo(stage + "/bin/teravo").isExecutable());
            // The mark lists what the archive holds.
            const QStringList mark = QString::fromUtf8(readAll(stage + "/" + Updater::markName)).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(mark.value(0), QStringLiteral("teravo release"));
            QVERIFY(mark.contains("bin/teravo") && mark.contains("teravo-release"));
        } else {
            try {
                Updater::unpack(path);
                QFAIL("the archive was taken");
            } catch (const UpdateError &e) {
                // A refused archive says so to the user, and why to the log.
                QCOMPARE(e.message, Updater::signatureMessage);
                QVERIFY2(e.detail.contains(refusal), qPrintable(e.detail));
            }
            const QString after = entries(outside);
            // Nothing lands beside the stage, the stage holds no program.
            QStringList extra = after.split(' ');
            // What existed before is taken out of the new listing, and the rest must lie under the
            // stage. The last check is stricter still, as a refused archive may not even leave the
            // stage folder.
            for (const QString &e : before.split(' '))
                extra.removeAll(e);
            for (const QString &e : extra)
                QVERIFY2(e.contains("Teravo-Update/stage"), qPrintable(e));
            QVERIFY(!QFileInfo::exists(QDir(cache.updateFolder()).filePath("stage/bin/teravo")));
            QVERIFY(!QFileInfo::exists("/tmp/teravo-planted"));
            QVERIFY(!QFileInfo::exists(QDir(cache.updateFolder()).filePath("stage")));
        }
    }

    // A name that is not ASCII lands as written, whether the header or a pax record carries it,
    // even in the C locale (as a user with LC_ALL=C runs the program).
    void namesKeptAsWritten()
    {
        // The name is copied at once because a later setlocale() call may overwrite the text it
        // points to. The guard then restores the old locale for the tests that follow.
        const QByteArray locale = ::setlocale(LC_CTYPE, nullptr);
        QVERIFY(::setlocale(LC_CTYPE, "C"));
        const auto restore = qScopeGuard([locale] { ::setlocale(LC_CTYPE, locale.constData()); });
        const QString path = QDir(cache.updateFolder()).filePath("a.tar.gz");
        QVERIFY(writeAll(path, tarGz({TarEntry::folder("bin"), TarEntry::file("bin/teravo", "x", 0755), releaseMark(),
                                      TarEntry::file(QStringLiteral("share/ملف"), "1"),
                                      TarEntry::pax({{"path", QStringLiteral("share/مجلد/ملف").toUtf8()}}), TarEntry::file("short", "2")})));
        const QString stage = Updater::unpack(path);
        QCOMPARE(readAll(stage + QStringLiteral("/share/ملف")), QByteArray("1"));
        QCOMPARE(readAll(stage + QStringLiteral("/share/مجلد/ملف")), QByteArray("2"));
        // The path in the pax record replaces the header's name, so nothing may appear under
        // "short".
        QVERIFY(!QFileInfo::exists(stage + "/short"));
        const QStringList mark = QString::fromUtf8(readAll(stage + "/" + Updater::markName)).split('\n', Qt::SkipEmptyParts);
        QVERIFY(mark.contains(QStringLiteral("share/مجلد/ملف")));
    }

    // What scripts/release packs is what the program takes: its layout, its tar form and the mark.
    void releaseScriptArchive()
    {
        QTemporaryDir build;
        QVERIFY(QDir().mkpath(build.filePath("bin")));
        QVERIFY(writeAll(build.filePath("bin/teravo"), "#!/bin/sh\nexit 0\n"));
        const QString archive = QDir(cache.updateFolder()).filePath("release.tar.gz");
        QProcess script;
        script.start("bash", {QStringLiteral(TERAVO_SOURCE_DIR "/scripts/release"), build.path(), archive});
        QVERIFY(script.waitForFinished(fake::patient(60'000)));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
        // The script must print the digest of the very file it wrote, in the form that is compared
        // here with the digest of the archive on disk.
        QVERIFY(script.readAllStandardOutput().contains("sha256 " + sha256(readAll(archive)).toLatin1()));
        const QString stage = Updater::unpack(archive);
        QVERIFY(QFileInfo(stage + "/bin/teravo").isExecutable());
        QVERIFY(Updater::isReleaseFolder(stage));
        const QStringList mark = QString::fromUtf8(readAll(stage + "/teravo-release")).split('\n', Qt::SkipEmptyParts);
        // The comparison is exact: the title line first, then every entry in this order, folders
        // and the mark itself included. A change to the layout or the order in the script fails
        // here.
        QCOMPARE(mark, (QStringList{"teravo release", "bin", "bin/teravo", "teravo-release"}));
    }

    // The update folder is made only where no other user can move it or put one of theirs in
    // its place: each row a cache folder and whether the update folder may live under it.
    void folderAbove_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a folder of our own") << "own" << true;
        QTest::newRow("a link to a folder of our own") << "link to own" << true;
        // In a sticky folder a user cannot rename or remove entries that belong to someone else,
        // so the update folder stays in place there. Without that bit anyone with write access
        // could swap it, hence the opposite result in the next row.
        QTest::newRow("a sticky folder open to all") << "sticky" << true;
        QTest::newRow("a folder open to all") << "open" << false;
        QTest::newRow("a link to a folder open to all") << "link to open" << false;
        QTest::newRow("a folder of another user") << "other user" << false;
    }

    void folderAbove()
    {
        QFETCH(QString, setup);
        QFETCH(bool, allowed);
        QTemporaryDir root;
        const QString real = root.filePath("real");
        QVERIFY(QDir().mkpath(real));
        QString home = real;
        if (setup.startsWith("link to")) {
            home = root.filePath("cache");
            QVERIFY(QFile::link(real, home));
        }
        // This matches "open" and "link to open" but not "link to own". The mode is set on the
        // real folder, so the linked row shows that the target of the link is judged and not the
        // link.
        if (setup.endsWith("open"))
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 0777) == 0);
        if (setup == "sticky")
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 01777) == 0);
        if (setup == "other user") {
            if (::getuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(::chown(QFile::encodeName(real).constData(), 65534, 65534) == 0);
        }
        // The cache location is taken from this variable, which holds for the whole process. The
        // guard puts the previous value back so that later tests find the shared cache folder
        // again.
        const QByteArray before = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home));
        const auto restore = qScopeGuard([before] { qputenv("XDG_CACHE_HOME", before); });
        if (allowed) {
            // The path is returned through the link as it was given, and not rewritten to the
            // folder the link leads to.
            QCOMPARE(Updater::folder(), QDir(home).filePath("teravo/Teravo-Update"));
        } else {
            QVERIFY_THROWS_EXCEPTION(UpdateFailure, Updater::folder());
            // Nothing was made there.
            QVERIFY(QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        }
    }
};

// Runs the slots with a plain QCoreApplication, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdateEngine)
#include "tst_update_engine.moc"
