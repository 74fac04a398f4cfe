/*
 * Checks the kit's painted items by looking at pixels and paths. Some tests call an item's paint
 * directly on a white image, others load QML into a window and grab what the scene graph drew.
 * Probes of chosen pixels, runs of ink along a line and whole picture comparisons then decide. For
 * boxes, gradients and shadows, a second drawing made with QPainter serves as the reference, and
 * the two must agree within a small tolerance. The tests share no state beyond the fonts
 * registered before the first of them.
 */
#include "KitTest.h"

#include "Brand/Brand.h"
#include "Charts/Charts.h"
#include "Components/Box.h"
#include "Icon/Icon.h"
#include "Icon/IconData.h"
#include "Theme/Theme.h"
#include "controls/SoftShadow.h"

#include <QPainter>

namespace {

// Paints one item straight into an image of its size on white.
QImage paintItem(QQuickPaintedItem &item, QSize size)
{
    // The size comes before paint, since no window or layout gives this item one. The painter
    // starts with Qt's default hints, so any antialiasing seen in the result was switched on by
    // the item itself.
    item.setSize(size);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    item.paint(&p);
    return img;
}

// Compares channel by channel and ignores alpha. With a tolerance of 40, white accepts channels
// from 215 to 255, so a pixel partly covered by an edge can still pass as white.
bool isColour(QRgb pixel, const QColor &c, int tolerance = 8)
{
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance
           && std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

// `item` (QML, without imports) drawn by the scene graph at the top left of a white window.
QImage drawn(const QString &item, QSize size)
{
    // The scene lives only for this call, and the returned picture is a copy that outlasts it.
    KitTest::Scene scene;
    // The item's text goes in last, so a percent sign followed by a digit inside it is not taken
    // for one of the placeholders.
    const QString qml = QStringLiteral("import Teravo.UI\nimport QtQuick\nimport Teravo.UI\n"
                                       "Rectangle { width: %1; height: %2; color: \"white\"\n%3\n}\n")
                            .arg(size.width()).arg(size.height()).arg(item);
    // QML that fails to load gives a null image, which sceneDrawsAsPainted turns into a failure
    // naming the case.
    if (!scene.load(qml.toUtf8(), size))
        return {};
    return scene.grab().convertToFormat(QImage::Format_ARGB32).copy(QRect(QPoint(), size));
}

// The difference between two drawings of one look: how many pixels differ by more than
// `tolerance` in any channel, and the largest difference between the two once each pixel is
// averaged with its eight neighbours (an edge a fraction of a pixel apart counts little; a
// missing or misplaced line counts in full).
struct Difference
{
    // A pixel counts once, however many of its channels are past the tolerance.
    int pixels = 0;
    // Taken over the whole picture, including pixels that are within the tolerance on their own.
    int largest = 0;
};

// Pictures of different sizes count as wholly different: every pixel of the first and the full
// 255, so limits below that fail. For equal sizes one pass fills both figures, each from its own
// view of the pixel: the plain difference for the count, the averaged one for the largest.
Difference compare(const QImage &a, const QImage &b, int tolerance)
{
    Difference d;
    // Both go to the same unpremultiplied format first, so that equal colours have equal channel
    // values whatever format each picture came in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return {x.width() * x.height(), 255};
    const int w = x.width(), h = x.height();
    const auto channel = [](QRgb p, int c) { return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p); };
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            int diff = 0;
            for (int c = 0; c < 3; ++c) {
                diff = std::max(diff, std::abs(channel(p, c) - channel(q, c)));
                // The differences are summed with their sign and made absolute only after
                // averaging. A line shifted by a quarter pixel is, say, 64 lighter in one column
                // and 64 darker in the next, and cancels out. A black line one pixel wide missing
                // from white paper leaves 3 of 9 pixels at 255, an average of 85.
                int sum = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Beyond the picture's edge the nearest pixel inside is taken again, so
                        // the average is over nine samples at the borders too, and a corner pixel
                        // weighs four times in its own average.
                        const int cx = std::clamp(col + dx, 0, w - 1), cy = std::clamp(row + dy, 0, h - 1);
                        sum += channel(x.pixel(cx, cy), c) - channel(y.pixel(cx, cy), c);
                        ++n;
                    }
                }
                d.largest = std::max(d.largest, std::abs(sum) / n);
            }
            // The comparison adds 0 or 1. It looks at this pixel alone, so a thin shifted edge
            // raises the count even where the average hides it.
            d.pixels += diff > tolerance;
        }
    }
    return d;
}

// The painter's drawing of a box, as the kit drew it before the scene graph did: the look the
// triangles must keep.
void paintBox(QPainter &p, QRectF r, QColor fill, qreal radius, QColor stroke, qreal width, QList<qreal> dash)
{
    // Antialiasing is set here because the callers hand over a fresh painter. The fill goes down
    // before the border, which then covers the fill's edge.
    p.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0)
        p.fillPath(Shapes::continuousRect(r, radius), fill);
    if (stroke.alpha() > 0 && width > 0) {
        // A pen draws half its width on each side of the path. Moving the path in by that half
        // puts the border's outer edge exactly on r, and the radius shrinks by as much to keep the
        // corner parallel: width 2 and radius 10 give a path 1 in with radius 9. A square box
        // stays at radius 0 rather than going negative.
        const qreal h = width / 2;
        // Flat caps keep each dash at its given length, where square or round caps would add half
        // a pen width at both ends. The miter join keeps the corners of a box without radius
        // sharp.
        QPen pen(stroke, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // A dash pattern needs pairs of ink and gap, so an odd list is doubled: {6} becomes 6 on,
        // 6 off. The list is this function's own copy, and the caller's stays as it was.
        if (dash.size() % 2)
            dash += dash;
        if (!dash.isEmpty()) {
            // The lengths arrive in points, while QPen counts dashes in pen widths. Five points at
            // a width of 1.4 become about 3.57, which the pen multiplies back to five.
            for (qreal &d : dash)
                d /= width;
            pen.setDashPattern(dash);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::continuousRect(r.adjusted(h, h, -h, -h), qMax<qreal>(0, radius - h)));
    }
}

// How many pixels of column x are darker than mid grey.
int darkRun(const QImage &img, int x)
{
    // Counts dark pixels anywhere in the column, not one unbroken run, so it measures a thickness
    // only where a single bar crosses the column.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += qGray(img.pixel(x, y)) < 128;
    return n;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class TstPainted : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the kit's fonts are there before any text
    // is drawn.
    void initTestCase() { Kit::registerFonts(); }

    void iconStroke_data()
    {
        // The expected widths follow size x stroke / 24: a size of 12 at stroke 2 gives 1, and 40
        // at 1.8 gives 3. The sizes on both sides of 24 show that the stroke scales with the icon
        // instead of staying fixed.
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("stroke");
        QTest::addColumn<int>("lineWidth");
        QTest::newRow("24 at 2") << 24.0 << 2.0 << 2;
        QTest::newRow("12 at 2") << 12.0 << 2.0 << 1;
        QTest::newRow("48 at 2") << 48.0 << 2.0 << 4;
        QTest::newRow("40 at 1.8") << 40.0 << 1.8 << 3;
    }

    // The "minus" bar is stroke x size / 24 thick.
    void iconStroke()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, stroke);
        QFETCH(int, lineWidth);
        Icon icon;
        icon.setKind(QStringLiteral("minus"));
        icon.setSize(size);
        icon.setStroke(stroke);
        icon.setColor(Qt::black);
        const QImage img = paintItem(icon, QSize(int(size), int(size)));
        // The middle column crosses the bar away from its ends. One pixel either way is allowed,
        // because an edge that falls between pixels may land on either side of mid grey.
        QVERIFY(std::abs(darkRun(img, int(size / 2)) - lineWidth) <= 1);
    }

    void iconUnknownDrawsNothing()
    {
        Icon icon;
        icon.setKind(QStringLiteral("no-such-icon"));
        icon.setSize(20);
        // An unknown kind still takes its size, so only the drawing is missing and the layout
        // around it keeps its place.
        QCOMPARE(icon.implicitWidth(), 20.0);
        // The blank has the same format as paintItem's image, since QImage counts pictures of
        // different formats as unequal even when they look alike.
        QImage blank(20, 20, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        QCOMPARE(paintItem(icon, QSize(20, 20)), blank);
    }

    void chartScale_data()
    {
        // The expected step is a round number whose fourfold reaches the largest amount. 3.7
        // million needs at least 925,000 and gets 1,000,000; 9 million needs 2,250,000 and gets
        // 2,500,000. Exactly 4,000,000 stays at 1,000,000, and one more moves it to 2,000,000.
        // With only zeros the step is 0.25, as for a largest amount of 1, so it never becomes
        // zero.
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<double>("step");
        QTest::newRow("3.7 million") << QList<double>{3'700'000, 100} << 1'000'000.0;
        QTest::newRow("1.2 million") << QList<double>{1'200'000} << 500'000.0;
        QTest::newRow("all zero") << QList<double>{0, 0} << 0.25;
        QTest::newRow("negative never raises") << QList<double>{-9'000'000, 900} << 250.0;
        QTest::newRow("exactly four steps") << QList<double>{4'000'000} << 1'000'000.0;
        QTest::newRow("just over") << QList<double>{4'000'001} << 2'000'000.0;
        QTest::newRow("two and a half") << QList<double>{9'000'000} << 2'500'000.0;
    }

    void chartScale()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(double, step);
        // Each amount goes into one of the point's two figures, with the other at zero, so the
        // amounts alone set the scale.
        QList<CollectionChart::Point> points;
        for (double a : amounts)
            points.append({QStringLiteral("x"), a, 0});
        QCOMPARE(CollectionChart::step(points), step);
    }

    void barShape()
    {
        // A bar of no height or of negative height gives an empty path, so nothing is drawn for
        // it.
        QVERIFY(CollectionChart::topRounded(QRectF(0, 10, 20, 0)).isEmpty());
        QVERIFY(CollectionChart::topRounded(QRectF(0, 10, 20, -3)).isEmpty());
        // A bar shorter than its corner radius takes its height as the radius.
        const QPainterPath low = CollectionChart::topRounded(QRectF(0, 0, 20, 2));
        QCOMPARE(low.boundingRect(), QRectF(0, 0, 20, 2));
        // With a radius of 2 the corner's centre is at (2, 2). The point (0.3, 0.3) is about 2.4
        // away and so outside, while (1, 1) is about 1.4 away and inside.
        QVERIFY(!low.contains(QPointF(0.3, 0.3)));
        QVERIFY(low.contains(QPointF(1, 1)));
        QVERIFY(low.contains(QPointF(0.3, 1.9))); // bottom corners stay square
        const QPainterPath tall = CollectionChart::topRounded(QRectF(0, 0, 20, 50));
        // The same point (1, 1) was inside the low bar and is outside here, which shows that the
        // tall bar has the larger radius.
        QVERIFY(!tall.contains(QPointF(1, 1)));
        QVERIFY(tall.contains(QPointF(3, 3)));
    }

    void donut()
    {
        // One chart is used throughout, and each setSlices replaces the slices before it. The
        // picture is 150 wide with its centre at 75 and a ring 20 thick, so a probe 65 from the
        // centre falls in the middle of the ring.
        DonutChart chart;
        chart.setThickness(20);
        // Nothing to show: the plain grey ring.
        chart.setSlices({QVariantMap{{"value", 0}, {"color", QColor(Qt::red)}}});
        QImage img = paintItem(chart, QSize(150, 150));
        // A slice of value zero counts as nothing to show, so its red must not appear, and the
        // centre stays open.
        QVERIFY(isColour(img.pixel(75, 10), Palette::line2()));
        QVERIFY(isColour(img.pixel(75, 75), Qt::white));

        // One slice: all round but a small gap at 12 o'clock.
        chart.setSlices({QVariantMap{{"value", 5}, {"color", QColor(Qt::red)}}});
        img = paintItem(chart, QSize(150, 150));
        // The gap is narrow and its edges are antialiased, hence the wide tolerance for white.
        QVERIFY(isColour(img.pixel(75, 10), Qt::white, 40));
        QVERIFY(isColour(img.pixel(140, 75), Qt::red));
        QVERIFY(isColour(img.pixel(10, 75), Qt::red));

        // Clockwise from the top: a quarter red, then three quarters blue.
        chart.setSlices({QVariantMap{{"value", 1}, {"color", QColor(Qt::red)}},
                         QVariantMap{{"value", 0}, {"color", QColor(Qt::green)}},
                         QVariantMap{{"value", 3}, {"color", QColor(Qt::blue)}}});
        img = paintItem(chart, QSize(150, 150));
        // The values add up to 4, so red has the quarter from 12 to 3 o'clock. The probes lie on
        // the diagonals, far from the slices' borders: upper right is red, lower left and upper
        // left are blue. The zero slice between the two must not shift them.
        QVERIFY(isColour(img.pixel(120, 30), Qt::red));
        QVERIFY(isColour(img.pixel(30, 120), Qt::blue));
        QVERIFY(isColour(img.pixel(30, 30), Qt::blue));
    }

    // The border along the straight top edge: dashes of the given lengths in points with gaps
    // between, solid without a pattern or with one Qt cannot draw; corners stay inside the edge.
    void dashedBox_data()
    {
        // Zero for both on and off marks a row whose border must be solid.
        QTest::addColumn<QList<qreal>>("dash");
        QTest::addColumn<int>("on");
        QTest::addColumn<int>("off");
        QTest::newRow("five on, four off") << QList<qreal>{5, 4} << 5 << 4;
        QTest::newRow("longer dashes") << QList<qreal>{12, 3} << 12 << 3;
        QTest::newRow("odd list taken twice") << QList<qreal>{6} << 6 << 6;
        QTest::newRow("none: solid") << QList<qreal>{} << 0 << 0;
        QTest::newRow("a zero length: solid") << QList<qreal>{5, 0} << 0 << 0;
    }
    void dashedBox()
    {
        QFETCH(QList<qreal>, dash);
        QFETCH(int, on);
        QFETCH(int, off);
        QStringList lengths;
        for (qreal d : dash)
            lengths << QString::number(d);
        // The stroke is 2 wide and lies inside the box, so it fills the pixel rows 0 and 1 of the
        // picture.
        const QImage img = drawn(QStringLiteral("Box { width: 200; height: 40; stroke: \"black\"; strokeWidth: 2;"
                                                " radius: 10; dash: [%1] }").arg(lengths.join(u',')),
                                 QSize(200, 40));
        // Runs of ink and of paper along the middle of the top border, between the corners.
        QList<int> runs;
        // Row 1 is the border's inner row. The scan keeps 20 pixels from both ends, twice the
        // corner radius, so that the curve does not enter the runs.
        bool inked = qGray(img.pixel(20, 1)) < 128;
        int run = 0;
        for (int x = 20; x < 180; ++x) {
            const bool ink = qGray(img.pixel(x, 1)) < 128;
            // A run is stored only when the ink changes. The run still open at the end is
            // therefore never stored, and a solid border leaves the list empty.
            if (ink != inked) {
                runs.append(run);
                inked = ink;
                run = 0;
            }
            ++run;
        }
        // Nothing outside the edge and the inside stays clear.
        QVERIFY(qGray(img.pixel(100, 3)) > 200);
        // No change of ink along the whole scan, and ink where it ended: together they mean a
        // solid line, where the empty list alone would also fit a missing border.
        if (on == 0) {
            QVERIFY(runs.isEmpty());
            QVERIFY(inked);
            return;
        }
        // Guards the loop below from passing on too few runs. Even the longest pattern here, 12
        // and 3, changes about 21 times in 160 pixels.
        QVERIFY2(runs.size() > 8, qPrintable(QString::number(runs.size())));
        // Whole runs only (the first is cut by where the count starts); they alternate.
        const bool firstInked = qGray(img.pixel(20, 1)) < 128;
        // Run 0 has the ink of the first pixel and the runs alternate, so every even run shares
        // it. The one pixel of slack is for dashes that start or end between pixels.
        for (int i = 1; i < runs.size(); ++i) {
            const bool ink = (i % 2 == 0) == firstInked;
            QVERIFY2(qAbs(runs[i] - (ink ? on : off)) <= 1,
                     qPrintable(QStringLiteral("run %1 of %2").arg(i).arg(runs[i])));
        }
    }

    void pattern()
    {
        const QImage img = drawn(QStringLiteral("GeoPattern { width: 720; height: 72 }"), QSize(720, 72));
        // Tiles fade from left to right: compare the darkest pixel of the first and last tiles.
        auto darkest = [&](int x0) {
            int d = 255;
            for (int y = 0; y < 72; ++y)
                for (int x = x0; x < x0 + 72; ++x)
                    d = std::min(d, qBlue(img.pixel(x, y)));
            return d;
        };
        // The picture holds ten tiles of 72, the last starting at 648. Its darkest pixel must be
        // clearly lighter than the first tile's, yet below 255, so the pattern fades without
        // vanishing.
        QVERIFY(darkest(0) < darkest(648) - 10);
        QVERIFY(darkest(648) < 255);
    }

    // The shapes the scene graph draws look as the painter drew them: boxes solid, dashed and
    // bordered, the gradients (diagonal and three stops) and the card's shadows, compared pixel
    // by pixel with a small tolerance for the edges' antialiasing.
    void sceneDrawsAsPainted()
    {
        // One look described twice: as QML for the scene graph and as painter calls on a white
        // picture of the same size. A change to a position, size or colour in one has to be made
        // in the other.
        struct Case
        {
            const char *name;
            QString qml;
            QSize size;
            std::function<void(QPainter &)> paint;
        };
        const QColor line = Palette::line(), ink = Palette::ink();
        // The margin around each shape lets ink outside its edge show up as a difference. The card
        // shadows are wider than their cards: the card sits at 30 and its rendered shadow is
        // placed at 6, so the shadow image begins 24 pixels further out.
        const QList<Case> cases{
            {"filled", QStringLiteral("Box { x: 10; y: 10; width: 300; height: 120; radius: 14; fill: C.primary }"),
             QSize(320, 140), [](QPainter &p) { paintBox(p, QRectF(10, 10, 300, 120), Palette::primary(), 14, Qt::transparent, 1, {}); }},
            {"card border", QStringLiteral("Box { x: 10; y: 10; width: 300; height: 120; radius: 14; stroke: C.line; strokeWidth: 1 }"),
             QSize(320, 140), [line](QPainter &p) { paintBox(p, QRectF(10, 10, 300, 120), Qt::transparent, 14, line, 1, {}); }},
            {"ring on a fill", QStringLiteral("Box { x: 6; y: 6; width: 40; height: 30; radius: 8; fill: C.dueBg; stroke: C.due; strokeWidth: 2 }"),
             QSize(52, 42), [](QPainter &p) { paintBox(p, QRectF(6, 6, 40, 30), Palette::dueBg(), 8, Palette::due(), 2, {}); }},
            {"dashed", QStringLiteral("Box { x: 10; y: 10; width: 260; height: 90; radius: 12; stroke: C.ink; strokeWidth: 1.4; dash: [5, 4] }"),
             QSize(280, 110), [ink](QPainter &p) { paintBox(p, QRectF(10, 10, 260, 90), Qt::transparent, 12, ink, 1.4, {5, 4}); }},
            {"square", QStringLiteral("Box { x: 10; y: 10; width: 100; height: 50; fill: C.surface2; stroke: C.ink; strokeWidth: 1 }"),
             QSize(120, 70), [ink](QPainter &p) { paintBox(p, QRectF(10, 10, 100, 50), Palette::surface2(), 0, ink, 1, {}); }},
            {"hero gradient", QStringLiteral("GradientRect { x: 10; y: 10; width: 300; height: 180; radius: 14; gradient: C.heroGradient }"),
             QSize(320, 200), [](QPainter &p) {
                 // The gradient is built from a rectangle at the origin and the painter is moved
                 // instead, so its colours run across the item's own coordinates as they do in the
                 // QML item.
                 const QRectF r(0, 0, 300, 180);
                 p.translate(10, 10);
                 p.setRenderHint(QPainter::Antialiasing);
                 p.fillPath(Shapes::continuousRect(r, 14), Palette::gradient(Palette::heroGradientName(), r, true));
             }},
            {"gold gradient", QStringLiteral("GradientRect { x: 10; y: 10; width: 80; height: 80; radius: 40; gradient: C.goldGradient }"),
             QSize(100, 100), [](QPainter &p) {
                 const QRectF r(0, 0, 80, 80);
                 p.translate(10, 10);
                 p.setRenderHint(QPainter::Antialiasing);
                 p.fillPath(Shapes::continuousRect(r, 40), Palette::gradient(Palette::goldGradientName(), r, true));
             }},
            {"card shadow", QStringLiteral("Item { x: 30; y: 30; width: 400; height: 260; CardShadow { radius: 14 } }"),
             QSize(460, 320), [](QPainter &p) { p.drawImage(QPointF(6, 6), CardShadow::render(QSizeF(400, 260), 14, 1)); }},
            {"small card shadow", QStringLiteral("Item { x: 30; y: 30; width: 60; height: 44; CardShadow { radius: 14 } }"),
             QSize(120, 104), [](QPainter &p) { p.drawImage(QPointF(6, 6), CardShadow::render(QSizeF(60, 44), 14, 1)); }},
            // A button's shadow: 16 points of spread around a 240 x 36 button.
            {"button shadow", QStringLiteral("SoftShadow { x: 4; y: 4; width: 272; height: 68; color: \"#4014417E\"; radius: 10; blur: 6; dy: 4 }"),
             QSize(280, 76), [](QPainter &p) {
                 p.drawImage(QPointF(4, 4), SoftShadow::render(QSize(272, 68), Color::fromHex(QStringLiteral("#4014417E")), 10, 6, 0, 4));
             }},
        };
        for (const Case &c : cases) {
            const QImage scene = drawn(c.qml, c.size);
            QImage painted(c.size, QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::white);
            {
                // The inner block ends the painter before the picture is saved and compared, so
                // all its drawing has reached the image.
                QPainter p(&painted);
                c.paint(p);
            }
            QVERIFY2(!scene.isNull(), c.name);
            const QString name = QString::fromLatin1(c.name).replace(u' ', u'-');
            // Both pictures are saved before the check, so a failing case leaves them to be looked
            // at side by side. The check returns at the first failure, and the cases after it do
            // not run.
            scene.save(KitTest::shot(QStringLiteral("as-painted-") + name + QStringLiteral("-scene")));
            painted.save(KitTest::shot(QStringLiteral("as-painted-") + name + QStringLiteral("-painter")));
            const Difference d = compare(scene, painted, 6);
            // Only pixels along the edges may differ (fewer than half the picture's perimeter),
            // and, averaged with their neighbours, by an eighth of the way from ink to paper.
            const int edge = 2 * (c.size.width() + c.size.height());
            // For the filled box of 320 x 140 the perimeter is 920, so up to 460 pixels may
            // differ. The limit of 32 is about an eighth of 255, well below the 85 that a missing
            // black line of one pixel would give.
            QVERIFY2(d.pixels <= edge / 2 && d.largest <= 32,
                     qPrintable(QStringLiteral("%1: %2 pixels differ, by up to %3").arg(QLatin1String(c.name)).arg(d.pixels).arg(d.largest)));
            // A case that passes still reports how far apart the drawings are, so a slow drift
            // towards the limits can be seen in the log.
            if (d.pixels > 0)
                qInfo("%s: %d pixels past the tolerance, largest averaged difference %d", c.name, d.pixels, d.largest);
        }
    }

    // The whole set in a right-to-left window, rendered for a look; no warning allowed, and
    // mirroring must not flip what is painted.
    void scene()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        // Besides the usual looks, the scene holds the charts' edge cases: a slice of 0.2 among
        // large ones, a donut without slices, a month with nothing due or collected, and a chart
        // of one month.
        QVERIFY(scene.load(R"(
            import Teravo.UI
            import QtQuick
            import QtQuick.Layouts
            import Teravo.UI
            Rectangle {
                width: 900; height: 640
                color: C.bg
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                GradientRect { x: 0; y: 0; width: 300; height: 280; gradient: C.heroGradient; radius: 14
                    GeoPattern { anchors.fill: parent; opacity: 0.9 }
                    Column { anchors.centerIn: parent; spacing: 12
                        BrandMark { size: 84; crown: 46; ring: 2; anchors.horizontalCenter: parent.horizontalCenter }
                        Text { text: "تيرافو"; font: Font.plex(22, Font.Bold); color: "white" }
                    }
                }
                GradientRect { x: 310; y: 0; width: 60; height: 280; gradient: C.sideGradient
                    BrandMark { size: 42; crown: 25; ring: 1.5; anchors.horizontalCenter: parent.horizontalCenter; y: 12 }
                }
                GradientRect { x: 380; y: 0; width: 80; height: 80; gradient: C.goldGradient; radius: 40
                    CrownMark { size: 34; anchors.centerIn: parent }
                }
                Row { x: 380; y: 90; spacing: 6
                    CrownMark { size: 32 } CrownMark { size: 16 }
                }
                Card { x: 480; y: 10; width: 400; height: 260; padding: 16
                    ColumnLayout { anchors.fill: parent; spacing: 8
                        H1 { text: "لوحة التحكم" }
                        H2 { text: "عنوان ثانٍ" }
                        H3 { text: "عنوان ثالث" }
                        Small { text: "نص صغير · 12/03/2026" }
                        Muted { text: "نص باهت بحجم 12.5" }
                        Flow { Layout.fillWidth: true; spacing: 8
                            Repeater {
                                model: ["search", "check", "x", "bell", "flag", "pencil", "calendar-clock",
                                        "arrow-left", "chevron-right", "triangle-alert", "store", "hash",
                                        "circle-dot", "square", "loader", "wallet"]
                                Icon { kind: modelData; size: 22; color: C.primary; stroke: 1.8 }
                            }
                        }
                    }
                }
                Card { x: 10; y: 300; width: 170; height: 170
                    DonutChart { anchors.centerIn: parent; width: 150; height: 150; thickness: 20
                        slices: [{value: 40, color: C.late}, {value: 25, color: C.part},
                                 {value: 20, color: C.due}, {value: 0.2, color: C.violet}, {value: 15, color: C.idle}]
                    }
                }
                DonutChart { x: 190; y: 310; width: 150; height: 150; thickness: 20; slices: [] }
                Card { x: 350; y: 300; width: 540; height: 320
                    CollectionChart { anchors.fill: parent; anchors.margins: 12
                        points: [{label: "يناير", due: 3700000, collected: 2900000},
                                 {label: "فبراير", due: 3100000, collected: 3300000},
                                 {label: "مارس", due: 2500000, collected: 600000},
                                 {label: "أبريل", due: 0, collected: 0},
                                 {label: "ماي", due: 3000000, collected: 2100000}]
                    }
                }
                Card { x: 10; y: 490; width: 330; height: 130
                    CollectionChart { anchors.fill: parent; anchors.margins: 8
                        points: [{label: "وحيد", due: 1200000, collected: 900000}]
                    }
                }
            }
        )", QSize(900, 640)));
        // The arrangement itself is not compared with anything. The test asks that the picture can
        // be saved and that loading and drawing raised no warning.
        const QImage img = scene.grab();
        QVERIFY(img.save(KitTest::shot(QStringLiteral("kit-painted"))));
        QCOMPARE(warnings.all(), QStringList());

        // The marks large, for a closer look at their geometry.
        KitTest::Scene large;
        QVERIFY(large.load(R"(
            import Teravo.UI
            import QtQuick
            import Teravo.UI
            Row {
                spacing: 20
                BrandMark { size: 240; crown: 131; ring: 6 }
                CrownMark { size: 256 }
            }
        )", QSize(520, 260)));
        QVERIFY(large.grab().save(KitTest::shot(QStringLiteral("brand-large"))));
        QCOMPARE(warnings.all(), QStringList());

        // Painted in item coordinates: the same icon inside a mirrored and a plain parent.
        KitTest::Scene icons;
        QVERIFY(icons.load(R"(
            import Teravo.UI
            import QtQuick
            import Teravo.UI
            Rectangle {
                width: 80; height: 40; color: "white"
                Item { width: 40; height: 40; LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true
                    Icon { kind: "arrow-left"; size: 40; color: "black"; stroke: 2 } }
                Item { x: 40; width: 40; height: 40
                    Icon { kind: "arrow-left"; size: 40; color: "black"; stroke: 2 } }
            }
        )", QSize(80, 40)));
        const QImage pair = icons.grab();
        // The left half has the mirrored parent and the right half the plain one, and they must
        // match pixel for pixel.
        QCOMPARE(pair.copy(0, 0, 40, 40), pair.copy(40, 0, 40, 40));
        // Equal halves alone would also pass if both arrows were turned round, so this fixes the
        // direction as well.
        QVERIFY(qGray(pair.pixel(8, 20)) < 128); // the arrow's point is on the left
    }

    // Every icon of the kit draws the same in a mirrored row as in a plain one: nothing in the
    // program shows an icon turned round.
    void noIconIsMirrored()
    {
        KitTest::Warnings warnings;
        // Sorting gives each icon a steady cell from run to run. The QML list and the checks below
        // both count cells by this order.
        QStringList names = IconData::paths().keys();
        names.sort();
        // An empty or nearly empty set would let the loop below pass without checking much.
        QVERIFY(names.size() > 20);
        const int perRow = 16;
        QByteArray list;
        // The names go between quotes as they are, so an icon's name must not hold a quote or a
        // backslash. The comma after the last one adds no element to the list.
        for (const QString &n : std::as_const(names))
            list += '"' + n.toUtf8() + "\",";
        KitTest::Scene s;
        // Each cell is 64 x 32: the icon in a mirrored row on the left, in a plain one on the
        // right. The number of rows is rounded up before it is multiplied by 32, so 33 icons make
        // 3 rows and a height of 96.
        QVERIFY(s.load("import Teravo.UI\nimport QtQuick\nimport Teravo.UI\n"
                       "Rectangle { color: \"white\"; width: " + QByteArray::number(perRow * 64) + "; height: "
                       + QByteArray::number((names.size() + perRow - 1) / perRow * 32) + "\n"
                       "  Grid { columns: " + QByteArray::number(perRow) + "\n"
                       "    Repeater { model: [" + list + "]\n"
                       "      Row { required property string modelData\n"
                       "        Row { width: 32; height: 32; LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true\n"
                       "          Icon { kind: modelData; size: 32; color: \"black\"; stroke: 2 } }\n"
                       "        Row { width: 32; height: 32\n"
                       "          Icon { kind: modelData; size: 32; color: \"black\"; stroke: 2 } } } } } }",
                       QSize(perRow * 64, int((names.size() + perRow - 1) / perRow * 32))));
        const QImage all = s.grab();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Finds the cell from the index, as the Grid fills it row by row: icon 18 is in column
            // 2 of row 1, at x 128 and y 32.
            const int x = int(i % perRow) * 64;
            const int y = int(i / perRow) * 32;
            const QImage mirrored = all.copy(x, y, 32, 32);
            QVERIFY2(mirrored == all.copy(x + 32, y, 32, 32), qPrintable(names[i]));
            // The corner must be white paper. A cell cut from beyond the grabbed picture would not
            // be, though its two halves would still match each other.
            QVERIFY2(mirrored.pixelColor(0, 0) == Qt::white, qPrintable(names[i]));
        }
        // The send button's chevron points the way the window reads on: left.
        const qsizetype chevron = names.indexOf(QStringLiteral("chevron-left"));
        // The index is -1 when the name is gone, and the cell computed from it would be
        // meaningless.
        QVERIFY(chevron >= 0);
        const QImage c = all.copy(int(chevron % perRow) * 64, int(chevron / perRow) * 32, 32, 32);
        // Starts one past the last column, so a row without any ink fails the check below instead
        // of passing as 0.
        int leftmost = 32;
        for (int x = 0; x < 32; ++x) {
            if (qGray(c.pixel(x, 16)) < 128) {
                leftmost = x;
                break;
            }
        }
        // At mid height the chevron's ink is its point. Found left of the middle at 16, it shows
        // the chevron pointing left, while one turned round would have its point on the other
        // side.
        QVERIFY2(leftmost < 14, qPrintable(QString::number(leftmost)));
        QCOMPARE(warnings.all(), QStringList());
    }
};

// Makes the application object and runs the tests. The moc output is included below because the
// class and its Q_OBJECT are declared in a source file, not in a header.
QTEST_MAIN(TstPainted)
#include "tst_painted.moc"
