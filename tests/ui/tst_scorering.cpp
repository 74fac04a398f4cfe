// The score ring: grade colours, how much of the circle the arc covers, where it starts, and
// that a right-to-left window does not flip it. The scene is saved under shots/ for a look.

#include "KitTest.h"
#include "Charts/ScoreRing.h"
#include "Theme/Theme.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// Runs ScoreRing::draw on an off-screen image, so single pixels can be read back without a window.
// The default size must stay 86 square, because onRing() has that geometry built in.
QImage paintRing(double value, const QColor &color, QSize size = QSize(86, 86))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels. White also stands for "nothing drawn here" in the
    // checks of the centre and of the space beside the circle.
    img.fill(Qt::white);
    QPainter p(&img);
    ScoreRing::draw(&p, size, value, color);
    return img;
}

// Compares channel by channel and leaves alpha out. The tolerance absorbs antialiasing: at 10, an
// expected green of 128 accepts 118 to 138, both ends included.
bool isColour(QRgb pixel, const QColor &c, int tolerance = 10)
{
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance
           && std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

// The pixel on the middle of the stroke at `degrees` clockwise from 12 o'clock, for an 86 square.
QRgb onRing(const QImage &img, double degrees)
{
    const double a = degrees * M_PI / 180;
    const double r = 43 - 3.5;
    // Image y grows downwards, hence the minus before the cosine: 0 degrees gives (43, 3.5),
    // rounded to pixel (43, 4), and 90 degrees gives (82.5, 43), rounded to (83, 43).
    return img.pixel(int(std::lround(43 + r * std::sin(a))), int(std::lround(43 - r * std::cos(a))));
}

} // namespace

// Qt Test calls a slot named X_data() first and then runs X() once per row of its table. arc() and
// scene() take their expected colours from ScoreRing::color, which gradeColour() pins to literal
// values.
class TstScoreRing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gradeColour_data()
    {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("hex");
        QTest::newRow("A") << u"A"_qs << u"#15803d"_qs;
        QTest::newRow("B") << u"B"_qs << u"#2a5fa8"_qs;
        QTest::newRow("C") << u"C"_qs << u"#b8740b"_qs;
        QTest::newRow("D") << u"D"_qs << u"#d9480f"_qs;
        QTest::newRow("E") << u"E"_qs << u"#cf3a2c"_qs;
        // From here on the rows share one fallback grey: a null string, an empty one, and text
        // that is not exactly one capital A to E. Matching neither trims nor changes case.
        QTest::newRow("no grade") << QString() << u"#97a1b3"_qs;
        QTest::newRow("empty") << u""_qs << u"#97a1b3"_qs;
        QTest::newRow("lower case") << u"a"_qs << u"#97a1b3"_qs;
        QTest::newRow("padded") << u" A"_qs << u"#97a1b3"_qs;
        QTest::newRow("F") << u"F"_qs << u"#97a1b3"_qs;
        QTest::newRow("A+") << u"A+"_qs << u"#97a1b3"_qs;
    }

    void gradeColour()
    {
        QFETCH(QString, grade);
        QFETCH(QString, hex);
        // QColor::name() gives lower-case #rrggbb without alpha, so the table's hex must be lower
        // case and opacity needs its own check.
        QCOMPARE(ScoreRing::color(grade).name(), hex);
        QCOMPARE(ScoreRing::color(grade).alpha(), 255);
    }

    void fraction_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("share");
        QTest::newRow("half") << 50.0 << 0.5;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("negative") << -12.0 << 0.0;
        QTest::newRow("full") << 100.0 << 1.0;
        QTest::newRow("over") << 140.0 << 1.0;
        QTest::newRow("fraction") << 72.5 << 0.725;
        // NaN compares false with both bounds, so a plain clamp to 0..1 could let it through; it
        // has to come out as an empty ring.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
    }

    void fraction()
    {
        QFETCH(double, value);
        QFETCH(double, share);
        // QCOMPARE on doubles is relative, so 72.5 / 100 may differ from 0.725 in the last bits,
        // but an expected 0.0 must be met exactly.
        QCOMPARE(ScoreRing::fraction(value), share);
    }

    // The arc starts at 12 o'clock and runs clockwise over value / 100 of the circle, on the track.
    void arc()
    {
        const QColor green = ScoreRing::color(u"A"_qs);
        const QColor track = Palette::line2();

        // 50 covers 0 to 180 degrees. The probes stay 20 degrees clear of both ends, so the shape
        // of the arc's ends cannot decide the result.
        const QImage half = paintRing(50, green);
        QVERIFY(isColour(onRing(half, 20), green));   // clockwise from the top: the right-hand half
        QVERIFY(isColour(onRing(half, 90), green));
        QVERIFY(isColour(onRing(half, 160), green));
        QVERIFY(isColour(onRing(half, 200), track));
        QVERIFY(isColour(onRing(half, 270), track));
        QVERIFY(isColour(onRing(half, 340), track));
        QVERIFY(isColour(half.pixel(43, 43), Qt::white)); // no fill, no text
        QVERIFY(isColour(half.pixel(3, 43), track)); // the stroke's outer edge meets the frame
        QVERIFY(isColour(half.pixel(8, 43), Qt::white));

        // Zero must not leave even a dot at the top, hence the probes at the start and 5 degrees
        // before it.
        const QImage none = paintRing(0, green);
        for (double a : {0.0, 5.0, 90.0, 180.0, 355.0})
            QVERIFY2(isColour(onRing(none, a), track), qPrintable(QString::number(a)));

        const QImage full = paintRing(130, green);
        for (double a : {0.0, 90.0, 180.0, 270.0, 359.0})
            QVERIFY2(isColour(onRing(full, a), green), qPrintable(QString::number(a)));

        // A frame that is not square holds the circle centred on its shorter side.
        const QImage wide = paintRing(25, green, QSize(160, 86));
        // The circle is centred at x = 80 and spans 37 to 123, so 20 and 140 lie outside it.
        QVERIFY(isColour(wide.pixel(20, 43), Qt::white));
        QVERIFY(isColour(wide.pixel(140, 43), Qt::white));
        QVERIFY(isColour(wide.pixel(80 + 40, 43), green)); // a quarter: 3 o'clock
        QVERIFY(isColour(wide.pixel(80 - 40, 43), track));
    }

    // The score card's use: 86 square, number over it; drawn the same in either direction.
    void scene()
    {
        // Declared ahead of the scene so that it is in place when the QML loads; the last check
        // wants it empty.
        KitTest::Warnings warnings;
        KitTest::Scene s;
        QVERIFY(s.load(R"(
            import Teravo.UI
            import QtQuick
            import Teravo.UI
            Rectangle {
                width: 600; height: 220; color: "white"
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                Row {
                    x: 10; y: 10; spacing: 12
                    Repeater {
                        model: [{v: 92, g: "A"}, {v: 74, g: "B"}, {v: 50, g: "C"}, {v: 31, g: "D"},
                                {v: 8, g: "E"}, {v: 0, g: ""}]
                        Item {
                            width: 86; height: 86
                            ScoreRing { anchors.fill: parent; value: modelData.v; color: ringColor.hex(modelData.g) }
                            Column {
                                anchors.centerIn: parent
                                Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.v
                                       font: Font.plex(24, Font.Bold); color: ringColor.hex(modelData.g) }
                                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "من 100"
                                       font: Font.plex(10, Font.Regular); color: C.muted }
                            }
                        }
                    }
                }
                Item { objectName: "mirrored"; x: 10; y: 120; width: 86; height: 86
                    ScoreRing { anchors.fill: parent; value: 30; color: "#2A5FA8" } }
                Item { objectName: "plain"; x: 110; y: 120; width: 86; height: 86
                    LayoutMirroring.enabled: false; LayoutMirroring.childrenInherit: true
                    ScoreRing { anchors.fill: parent; value: 30; color: "#2A5FA8" } }
                QtObject {
                    id: ringColor
                    function hex(g) {
                        return {A: "#15803D", B: "#2A5FA8", C: "#B8740B", D: "#D9480F", E: "#CF3A2C"}[g] || "#97A1B3"
                    }
                }
            }
        )", QSize(600, 220)));
        const QImage img = s.grab();
        // Saved before the comparisons, since a failed check leaves the slot and the picture is
        // most useful then.
        QVERIFY(img.save(KitTest::shot(u"score-ring"_qs)));
        QCOMPARE(img.copy(10, 120, 86, 86), img.copy(110, 120, 86, 86));
        // Equal crops alone would also pass if both rings were flipped. 30 covers 0 to 108
        // degrees, so 45 is on the arc; a flipped ring would show the track there.
        QVERIFY(isColour(onRing(img.copy(10, 120, 86, 86), 45), ScoreRing::color(u"B"_qs), 16));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
    }
};

QTEST_MAIN(TstScoreRing)
#include "tst_scorering.moc"
