// Preparing statement and document files for upload, and their size texts.
#include "DocKinds.h"
#include "ImagePrep.h"
#include "Theme/Theme.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A photo-like picture that JPEG cannot squeeze much: noise.
QImage noise(int w, int h, bool alpha = false)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so with one codec the encoded size does
    // not change between runs.
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
        // Format_RGB32 expects a top byte of 0xff, so the opaque picture has it forced on. With
        // alpha the random top byte stays and gives the pixel a random opacity.
        for (int x = 0; x < w; ++x)
            line[x] = rng.generate() | (alpha ? 0 : 0xff000000u);
    }
    return img;
}

// A failed save shows up as an empty or short array, which the callers notice by comparing its
// size with ImagePrep::limit before using it.
QByteArray encode(const QImage &img, const char *format, int quality = -1)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format, quality);
    return out;
}

} // namespace

class TestImagePrep : public QObject
{
    Q_OBJECT

private slots:
    void untouched_data();
    void untouched();
    void shrinksLargePhoto();
    void shrinksAPhotoPastTheDecodeLimit();
    void transparencyOnWhite();
    void sizes_data();
    void sizes();
    void labels();
    void reviewColors_data();
    void reviewColors();
};

void TestImagePrep::untouched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    // Every row must come back with its name and bytes unchanged. The payloads are one letter
    // repeated, so none of them holds a decodable picture, whatever the extension says.
    QTest::newRow("large PDF") << "scan.PDF" << QByteArray(5'000'000, 'p');
    QTest::newRow("limit exactly") << "photo.jpg" << QByteArray(4'500'000, 'j');
    QTest::newRow("not an image") << "photo.png" << QByteArray(4'600'000, 'x');
    QTest::newRow("tiff") << "scan.tiff" << QByteArray(6'000'000, 't');
    QTest::newRow("no extension") << "scan" << QByteArray(6'000'000, 't');
    QTest::newRow("heic, no decoder") << "IMG_1.HEIC" << QByteArray(4'600'000, 'h');
}

void TestImagePrep::untouched()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    const auto [outName, outData] = ImagePrep::fit(name, data);
    QCOMPARE(outName, name);
    QCOMPARE(outData, data);
}

void TestImagePrep::shrinksLargePhoto()
{
    // 2400 × 1200 random pixels of three bytes are about 8.6 MB, and PNG, being lossless, cannot
    // make them much smaller. The next check confirms that fit() has work to do.
    const QByteArray png = encode(noise(2400, 1200), "PNG");
    QVERIFY(png.size() > ImagePrep::limit);
    const auto [name, data] = ImagePrep::fit(QStringLiteral("scan.large.PNG"), png);
    // Only the last extension is replaced; the dot inside the name stays.
    QCOMPARE(name, QStringLiteral("scan.large.jpg"));
    QVERIFY(data.size() <= ImagePrep::limit);
    const QImage out = QImage::fromData(data, "JPEG");
    QVERIFY(!out.isNull());
    QVERIFY(out.width() <= 2200);
    // The source is 2:1, so the reduced picture must be exactly that too, such as 2200 × 1100.
    QCOMPARE(out.width(), 2 * out.height());

    // WebP decodes through the image-formats plugin, where it is installed.
    if (QImageReader::supportedImageFormats().contains("webp")) {
        const QByteArray webp = encode(noise(2400, 1200), "WEBP", 100);
        // How large the noise becomes is up to the WebP encoder, so a result within the limit
        // skips these checks instead of failing the test.
        if (webp.size() > ImagePrep::limit) {
            const auto [wname, wdata] = ImagePrep::fit(QStringLiteral("a.webp"), webp);
            QCOMPARE(wname, QStringLiteral("a.jpg"));
            QVERIFY(wdata.size() <= ImagePrep::limit);
        }
    }
}

// 34.6 megapixels: decoded whole it would need 138 MB, past Qt's 128 MB limit, and the photo
// went up unshrunk; decoded at the size sent it is shrunk like any other.
void TestImagePrep::shrinksAPhotoPastTheDecodeLimit()
{
    QByteArray jpeg;
    {
        // The inner scope frees the 6400 × 5400 × 4 = 138,240,000 bytes of raw pixels before the
        // decoding starts.
        const QImage big = noise(6400, 5400);
        QVERIFY(!big.isNull());
        jpeg = encode(big, "JPEG", 90);
    }
    QVERIFY(jpeg.size() > ImagePrep::limit);
    QVERIFY(QImage::fromData(jpeg, "JPEG").isNull());   // the whole decode is refused
    const auto [name, data] = ImagePrep::fit(QStringLiteral("IMG_0001.JPG"), jpeg);
    QCOMPARE(name, QStringLiteral("IMG_0001.jpg"));
    QVERIFY(data.size() <= ImagePrep::limit);
    const QImage out = QImage::fromData(data, "JPEG");
    // The lower bound rejects a photo that meets the size limit by losing nearly all its detail.
    QVERIFY(out.width() <= 2200 && out.width() >= 1000);
    // At 2200 wide the exact height is 1856.25, so 1855 to 1857 pass; the tolerance covers
    // rounding to whole pixels.
    QVERIFY(std::abs(out.width() * 5400.0 / 6400.0 - out.height()) <= 1.5);
}

void TestImagePrep::transparencyOnWhite()
{
    QImage img = noise(1600, 1600, true);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            img.setPixel(x, y, 0x00000000);     // fully transparent corner
    const QByteArray png = encode(img, "PNG");
    QVERIFY(png.size() > ImagePrep::limit);
    const auto [name, data] = ImagePrep::fit(QStringLiteral("t.png"), png);
    QCOMPARE(name, QStringLiteral("t.jpg"));
    const QImage out = QImage::fromData(data, "JPEG");
    // The cleared corner is black with zero alpha, so dropping the alpha without a white backing
    // would give a grey near 0. Asking for more than 240 rather than 255 leaves room for JPEG
    // loss.
    QVERIFY(qGray(out.pixel(50, 50)) > 240);
}

void TestImagePrep::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Kilobytes are cut down, not rounded: 2047 / 1024 is 1.99 and shows 1, and 1048575 bytes stay
    // at 1023. Zero bytes still show 1.
    QTest::newRow("0") << qint64(0) << "1 ك.ب";
    QTest::newRow("2047") << qint64(2047) << "1 ك.ب";
    QTest::newRow("2048") << qint64(2048) << "2 ك.ب";
    QTest::newRow("1048575") << qint64(1048575) << "1023 ك.ب";
    QTest::newRow("1 MiB") << qint64(1048576) << "1.0 م.ب";
    QTest::newRow("1.5 MiB") << qint64(1572864) << "1.5 م.ب";
}

void TestImagePrep::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(DocKinds::size(bytes), text);
}

void TestImagePrep::labels()
{
    QCOMPARE(DocKinds::label(QStringLiteral("PostalStatement")), QStringLiteral("كشف الحساب البريدي"));
    // A code without a label of its own comes back unchanged.
    QCOMPARE(DocKinds::label(QStringLiteral("nationalid")), QStringLiteral("nationalid"));
    QCOMPARE(DocKinds::icon(QStringLiteral("id")), QStringLiteral("user"));
    QCOMPARE(DocKinds::icon(QString()), QStringLiteral("file-text"));
}

void TestImagePrep::reviewColors_data()
{
    // Compared with the kit's own palette, so a changed palette entry shows here.
    QTest::addColumn<QString>("review");
    QTest::addColumn<QColor>("fg");
    QTest::addColumn<QColor>("bg");
    QTest::newRow("none") << QString() << Palette::ok() << Palette::okBg();
    QTest::newRow("empty") << QStringLiteral("") << Palette::ok() << Palette::okBg();
    QTest::newRow("approved") << QStringLiteral("Approved") << Palette::ok() << Palette::okBg();
    QTest::newRow("pending") << QStringLiteral("Pending") << Palette::part() << Palette::partBg();
    QTest::newRow("needsinfo") << QStringLiteral("NeedsInfo") << Palette::violet() << Palette::violetBg();
    QTest::newRow("rejected") << QStringLiteral("Rejected") << Palette::late() << Palette::lateBg();
    // The lookup is case-sensitive: "rejected" does not match "Rejected" and gets the ok pair, the
    // same as no review at all.
    QTest::newRow("exact case") << QStringLiteral("rejected") << Palette::ok() << Palette::okBg();
}

void TestImagePrep::reviewColors()
{
    QFETCH(QString, review);
    QFETCH(QColor, fg);
    QFETCH(QColor, bg);
    const DocKinds::ReviewColors c = DocKinds::reviewColors(review);
    QCOMPARE(c.fg, fg);
    QCOMPARE(c.bg, bg);
}

QTEST_MAIN(TestImagePrep)
#include "tst_imageprep.moc"
