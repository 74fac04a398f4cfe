// The customer documents model over real HTTP: what it reads from a bundle, uploads in turn,
// opening through the private folder, the reading, the decision and the busy count.
#include "Bidi.h"
#include "../app/Harness.h"
#include "CustomerDocsModel.h"
#include "FilePick.h"
#include "PrivateFiles.h"
#include "SaleModel.h"
#include "Write.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Later members win when a key is repeated, since insert replaces the value already held.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

J arr(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

// The label is derived from the key, so "work" reads "work-label". Passing a null J() as kinds
// builds a requirement that takes no documents and offers no add button.
J req(const QString &key, J kinds, bool done)
{
    return obj({{"key", J(key)}, {"label", J(key + "-label")}, {"kinds", kinds}, {"done", J(done)}});
}

// Tests rely on these fixed values: the name is the id plus ".pdf" (the removal toast shows
// "d2.pdf"), 2048 bytes is shown as 2 KB, and there is no contentType, which decides the icon in
// slotRows.
J doc(const QString &id, const QString &kind)
{
    return obj({{"id", J(id)}, {"kind", J(kind)}, {"fileName", J(id + ".pdf")}, {"size", J(2048)},
                {"uploadedAt", J("2026-03-01T10:00:00Z")}, {"uploadedBy", J("سمير")}});
}

// The default customer: three requirements with one done, and three documents. d1 fits "salary",
// d2 fits "work" by its second kind, and d3 fits no requirement at all. A member in extra replaces
// the default one whole; nothing is merged inside it, so passing "documents" drops d1 to d3.
J bundle(J::Object extra = {})
{
    J::Object o{{"aiEnabled", J(true)},
                {"requirements", arr({req("salary", arr({J("SalarySlip")}), true),
                                      req("work", arr({J("WorkCertificate"), J("RetirementCertificate")}), false),
                                      req("other", J(), false)})},
                {"documents", arr({doc("d1", "SalarySlip"), doc("d2", "RetirementCertificate"), doc("d3", "NationalId")})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return J(o);
}

// A default bundle with a number in it. Since the replies are otherwise alike, the number tells
// which of them the model holds now.
J marker(int n)
{
    return bundle({{"marker", J(n)}});
}

// Holds the id that Docs::open uses by default; a test opening another id can't build its routes
// from it.
const QString base = QStringLiteral("api/customers/c1");

// One signed-in session with its own server, the model under test, and the bundles the model has
// handed to onChanged. The session is declared first so that it is destroyed last, after this
// struct has let go of the model. The callback captures this, so a Docs must not be copied or
// moved once opened.
struct Docs
{
    Signed s;
    std::shared_ptr<CustomerDocsModel> m;
    QList<J> changed;

    // Signs in, answers the first load with the given reply and waits for it to end. True means
    // only that the model went idle: a failed load, such as a 404, also returns true, so tests
    // check error() or bundle themselves.
    bool open(const QStringList &permissions, fake::Reply first = fake::Reply::json(bundle()), const QString &id = "c1")
    {
        if (!s.start(user(permissions)))
            return false;
        // The route must be there before start() sends the request, and onChanged must be set by
        // then too, so that a good first load is counted. This is why tests expect changed to hold
        // 1 after opening and 2 after one more bundle.
        s.server.on("GET", QStringLiteral("api/customers/") + id + "/documents", first);
        m = std::make_shared<CustomerDocsModel>(s.shell(), id);
        m->onChanged = [this](const J &b) { changed.append(b); };
        m->start();
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    // Returns at once if the model isn't busy, so it is only useful after a call that marks the
    // model busy before returning. Work that may start later needs a second condition, as in
    // pickedFiles.
    bool idle() { return QTest::qWaitFor([&] { return !m->isBusy(); }, 8000); }
};

// The file is flushed and closed when f goes out of scope, so its bytes are complete before the
// model reads them. The URL is good only while the caller's temporary folder lives.
QUrl writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QUrl::fromLocalFile(f.fileName());
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. Each test builds its own Docs, so no server or model state
// passes between them. The hooks FilePicks::pickFiles and SaleModel::openFile are static, though,
// and a test that sets one has to put it back to null.
class TestCustomerDocs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canEdit_data();
    void canEdit();
    void withoutBundle();
    void readsTheBundle();
    void findingLevels_data();
    void findingLevels();
    void metaTexts();
    void slotRows();
    void oneUpload();
    void secondOfThreeFails();
    void serverErrorKeepsItsWords();
    void largePhotoShrunk();
    void busyDropIsToldNotLost();
    void pickedFiles();
    void removeAndOpen();
    void analyze();
    void decide_data();
    void decide();
    void failedDecisionKeepsTheNote();
    void busyCountsOverlappingWork();
    void idIsEncoded();
};

// Editing takes customers.edit, and on an approved file customers.approve as well; approve alone
// is never enough. The decision is offered to those who may approve, as long as the file isn't
// approved already.
void TestCustomerDocs::canEdit_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QString>("review");
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<bool>("decision");
    QTest::newRow("approved, edit only") << QStringList{"customers.edit"} << "Approved" << false << false;
    QTest::newRow("approved, edit and approve") << QStringList{"customers.edit", "customers.approve"} << "Approved" << true << false;
    QTest::newRow("approved, approve only") << QStringList{"customers.approve"} << "Approved" << false << false;
    QTest::newRow("pending, edit") << QStringList{"customers.edit"} << "Pending" << true << false;
    QTest::newRow("needs info, none") << QStringList{} << "NeedsInfo" << false << false;
    QTest::newRow("rejected, approve") << QStringList{"customers.edit", "customers.approve"} << "Rejected" << true << true;
    // An empty review counts as not yet approved: the approver sees the decision, but still can't
    // edit without customers.edit.
    QTest::newRow("no review, approve") << QStringList{"customers.approve"} << "" << false << true;
}

void TestCustomerDocs::canEdit()
{
    QFETCH(QStringList, permissions);
    QFETCH(QString, review);
    Docs d;
    QVERIFY(d.open(permissions, fake::Reply::json(bundle({{"review", J(review)}}))));
    QTEST(d.m->canEdit(), "canEdit");
    QTEST(d.m->showDecision(), "decision");
}

// After a failed load the getters must cope with having no bundle: texts and lists are empty, the
// percentage is 0 and review() is null.
void TestCustomerDocs::withoutBundle()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}, fake::Reply::empty(404)));
    QVERIFY(!d.m->bundle);
    QVERIFY(!d.m->error().value_or(QString()).isEmpty());
    QVERIFY(!d.m->review());
    QCOMPARE(d.m->doneText(), QString());
    QCOMPARE(d.m->analysisMeta(), QString());
    QCOMPARE(d.m->reviewMeta(), QString());
    QVERIFY(d.m->requirements().isEmpty());
    QVERIFY(d.m->indicators().isEmpty());
    QVERIFY(!d.m->canAnalyze());
    // With no bundle there is no approval to lock the file, so the permission alone decides.
    QVERIFY(d.m->canEdit());
    QCOMPARE(d.m->donePercent(), 0.0);
    // onChanged is for bundles only; a failed load is reported through error().
    QVERIFY(d.changed.isEmpty());
}

void TestCustomerDocs::readsTheBundle()
{
    Docs d;
    // Holds a high finding on purpose, so the zero counts below come from the failed reading and
    // not from an empty list.
    const J a = obj({{"succeeded", J(false)}, {"indicators", arr({obj({{"level", J("high")}})})}});
    QVERIFY(d.open({"customers.edit"}, fake::Reply::json(bundle({{"analysis", a}}))));
    QCOMPARE(d.changed.size(), 1);
    // One requirement of three is marked done. The percentage runs from 0 to 100, so this gives
    // 33.33 and not 0.33.
    QCOMPARE(d.m->doneText(), QStringLiteral("1 من 3"));
    QCOMPARE(d.m->donePercent(), 100.0 / 3);
    const J::Array reqs = d.m->requirements();
    QCOMPARE(d.m->files(reqs[0]).size(), 1);
    // This requirement accepts two kinds, and only d2 has one of them. d1 and d3 must not appear
    // here.
    QCOMPARE(d.m->files(reqs[1]).size(), 1);
    QCOMPARE(d.m->files(reqs[1])[0].id(), QStringLiteral("d2"));
    QVERIFY(d.m->files(reqs[2]).isEmpty());        // no kinds: no files, whatever exists
    // A reading that did not succeed has no findings.
    QVERIFY(d.m->indicators().isEmpty());
    QCOMPARE(d.m->count("high"), 0);
    QVERIFY(d.m->canAnalyze());

    // The documents are the same as above, so turning the reading off is by itself enough to
    // refuse it.
    Docs off;
    QVERIFY(off.open({"customers.edit"}, fake::Reply::json(bundle({{"aiEnabled", J(false)}}))));
    QVERIFY(!off.m->canAnalyze());
    Docs empty;
    QVERIFY(empty.open({"customers.edit"}, fake::Reply::json(bundle({{"documents", arr({})}, {"requirements", arr({})}}))));
    QVERIFY(!empty.m->canAnalyze());
    // Zero requirements must give 0 percent, not the result of dividing by zero.
    QCOMPARE(empty.m->doneText(), QStringLiteral("0 من 0"));
    QCOMPARE(empty.m->donePercent(), 0.0);
}

// Levels are matched without regard to case. What isn't high, medium or ok gets the plain note
// label with the info icon.
void TestCustomerDocs::findingLevels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::newRow("high") << "high" << "مهم" << "triangle-alert";
    QTest::newRow("HIGH is high") << "HIGH" << "مهم" << "triangle-alert";
    QTest::newRow("medium") << "Medium" << "للتحقق" << "info";
    QTest::newRow("ok") << "ok" << "مطابق" << "circle-check";
    QTest::newRow("low") << "low" << "ملاحظة" << "info";
    // An unknown or missing level is never drawn as a match.
    QTest::newRow("unknown") << "critical" << "ملاحظة" << "info";
    QTest::newRow("missing") << "" << "ملاحظة" << "info";
}

void TestCustomerDocs::findingLevels()
{
    QFETCH(QString, level);
    const QVariantMap look = CustomerDocsModel::levelLook(level);
    QTEST(look["label"].toString(), "label");
    QTEST(look["icon"].toString(), "icon");
}

// Checks the lines built from times and names, and the counts by level. Of the five findings two
// are high in different case, one is ok, one is low and one has no level, so medium stays 0.
void TestCustomerDocs::metaTexts()
{
    Docs d;
    const J a = obj({{"succeeded", J(true)}, {"createdAt", J("2026-03-01T09:41:00Z")}, {"requestedBy", J("كريم")},
                     {"indicators", arr({obj({{"level", J("HIGH")}}), obj({{"level", J("high")}}), obj({{"level", J("ok")}}),
                                         obj({{"level", J("low")}}), obj({{"title", J("x")}})})}});
    QVERIFY(d.open({"customers.edit"}, fake::Reply::json(bundle({{"analysis", a},
                                                                 {"reviewedBy", J("سمير")},
                                                                 {"reviewedAt", J("2026-03-02T23:30:00Z")}}))));
    // Africa/Algiers is UTC+1.
    QCOMPARE(d.m->analysisMeta(), QStringLiteral("قُرئت 01/03/2026 الساعة 10:41 · بطلب من كريم"));
    // The shift crosses midnight: 23:30 UTC on 2 March is 00:30 on 3 March locally, so the date
    // has to be taken after the conversion.
    QCOMPARE(d.m->reviewMeta(), QStringLiteral("سمير · 03/03/2026 00:30"));
    QCOMPARE(d.m->count("high"), 2);
    QCOMPARE(d.m->count("ok"), 1);
    QCOMPARE(d.m->count("medium"), 0);
    const QVariantMap r = d.m->reading();
    QCOMPARE(r["high"].toString(), QStringLiteral("2 مهم"));
    QCOMPARE(r["ok"].toString(), QStringLiteral("1 مطابق"));
    // After a successful reading the button offers to read again; the failed one below offers a
    // first reading.
    QCOMPARE(r["buttonText"].toString(), QStringLiteral("إعادة القراءة"));

    // The same texts from poor data. An unreadable time becomes a dash for both date and hour, and
    // an empty review time drops the whole review line even though the reviewer is known. An
    // analysis without "succeeded" counts as failed.
    Docs bad;
    QVERIFY(bad.open({}, fake::Reply::json(bundle({{"analysis", obj({{"createdAt", J("soon")}})},
                                                   {"reviewedBy", J("سمير")}, {"reviewedAt", J("")}}))));
    QCOMPARE(bad.m->analysisMeta(), QStringLiteral("قُرئت — الساعة —"));
    QCOMPARE(bad.m->reviewMeta(), QString());
    QCOMPARE(bad.m->reading()["failed"].toBool(), true);
    QCOMPARE(bad.m->reading()["buttonText"].toString(), QStringLiteral("قراءة الوثائق"));
}

void TestCustomerDocs::slotRows()
{
    Docs d;
    // Made to hit the edges: 1572864 bytes is 1.5 × 1024 × 1024, the date can't be parsed, and
    // there is no uploadedBy.
    const J pdf = obj({{"id", J("p")}, {"kind", J("WorkCertificate")}, {"fileName", J("a.pdf")},
                       {"contentType", J("application/pdf")}, {"size", J(1572864)}, {"uploadedAt", J("nope")}});
    QVERIFY(d.open({"customers.edit"}, fake::Reply::json(bundle({{"documents", arr({doc("d1", "SalarySlip"), pdf})}}))));
    const QVariantList cards = d.m->slotList();
    // One card per requirement, in the bundle's order, including the one that takes no files.
    QCOMPARE(cards.size(), 3);
    const QVariantMap one = cards[0].toMap();
    QCOMPARE(one["icon"].toString(), QStringLiteral("banknote"));
    QVERIFY(one["oneKind"].toBool());
    // With a single kind the add button needs no name for it. A card with several kinds has a
    // button for each, titled with that kind.
    QCOMPARE(one["kinds"].toList()[0].toMap()["title"].toString(), QStringLiteral("+ إضافة ملف"));
    const QVariantMap file = one["files"].toList()[0].toMap();
    // 2048 / 1024 gives 2 KB. The kind is left out here because the card has only one, while the
    // card with several kinds puts it first.
    QCOMPARE(Bidi::bare(file["meta"].toString()), QStringLiteral("2 ك.ب · 01/03/2026 · سمير"));
    QCOMPARE(file["icon"].toString(), QStringLiteral("eye"));
    const QVariantMap many = cards[1].toMap();
    QVERIFY(!many["oneKind"].toBool());
    QCOMPARE(many["kinds"].toList()[1].toMap()["title"].toString(), QStringLiteral("+ شهادة التقاعد"));
    const QVariantMap shown = many["files"].toList()[0].toMap();
    // The bad date turns into a dash and the absent uploader is left out with its separator.
    QCOMPARE(Bidi::bare(shown["meta"].toString()), QStringLiteral("شهادة العمل · 1.5 م.ب · —"));
    // The icon follows the content type and not the name: d1.pdf also ends in .pdf, but has no
    // contentType and gets the eye.
    QCOMPARE(shown["icon"].toString(), QStringLiteral("file-text"));
    QVERIFY(cards[2].toMap()["kinds"].toList().isEmpty());
}

void TestCustomerDocs::oneUpload()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "slip.PDF", "%PDF-1.4 body");
    // The delay keeps the upload running long enough for its label to be seen through the changed
    // signal.
    d.s.server.on("POST", base + "/documents", fake::Reply::json(marker(1)).delayed(200));
    QStringList labels;
    // The signal may fire more than once during the same upload, so a label is kept only the first
    // time it is seen.
    connect(d.m.get(), &CustomerDocsModel::changed, d.m.get(), [&] {
        if (d.m->uploadingLabel() && !labels.contains(*d.m->uploadingLabel()))
            labels.append(*d.m->uploadingLabel());
    });
    d.m->addFiles("كشف الراتب", "SalarySlip", std::optional<QList<QUrl>>(QList<QUrl>{url}));
    // Busy is set before addFiles returns. idle() depends on this, or it would return before the
    // upload had begun.
    QVERIFY(d.m->isBusy());
    QVERIFY(d.idle());
    QCOMPARE(labels, QStringList{"جارٍ رفع كشف الراتب…"});
    QVERIFY(!d.m->uploadingLabel());
    QCOMPARE(d.m->toast(), std::optional<QString>("أُضيف «كشف الراتب»"));
    QCOMPARE((*d.m->bundle)["marker"].integer(), 1);
    // One bundle from the first load and one from the upload's reply.
    QCOMPARE(d.changed.size(), 2);
    const auto sent = d.s.server.requests("POST", base + "/documents");
    QCOMPARE(sent.size(), 1);
    // The multipart body itself is checked: the kind is a field of its own, closed by CRLF, and
    // the file keeps its name with the capital extension.
    QVERIFY(sent[0].body.contains("name=\"kind\"\r\n\r\nSalarySlip\r\n"));
    QVERIFY(sent[0].body.contains("name=\"file\"; filename=\"slip.PDF\""));
    QVERIFY(sent[0].body.contains("%PDF-1.4 body"));

    // An empty drop does nothing.
    d.m->addFiles("كشف الراتب", "SalarySlip", std::optional<QList<QUrl>>(QList<QUrl>{}));
    QVERIFY(!d.m->isBusy());
    QCOMPARE(d.s.server.count("POST", base + "/documents"), 1);
}

// The files sent before the failure are on the server: their reply is shown, then the error.
void TestCustomerDocs::secondOfThreeFails()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    QTemporaryDir dir;
    const QList<QUrl> urls{writeFile(dir, "a.pdf", "A"), writeFile(dir, "b.pdf", "B"), writeFile(dir, "c.pdf", "C")};
    // The replies are used in turn: the first file is accepted, the second refused. The third must
    // never be sent, hence the count of 2 below.
    d.s.server.on("POST", base + "/documents",
                  QList<fake::Reply>{fake::Reply::json(marker(1)),
                                     fake::Reply::json(J(J::Object{{"message", J("الملف مرفوض.")}}), 422)});
    QStringList labels;
    connect(d.m.get(), &CustomerDocsModel::changed, d.m.get(), [&] {
        if (d.m->uploadingLabel() && !labels.contains(*d.m->uploadingLabel()))
            labels.append(*d.m->uploadingLabel());
    });
    d.m->addFiles("العمل", "WorkCertificate", std::optional<QList<QUrl>>(urls));
    QVERIFY(d.idle());
    // The position is shown only when there are several files; a lone upload has a plain label.
    QCOMPARE(labels, (QStringList{"جارٍ رفع العمل (1 من 3)…", "جارٍ رفع العمل (2 من 3)…"}));
    QCOMPARE(d.s.server.count("POST", base + "/documents"), 2);
    QCOMPARE(d.m->error(), std::optional<QString>("الملف مرفوض."));
    QVERIFY(!d.m->toast());
    QVERIFY(!d.m->uploadingLabel());
    // The bundle from the first file stays in place after the error, and onChanged has run for the
    // load and that one file.
    QCOMPARE((*d.m->bundle)["marker"].integer(), 1);
    QCOMPARE(d.changed.size(), 2);

    // All three sent: the batch toast.
    d.s.server.on("POST", base + "/documents", fake::Reply::json(marker(3)));
    d.m->addFiles("العمل", "WorkCertificate", std::optional<QList<QUrl>>(urls));
    QVERIFY(d.idle());
    QCOMPARE(d.m->toast(), std::optional<QString>("أُضيفت 3 ملفات إلى «العمل»"));
    QVERIFY(!d.m->error());

    // A file that cannot be read stops the batch with the unexpected-error text.
    d.m->addFiles("العمل", "WorkCertificate", std::optional<QList<QUrl>>(QList<QUrl>{QUrl::fromLocalFile(dir.filePath("gone.pdf"))}));
    QVERIFY(d.idle());
    QVERIFY(d.m->error()->startsWith("حدث خطأ غير متوقع: "));
}

// A 500 that says why shows the server's words, not a lost connection; the file may still be
// held, so the next try of it repeats its key. One without words is told as unknown.
void TestCustomerDocs::serverErrorKeepsItsWords()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    QTemporaryDir dir;
    const QList<QUrl> urls{writeFile(dir, "slip.pdf", "%PDF-1.4 slip")};
    const QString words = QStringLiteral("تعذّر حفظ الملف في مخزن المستندات.");
    // Three tries of the same file: a 500 with a message, a 502 with an empty body, then success.
    d.s.server.on("POST", base + "/documents",
                  QList<fake::Reply>{fake::Reply::json(J(J::Object{{"message", J(words)}}), 500), fake::Reply::raw("", 502),
                                     fake::Reply::json(marker(1))});
    d.m->addFiles("كشف الراتب", "SalarySlip", std::optional<QList<QUrl>>(urls));
    QVERIFY(d.idle());
    // The server's words, then that the document may be on it.
    QCOMPARE(d.m->error(), std::optional<QString>(words + QLatin1Char(' ') + Write::mayBeStoredText({QStringLiteral("المستند"), false})));
    d.m->addFiles("كشف الراتب", "SalarySlip", std::optional<QList<QUrl>>(urls));
    QVERIFY(d.idle());
    QCOMPARE(d.m->error(), std::optional<QString>(Write::unknownText({QStringLiteral("المستند"), false})));
    d.m->addFiles("كشف الراتب", "SalarySlip", std::optional<QList<QUrl>>(urls));
    QVERIFY(d.idle());
    QVERIFY(!d.m->error());
    QCOMPARE(d.m->toast(), std::optional<QString>("أُضيف «كشف الراتب»"));
    const auto sent = d.s.server.requests("POST", base + "/documents");
    QCOMPARE(sent.size(), 3);
    // One key through all three tries lets the server recognise the repeat, so a file it did store
    // the first time need not be stored twice. The key must outlive both failures, even though
    // each addFiles call is a new batch.
    QVERIFY(!sent[0].header("Idempotency-Key").isEmpty());
    QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QCOMPARE(sent[2].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
}

void TestCustomerDocs::largePhotoShrunk()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    // Random pixels hardly compress: 1800 × 1400 pixels at 3 bytes is about 7.5 MB, so the PNG
    // surely comes out above the size wanted here. A plain picture would shrink to almost nothing.
    QImage noise(1800, 1400, QImage::Format_RGB32);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y) {
        // Format_RGB32 keeps each pixel in 32 bits, which makes this cast valid; the top byte is
        // set to FF as the format expects.
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = rng->generate() | 0xFF000000u;
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    noise.save(&buf, "PNG");
    // Guards the test itself: a smaller input could pass without being shrunk at all.
    QVERIFY(png.size() > 4'500'000);
    QTemporaryDir dir;
    d.s.server.on("POST", base + "/documents", fake::Reply::json(marker(1)));
    d.m->addFiles("بطاقة", "NationalId", std::optional<QList<QUrl>>(QList<QUrl>{writeFile(dir, "scan.big.PNG", png)}));
    QVERIFY(d.idle());
    const auto sent = d.s.server.requests("POST", base + "/documents");
    QCOMPARE(sent.size(), 1);
    // Only the last extension changes, to match the new JPEG content; the dot inside the name is
    // kept.
    QVERIFY(sent[0].body.contains("filename=\"scan.big.jpg\""));
    // The body counts the multipart headers along with the picture, so the bound is a little above
    // the 4,500,000 used for the input.
    QVERIFY(sent[0].body.size() < 4'600'000);
}

void TestCustomerDocs::busyDropIsToldNotLost()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    // Keeps the model busy for 400 ms, so the drop below surely arrives during the reading.
    d.s.server.on("POST", base + "/analyze", fake::Reply::json(bundle()).delayed(400));
    d.m->analyze();
    QTemporaryDir dir;
    d.m->addFiles("x", "SalarySlip", std::optional<QList<QUrl>>(QList<QUrl>{writeFile(dir, "a.pdf", "A")}));
    // The refusal is told at once, before the reading ends. The count of 0 after idle() shows that
    // the drop wasn't queued to go out later.
    QCOMPARE(d.m->error(), std::optional<QString>(CustomerDocsModel::busyDropText()));
    QVERIFY(d.idle());
    QCOMPARE(d.s.server.count("POST", base + "/documents"), 0);
}

void TestCustomerDocs::pickedFiles()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "id.jpg", "JPEG");
    FilePick asked;
    QList<QUrl> answer{url};
    // Stands in for the system's file dialog: it records what was asked and returns the current
    // answer. It captures locals by reference, so it must be removed before they go out of scope.
    FilePicks::pickFiles = [&](FilePick p) -> QCoro::Task<QList<QUrl>> {
        asked = p;
        co_return answer;
    };
    d.s.server.on("POST", base + "/documents", fake::Reply::json(marker(1)));
    // An invalid QVariant means that no files were dropped, so the model asks for them. An empty
    // list, as in oneUpload, does nothing instead.
    d.m->addFiles("بطاقة التعريف", "NationalId", QVariant());
    // Waits for the request as well as for idleness, so the wait can't end before the upload has
    // started.
    QVERIFY(QTest::qWaitFor([&] { return d.s.server.count("POST", base + "/documents") == 1 && !d.m->isBusy(); }, 5000));
    QCOMPARE(asked.message, QStringLiteral("اختر صور «بطاقة التعريف» أو ملف PDF"));
    QVERIFY(asked.multiple);
    // Both letter cases are listed because name filters can be case-sensitive, depending on the
    // platform.
    for (const char *pattern : {"*.jpg", "*.JPEG", "*.png", "*.pdf", "*.PDF", "*.webp", "*.heic", "*.HEIC"})
        QVERIFY2(asked.nameFilters.join(' ').contains(QLatin1String(pattern)), pattern);
    // Cancelled: nothing is sent.
    answer.clear();
    d.m->addFiles("بطاقة التعريف", "NationalId", QVariant());
    QTRY_VERIFY(!d.m->isBusy());
    QCOMPARE(d.s.server.count("POST", base + "/documents"), 1);
    FilePicks::pickFiles = nullptr;
}

void TestCustomerDocs::removeAndOpen()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    // A removal replies with a whole bundle, which replaces the one held and reaches onChanged
    // like an upload's.
    d.s.server.on("POST", base + "/documents/d2/remove", fake::Reply::json(marker(7)));
    d.m->remove("d2");
    QVERIFY(d.idle());
    QCOMPARE(d.m->toast(), std::optional<QString>("سُحب الملف «d2.pdf» من الملف"));
    QCOMPARE((*d.m->bundle)["marker"].integer(), 7);
    QCOMPARE(d.changed.size(), 2);

    // Opened from the private folder under a fresh name, never the server's id; the bundle
    // and the toast stay.
    QTemporaryDir root;
    // Private files go under root while the pin lives. It is declared after root, so it is
    // released before the folder is deleted.
    const PrivateFiles::Pin pin(root.path());
    QStringList opened;
    // Takes the place of starting a program; returning true means that the file was shown.
    SaleModel::openFile = [&](const QString &path) { opened.append(path); return true; };
    d.s.server.on("GET", base + "/documents/d1/file", fake::Reply::raw("%PDF-bytes", 200, "application/pdf"));
    d.m->open("d1");
    QVERIFY(d.idle());
    // The same document a second time must get a path of its own, so a copy still open in a viewer
    // isn't written over.
    d.m->open("d1");
    QVERIFY(d.idle());
    SaleModel::openFile = nullptr;
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0] != opened[1]);
    for (const QString &path : opened) {
        QVERIFY(path.startsWith(root.path()));
        QVERIFY(path.endsWith(".pdf"));
        QVERIFY(!QFileInfo(path).fileName().startsWith("d1"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("%PDF-bytes"));
    }
    // Opening is not a change to the customer: no new bundle is announced, and the removal's toast
    // is still there.
    QCOMPARE(d.changed.size(), 2);
    QVERIFY(d.m->toast());

    // Downloaded, but no program on this computer shows it: the page says so.
    opened.clear();
    SaleModel::openFile = [&](const QString &path) { opened.append(path); return false; };
    d.m->open("d1");
    QVERIFY(d.idle());
    SaleModel::openFile = nullptr;
    QCOMPARE(opened.size(), 1);
    // The download itself worked, so the file stays on disk and only the showing is reported as
    // failed.
    QVERIFY(QFileInfo::exists(opened[0]));
    QCOMPARE(d.m->error(), std::optional<QString>(Attachment::openFailedText()));

    // A refused download shows the client's text.
    d.s.server.on("GET", base + "/documents/d1/file", fake::Reply::empty(403));
    d.m->open("d1");
    QVERIFY(d.idle());
    QCOMPARE(d.m->error(), std::optional<QString>("تعذّر فتح الملف."));
}

void TestCustomerDocs::analyze()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}));
    // "succeeded" comes as the string "1" here, and the toast expected below shows that it is read
    // as true.
    d.s.server.on("POST", base + "/analyze",
                  fake::Reply::json(bundle({{"analysis", obj({{"succeeded", J("1")}})}})).delayed(200));
    d.m->analyze();
    // Both are checked before the reply can be handled: the flag goes up inside the call and
    // blocks a second reading.
    QVERIFY(d.m->analyzing());
    QVERIFY(!d.m->canAnalyze());
    QVERIFY(d.idle());
    QVERIFY(!d.m->analyzing());
    QCOMPARE(d.m->toast(), std::optional<QString>("اكتملت قراءة الوثائق"));
    QCOMPARE(d.changed.size(), 2);

    // Not succeeded, or no analysis at all: the new bundle, and no toast.
    d.s.server.on("POST", base + "/analyze", fake::Reply::json(marker(2)));
    d.m->analyze();
    QVERIFY(d.idle());
    QVERIFY(!d.m->toast());
    QCOMPARE((*d.m->bundle)["marker"].integer(), 2);

    // A failed request clears the flag and keeps the bundle.
    d.s.server.on("POST", base + "/analyze", fake::Reply::json(J(J::Object{{"message", J("الخدمة متوقفة.")}}), 503));
    d.m->analyze();
    QVERIFY(d.idle());
    QVERIFY(!d.m->analyzing());
    QCOMPARE(d.m->error(), std::optional<QString>("الخدمة متوقفة."));
    QCOMPARE((*d.m->bundle)["marker"].integer(), 2);
}

// The bodies are compared byte for byte, so the order of the members matters too. The note is
// trimmed at both ends, and one made only of blanks is still sent, as an empty string. Each
// decision has its own toast.
void TestCustomerDocs::decide_data()
{
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    QTest::newRow("approve, blank note") << "Approve" << " \n\t \r\n" << QByteArray(R"({"decision":"Approve","note":""})")
                                        << "اعتُمد ملف العميل، ويمكن البيع له الآن";
    QTest::newRow("return, trimmed") << "NeedsInfo" << "\n  صورة غير واضحة \n" << QByteArray(R"({"decision":"NeedsInfo","note":"صورة غير واضحة"})")
                                     << "أُعيد الملف إلى المحل لاستكمال الوثائق";
    QTest::newRow("reject") << "Reject" << "مزورة" << QByteArray(R"({"decision":"Reject","note":"مزورة"})") << "رُفض ملف العميل";
}

void TestCustomerDocs::decide()
{
    QFETCH(QString, decision);
    QFETCH(QString, note);
    Docs d;
    QVERIFY(d.open({"customers.edit", "customers.approve"}));
    // Signing in may already have asked for this count, so the test looks for one more request and
    // not for a fixed total.
    const int counts = d.s.server.count("GET", "api/customers/review/count");
    d.s.server.on("POST", base + "/review", fake::Reply::json(marker(5)));
    d.m->setReviewNote(note);
    d.m->decide(decision);
    QVERIFY(d.idle());
    const auto sent = d.s.server.requests("POST", base + "/review");
    QCOMPARE(sent.size(), 1);
    QTEST(sent[0].body, "body");
    QTEST(d.m->toast().value_or(QString()), "toast");
    // The note is cleared once the decision is accepted; a refused one keeps it, as
    // failedDecisionKeepsTheNote checks.
    QCOMPARE(d.m->reviewNote(), QString());
    QCOMPARE((*d.m->bundle)["marker"].integer(), 5);
    // The refresh of the review count goes out on its own and may come after the model is idle, so
    // it is waited for separately.
    QVERIFY(QTest::qWaitFor([&] { return d.s.server.count("GET", "api/customers/review/count") == counts + 1; }, 5000));
}

void TestCustomerDocs::failedDecisionKeepsTheNote()
{
    Docs d;
    // customers.approve is enough to decide; editing rights aren't needed.
    QVERIFY(d.open({"customers.approve"}));
    d.s.server.on("POST", base + "/review", fake::Reply::json(J(J::Object{{"message", J("اكتب السبب.")}}), 422));
    d.m->setReviewNote("ناقص");
    d.m->decide("Reject");
    QVERIFY(d.idle());
    QCOMPARE(d.m->error(), std::optional<QString>("اكتب السبب."));
    // The user can correct the note and send it again without retyping. The single entry in
    // changed is the first load, so the refusal brought no new bundle.
    QCOMPARE(d.m->reviewNote(), QStringLiteral("ناقص"));
    QCOMPARE(d.changed.size(), 1);
}

// A removal that ends during a reading leaves the model busy, so no decision can be sent.
void TestCustomerDocs::busyCountsOverlappingWork()
{
    Docs d;
    QVERIFY(d.open({"customers.edit", "customers.approve"}));
    // The reading takes 600 ms and the removal is answered at once, so the removal ends first.
    d.s.server.on("POST", base + "/analyze", fake::Reply::json(bundle()).delayed(600));
    d.s.server.on("POST", base + "/documents/d3/remove", fake::Reply::json(bundle()));
    d.m->analyze();
    d.m->remove("d3");
    // This toast can only be the removal's, as the reading is still waiting. With a plain flag the
    // removal would have cleared busy here; with a count, 2 goes down to 1 and the model stays
    // busy.
    QVERIFY(QTest::qWaitFor([&] { return d.m->toast().has_value(); }, 5000));
    QVERIFY(d.m->isBusy());
    QVERIFY(d.m->analyzing());
    QVERIFY(d.idle());
}

// An id with a slash and a question mark must stay one path segment. Sent as it is, the slash
// would split the path and the question mark would start a query.
void TestCustomerDocs::idIsEncoded()
{
    Docs d;
    QVERIFY(d.open({"customers.edit"}, fake::Reply::json(bundle()), "a/b?c"));
    // The route is matched on the decoded path, which looks the same with or without a split, so
    // the raw target is compared as well: "/" has to travel as %2F and "?" as %3F.
    QCOMPARE(d.s.server.count("GET", "api/customers/a/b?c/documents"), 1);
    QCOMPARE(d.s.server.log().last().rawTarget, QByteArray("/api/customers/a%2Fb%3Fc/documents"));
}

// Supplies main() with the application object and event loop that the waits need. The moc file is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCustomerDocs)
#include "tst_customer_docs.moc"
