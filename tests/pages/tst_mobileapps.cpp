// The phone application's page in the shell on a real display at 1180 x 760: the copy and its
// status line (empty again on the next visit), only web links opened, and each QR code as drawn
// read back to its link by zbarimg, module for module the code of the link, never mirrored.
// Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "Icon/SVGPath.h"
#include "MobileAppsModel.h"
#include "QRShape.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QStandardPaths>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Apps : Screen
{
    Apps() { size = QSize(1180, 760); }

    MobileAppsModel *page() const { return qobject_cast<MobileAppsModel *>(shell()->page().get()); }
    bool open()
    {
        shell()->navigate(QStringLiteral("apps"));
        // The page area has faded in on this page: a grab shows its colours as they are.
        return settle([&] { return page() && shown(QStringLiteral("appCard1")); }, QStringLiteral("the second app's card"), false)
               && still(pageView());
    }
    QQuickItem *in(const QString &card, const QString &name) const { return findItem(shown(card), name); }
};

// What zbarimg reads in the image; empty when it reads nothing.
QString scan(const QImage &image, const QString &name)
{
    const QString file = KitTest::shot(name);
    if (!image.save(file))
        return QStringLiteral("<not saved>");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!zbar.waitForFinished(20000))
        return QStringLiteral("<zbarimg did not end>");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// The image with a white margin of its own around it, as a printed code has.
QImage quiet(const QImage &image, int margin)
{
    QImage out(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(margin, margin, image);
    return out;
}

} // namespace

class TestMobileApps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void copyAndStatus();
    void onlyWebLinksOpen();
    void codesReadBackToTheirLinks();
    void pictureShape();
};

void TestMobileApps::copyAndStatus()
{
    KitTest::Warnings w;
    Apps s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.open());
    QVERIFY(s.page()->status().isEmpty());
    const QStringList faults = [&] {
        QStringList out;
        KitTest::layoutFaults(s.pageView(), nullptr, QRectF(), &out);
        return out;
    }();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    s.save("mobile-apps");
    // Android on the leading (right-hand) side.
    QVERIFY(s.shown("appCard0")->mapToScene(QPointF()).x() > s.shown("appCard1")->mapToScene(QPointF()).x());
    QCOMPARE(s.in("appCard0", "appLink")->property("text").toString(), MobileAppsModel::androidLink());
    QCOMPARE(s.in("appCard1", "appLink")->property("text").toString(), MobileAppsModel::iosLink());
    QVERIFY(MobileAppsModel::androidLink().endsWith(QStringLiteral("/apk")));
    QVERIFY(MobileAppsModel::iosLink().endsWith(QStringLiteral("/ios")));

    QClipboard *board = QGuiApplication::clipboard();
    QMimeData *old = new QMimeData;
    old->setHtml(QStringLiteral("<b>قديم</b>"));
    board->setMimeData(old);
    s.click(s.in("appCard0", "appCopy"));
    QTRY_COMPARE(Bidi::bare(s.page()->status()), QStringLiteral("تم نسخ الرابط: ") + MobileAppsModel::androidLink());
    QCOMPARE(board->text(), MobileAppsModel::androidLink());
    // What was there before is gone: plain text only.
    QVERIFY(!board->mimeData()->hasHtml());
    QTRY_COMPARE(Bidi::bare(s.shown("appsStatus")->property("text").toString()), Bidi::bare(s.page()->status()));

    // The iPhone card by keyboard: Tab to its copy button, Space.
    s.in("appCard0", "appOpen")->forceActiveFocus(Qt::TabFocusReason);
    QCOMPARE(KitTest::tab(s.window()), QStringLiteral("appCopy"));
    QVERIFY(s.in("appCard1", "appCopy")->hasActiveFocus());
    s.key(Qt::Key_Space);
    QTRY_COMPARE(Bidi::bare(s.page()->status()), QStringLiteral("تم نسخ الرابط: ") + MobileAppsModel::iosLink());
    QCOMPARE(board->text(), MobileAppsModel::iosLink());
    s.save("mobile-apps-copied");

    // Another visit starts with an empty line.
    s.shell()->navigate(QStringLiteral("cust"));
    QVERIFY(s.open());
    QVERIFY(s.page()->status().isEmpty());
    NO_WARNINGS(w);
}

void TestMobileApps::onlyWebLinksOpen()
{
    QList<QUrl> opened;
    auto m = PageModel::make<MobileAppsModel>([&](const QUrl &u) {
        opened << u;
        return true;
    });
    for (const QString &link : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                QStringLiteral("ftp://app.teravo.dz/apk"), QStringLiteral("https://"), QStringLiteral("not a link")})
        m->open(link);
    QVERIFY(opened.isEmpty());
    m->open(MobileAppsModel::androidLink());
    m->open(QStringLiteral("http://app.teravo.dz/ios"));
    QCOMPARE(opened, (QList<QUrl>{QUrl(MobileAppsModel::androidLink()), QUrl(QStringLiteral("http://app.teravo.dz/ios"))}));
    // Opening says nothing in the status line.
    QVERIFY(m->status().isEmpty());
}

void TestMobileApps::codesReadBackToTheirLinks()
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QFAIL("zbarimg is missing: scripts/setup installs zbar-tools");
    KitTest::Warnings w;
    Apps s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.open());
    const QImage window = s.scene.grab();
    const QStringList links{MobileAppsModel::androidLink(), MobileAppsModel::iosLink()};
    for (int i = 0; i < 2; ++i) {
        const QString card = QStringLiteral("appCard%1").arg(i);
        QQuickItem *qr = s.in(card, QStringLiteral("appQR"));
        QVERIFY(qr);
        QCOMPARE(qr->width(), 192.0);
        QCOMPARE(qr->height(), 192.0);
        QQuickItem *box = qr->parentItem();
        const QImage drawn = window.copy(box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).toAlignedRect());
        QCOMPARE(scan(quiet(drawn, 40), QStringLiteral("qr-") + card), links[i]);

        // Module for module the code of the link, as the picture lays it out: not mirrored.
        const QString picture = MobileAppsModel::picture(links[i]);
        const QPainterPath stored = SVGPath::parse(picture);
        const int modules = int(stored.boundingRect().width());
        QVERIFY(modules >= 21);
        const QImage code = window.copy(qr->mapRectToScene(QRectF(0, 0, 192, 192)).toAlignedRect());
        const qreal unit = 192.0 / modules;
        int wrong = 0;
        for (int y = 0; y < modules; ++y)
            for (int x = 0; x < modules; ++x) {
                const bool dark = stored.contains(QPointF(x + 0.5, y + 0.5));
                const QColor c = code.pixelColor(int((x + 0.5) * unit), int((y + 0.5) * unit));
                wrong += dark != (c.lightness() < 128);
            }
        QCOMPARE(wrong, 0);
        // Dark modules in the kit's navy.
        QCOMPARE(code.pixelColor(int(unit / 2), int(unit / 2)), QColor(QStringLiteral("#08183A")));
    }
    NO_WARNINGS(w);
}

void TestMobileApps::pictureShape()
{
    // Every dark run is one closed rectangle of the stored form.
    const QString picture = MobileAppsModel::picture(MobileAppsModel::androidLink());
    static const QRegularExpression run(QStringLiteral("^(M\\d+,\\d+h(\\d+)v1h-\\2z)+$"));
    QVERIFY(run.match(picture).hasMatch());
    QVERIFY(MobileAppsModel::picture(QString()).isEmpty());

    // Scaled by the smaller side and anchored at the top-left corner of the rectangle.
    const QPainterPath stored = SVGPath::parse(picture);
    const qreal n = stored.boundingRect().width();
    const QRectF wide = QRShape::path(stored, QRectF(10, 20, 300, 100)).boundingRect();
    QCOMPARE(wide, QRectF(10, 20, 100, 100));
    const QRectF tall = QRShape::path(stored, QRectF(0, 0, 50, 200)).boundingRect();
    QCOMPARE(tall, QRectF(0, 0, 50, 50));
    QVERIFY(n > 0);
    QVERIFY(QRShape::path(QPainterPath(), QRectF(0, 0, 100, 100)).isEmpty());
}

QTEST_MAIN(TestMobileApps)
#include "tst_mobileapps.moc"
