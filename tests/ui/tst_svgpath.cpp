/*
 * Checks the reading of SVG path text from the bottom up: text to tokens, tokens to a
 * QPainterPath, then the icon table and the icon cache that build on it. Lines and curves are
 * compared as text, by turning the path's elements into a string. Arcs are mostly checked by
 * geometry instead (distance from a centre, end point, length), because they are approximated by
 * cubics whose control points are awkward to write by hand. The last slots run the parser over the
 * real icon data and check how a path is cached and scaled into a rectangle.
 */
#include "KitTest.h"

#include "Icon/IconCache.h"
#include "Icon/IconData.h"
#include "Icon/SVGPath.h"

#include <QPainterPath>

#include <cmath>

using Tok = SVGPath::Tok;
using Toks = QList<Tok>;

namespace {

// Builds an expected command token. Its number is a filler, as tokens() compares only the field
// that belongs to the token's kind.
Tok c(char letter)
{
    return Tok{Tok::Cmd, QChar::fromLatin1(letter), 0};
}

Tok v(double n)
{
    return Tok{Tok::Num, QChar(), n};
}

// The path's elements as text, coordinates rounded to 3 decimals: "M20,6 L9,17 C..."
QString describe(const QPainterPath &path)
{
    QStringList out;
    auto num = [](double x) {
        const double r = std::round(x * 1000) / 1000;
        // Negative zero equals 0, so this turns it into plain 0 and keeps "-0" out of the text.
        // The 'g' format drops trailing zeros, which is why expectations read "4" and not "4.000".
        return QString::number(r == 0 ? 0 : r, 'g', 10);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString xy = num(e.x) + u',' + num(e.y);
        // QPainterPath stores a cubic as three elements: one CurveToElement for the first control
        // point, then two CurveToDataElements for the second control point and the end. The data
        // elements are glued to the last entry, so one curve reads "C0,-5 10,-5 10,0".
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out << u'M' + xy;
            break;
        case QPainterPath::LineToElement:
            out << u'L' + xy;
            break;
        case QPainterPath::CurveToElement:
            out << u'C' + xy;
            break;
        case QPainterPath::CurveToDataElement:
            out.last() += u' ' + xy;
            break;
        }
    }
    return out.join(u' ');
}

// The limit is absolute and applies to each axis on its own, so it also works for coordinates at
// 0, where a relative comparison would not.
bool near(QPointF a, QPointF b, double eps = 1e-3)
{
    return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps;
}

// Every on-curve point of a flattened path lies within eps of the circle.
bool onCircle(const QPainterPath &path, QPointF centre, double r, double eps = 0.01)
{
    // Flattening yields points on the curves, not control points, so the distance to the centre
    // can be measured directly. The chords between the points are not checked.
    const QPolygonF poly = path.toFillPolygon();
    for (const QPointF &p : poly) {
        if (std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - r) > eps)
            return false;
    }
    // Without this an empty path would pass, because the loop would have nothing to reject.
    return !poly.isEmpty();
}

} // namespace

class TstSVGPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Toks>("expected");
        QTest::newRow("check") << "M20 6 9 17l-5-5"
                               << Toks{c('M'), v(20), v(6), v(9), v(17), c('l'), v(-5), v(-5)};
        // A minus starts a new number without any separator, and a number may begin with its
        // point.
        QTest::newRow("minus separates") << "0-.696" << Toks{v(0), v(-0.696)};
        QTest::newRow("second point") << ".5.5" << Toks{v(0.5), v(0.5)};
        // A sign straight after e or E belongs to the exponent and does not start a new number.
        QTest::newRow("exponent sign") << "2.5e-3 1E+2" << Toks{v(0.0025), v(100)};
        QTest::newRow("dot line") << "h.01M18" << Toks{c('h'), v(0.01), c('M'), v(18)};
        // The fourth and fifth values of an arc are flags of one digit each, so "00-2-2" splits
        // into 0, 0, -2, -2.
        QTest::newRow("glued arc flags")
            << "a2 2 0 00-2-2" << Toks{c('a'), v(2), v(2), v(0), v(0), v(0), v(-2), v(-2)};
        // The position count starts again after seven values. In the second arc "11.5" falls on
        // the flags and is read as 1, 1 and 0.5.
        QTest::newRow("flags of a repeated arc")
            << "a1 1 0 0 1 2 2 1 1 0 11.5 3"
            << Toks{c('a'), v(1), v(1), v(0), v(0), v(1), v(2), v(2), v(1), v(1), v(0), v(1), v(1), v(0.5), v(3)};
        QTest::newRow("flag position only") << "A10 10 1 1 1 10 10" // rotation 1 is a number
                                            << Toks{c('A'), v(10), v(10), v(1), v(1), v(1), v(10), v(10)};
        QTest::newRow("lone minus dropped") << "1 - 2" << Toks{v(1), v(2)};
        QTest::newRow("lone point dropped") << "1 . 2" << Toks{v(1), v(2)};
        // A sign in the middle spoils the whole piece: "1+2" gives no token at all, neither 1 nor
        // 2.
        QTest::newRow("plus inside dropped") << "3 1+2 4" << Toks{v(3), v(4)};
        QTest::newRow("leading plus kept") << "+3" << Toks{v(3)};
        // Tab and newline separate numbers but a carriage return does not, so "1\r2" is one piece
        // and is dropped whole, leaving only 3.
        QTest::newRow("carriage return joins") << "1\r2 3" << Toks{v(3)};
        QTest::newRow("commas and tabs") << "1,2\t3\n4" << Toks{v(1), v(2), v(3), v(4)};
    }

    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(Toks, expected);
        const Toks got = SVGPath::tokenize(text);
        // A mismatch leaves the slot here, which keeps expected.at(i) in range in the loop below.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).kind, expected.at(i).kind);
            // qFuzzyCompare is relative and useless against 0, so both numbers are shifted by 1
            // before they are compared.
            if (got.at(i).kind == Tok::Cmd)
                QCOMPARE(got.at(i).cmd, expected.at(i).cmd);
            else
                QVERIFY2(qFuzzyCompare(got.at(i).num + 1, expected.at(i).num + 1),
                         qPrintable(QString::number(got.at(i).num)));
        }
    }

    // Straight-line readings, compared element by element (QPainterPath adds a move after a close).
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("check") << "M20 6 9 17l-5-5" << "M20,6 L9,17 L4,12";
        QTest::newRow("minus") << "M5 12h14" << "M5,12 L19,12";
        QTest::newRow("x") << "M18 6 6 18 M6 6 l 12 12" << "M18,6 L6,18 M6,6 L18,18";
        // Numbers with no command before them act as M: the first pair moves, the later pairs draw
        // lines.
        QTest::newRow("numbers only") << "1 2 3 4 5 6" << "M1,2 L3,4 L5,6";
        // The second move replaces the first, since nothing was drawn between them. The pairs
        // after m are relative lines: (2,2) plus 2 2 is (4,4), plus 3 3 is (7,7).
        QTest::newRow("m then pairs") << "M1 1 m1 1 2 2 3 3" << "M2,2 L4,4 L7,7";
        QTest::newRow("M then pairs") << "M1 1 2 2 3 3" << "M1,1 L2,2 L3,3";
        // A missing coordinate counts as 0: absolute L3 goes to (3,0), while relative l3 in the
        // next row keeps y at 5.
        QTest::newRow("L one number") << "M5 5 L3 M0 0" << "M5,5 L3,0 M0,0";
        QTest::newRow("l one number") << "M5 5 l3 M0 0" << "M5,5 L8,5 M0,0";
        QTest::newRow("H and V") << "M1 2 H5 v3 h-1 V0" << "M1,2 L5,2 L5,5 L4,5 L4,0";
        // Closing returns the current point to the subpath's start, (1,1), and a pair that follows
        // draws a line from there.
        QTest::newRow("numbers after close") << "M1 1 L4 1 L4 4 Z 5 5"
                                             << "M1,1 L4,1 L4,4 L1,1 M1,1 L5,5";
        QTest::newRow("relative after close") << "M1 1 L4 1 z l1 1" << "M1,1 L4,1 L1,1 M1,1 L2,2";
        // The token after an unknown letter is used up whatever it is. Here the L goes and the 9s
        // draw nothing; in the next row only the 7 goes, so L still works.
        QTest::newRow("unknown letter skips") << "M1 1 X L 9 9" << "M1,1";
        QTest::newRow("unknown then command") << "M1 1 X 7 L 9 9" << "M1,1 L9,9";
        QTest::newRow("missing numbers are 0") << "M1 1 L" << "M1,1 L0,0";
        QTest::newRow("zero radius arc is a line") << "M0 0 A0 5 0 0 1 10 0" << "M0,0 L10,0";
        // With equal ends an arc has no defined circle; it is left out and drawing goes on from
        // the same point.
        QTest::newRow("arc to its start adds nothing") << "M1 1 A2 2 0 0 1 1 1 L2 2" << "M1,1 L2,2";
    }

    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(SVGPath::parse(text)), expected);
    }

    // Control points of the smooth and quadratic commands.
    void curves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The first control point of s mirrors the previous second one about the current point:
        // (10,-5) about (10,0) gives (10,5).
        QTest::newRow("s after c reflects")
            << "M0 0 c0 -5 10 -5 10 0 s10 5 10 0" << "M0,0 C0,-5 10,-5 10,0 C10,5 20,5 20,0";
        QTest::newRow("s after H uses the current point")
            << "M0 0 H10 s5 5 10 0" << "M0,0 L10,0 C10,0 15,5 20,0";
        // Only a cubic is mirrored by S; after Q its first control point is the current point,
        // (6,0).
        QTest::newRow("S after Q uses the current point")
            << "M0 0 Q3 3 6 0 S9 3 12 0" << "M0,0 C2,2 4,2 6,0 C6,0 9,3 12,0";
        // A quadratic with its control at the current point, written as a cubic.
        QTest::newRow("t after c uses the current point")
            << "M0 0 C0 3 6 3 6 0 t6 0" << "M0,0 C0,3 6,3 6,0 C6,0 8,0 12,0";
        // A quadratic becomes a cubic whose control points lie two thirds of the way from each end
        // to the quadratic's control. T mirrors (3,3) about (6,0) to (9,-3), which gives (8,-2)
        // and (10,-2).
        QTest::newRow("T after Q reflects")
            << "M0 0 Q3 3 6 0 T12 0" << "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0";
    }

    void curves()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(SVGPath::parse(text)), expected);
    }

    void arcs()
    {
        // Radii too small for the ends are scaled up: a half circle of radius 1.
        const QPainterPath half = SVGPath::parse(QStringLiteral("M0 0 A0.5 0.5 0 0 0 2 0"));
        QVERIFY(onCircle(half, QPointF(1, 0), 1));
        QVERIFY(near(half.currentPosition(), QPointF(2, 0)));
        QCOMPARE(half.boundingRect().height(), 1.0);
        QVERIFY(near(half.pointAtPercent(0.5), QPointF(1, 1))); // flags 0,0 turn towards decreasing angles

        // The same ends and radii: (0,0) and (1,1) share a centre and draw complementary arcs;
        // (0,1) and (1,0) use the other centre.
        const double h = std::sqrt(3.0);
        auto arc = [](const char *flags) {
            return SVGPath::parse(QStringLiteral("M0 0 A2 2 0 %1 2 0").arg(QLatin1String(flags)));
        };
        QVERIFY(onCircle(arc("0 0"), QPointF(1, -h), 2));
        QVERIFY(onCircle(arc("1 1"), QPointF(1, -h), 2));
        QVERIFY(onCircle(arc("0 1"), QPointF(1, h), 2));
        QVERIFY(onCircle(arc("1 0"), QPointF(1, h), 2));
        QVERIFY(arc("0 0").length() < arc("1 1").length());
        // The two arcs together make one full circle of radius 2: 60 and 300 degrees, about 2.09
        // and 10.47 long. The slack allows for the cubic approximation.
        QVERIFY(std::abs(arc("0 0").length() + arc("1 1").length() - 4 * M_PI) < 0.1);
        QVERIFY(near(arc("1 1").pointAtPercent(0.5), QPointF(1, -h - 2)));

        // A rotated ellipse still ends on its end point.
        const QPainterPath rotated = SVGPath::parse(QStringLiteral("M0 0 a4 2 30 1 1 5 3"));
        QVERIFY(near(rotated.currentPosition(), QPointF(5, 3)));
    }

    // The hand-written rows keep their exact text, and they draw what they are meant to.
    void tellingRows()
    {
        const QHash<QString, QString> &paths = IconData::paths();
        QCOMPARE(paths.value("minus"), QStringLiteral("M5 12h14"));
        QCOMPARE(paths.value("check"), QStringLiteral("M20 6 9 17l-5-5"));
        QCOMPARE(paths.value("x"), QStringLiteral("M18 6 6 18 M6 6 l 12 12"));
        QCOMPARE(paths.value("search"), QStringLiteral("M3.0,11.0 a8.0,8.0 0 1,0 16.0,0 a8.0,8.0 0 1,0 -16.0,0 M21 21 l-4.3-4.3"));
        QCOMPARE(paths.value("bell"), QStringLiteral("M6 8a6 6 0 0 1 12 0c0 7 3 9 3 9H3s3-2 3-9 M10.3 21a1.94 1.94 0 0 0 3.4 0"));
        QCOMPARE(paths.value("flag"), QStringLiteral("M4 22V4a1 1 0 0 1 .4-.8A6 6 0 0 1 8 2c3 0 5 2 7.333 2q2 0 3.067-.8A1 1 0 0 1 20 4v10a1 1 0 0 1-.4.8A6 6 0 0 1 16 16c-3 0-5-2-8-2a6 6 0 0 0-4 1.528"));
        QCOMPARE(paths.value("pencil"), QStringLiteral("M21.174 6.812a1 1 0 0 0-3.986-3.987L3.842 16.174a2 2 0 0 0-.5.83l-1.321 4.352a.5.5 0 0 0 .623.622l4.353-1.32a2 2 0 0 0 .83-.497z M15 5 l 4 4"));
        QCOMPARE(paths.value("calendar-clock"), QStringLiteral("M16 14v2.2l1.6 1 M16 2v3 M21 7.338V5a2 2 0 00-2-2H5a2 2 0 00-2 2v14a2 2 0 002 2h2.338 M3 9h5.859 M8 2v3 M10.0,16.0 a6.0,6.0 0 1,0 12.0,0 a6.0,6.0 0 1,0 -12.0,0"));

        // search: a circle of radius 8 round (11, 11), then the handle.
        const QPainterPath search = SVGPath::parse(paths.value("search"));
        // The two half circles start at (3,11) and span 3 to 19 on both axes. The handle lies
        // below and to the right, so it cannot move the top-left corner.
        QCOMPARE(search.boundingRect().topLeft(), QPointF(3, 3));
        QVERIFY(near(search.currentPosition(), QPointF(16.7, 16.7)));
        // bell: s after H takes the current point (3, 17) as its first control point.
        QVERIFY(describe(SVGPath::parse(paths.value("bell"))).contains(QStringLiteral("L3,17 C3,17 6,15 6,8")));
        // flag: the q segment ends where the absolute A starts.
        QVERIFY(describe(SVGPath::parse(paths.value("flag"))).contains(QStringLiteral("C16.666,4 17.689,3.733 18.4,3.2")));
        // pencil: the first arc's radius 1 is too small for its ends and grows to reach them.
        const QPainterPath pencil = SVGPath::parse(paths.value("pencil"));
        // The arc's ends are about 5.64 apart, so its radius must grow from 1 to about 2.82.
        QVERIFY(describe(pencil).contains(QStringLiteral(" L3.842,16.174")));
        QVERIFY(near(pencil.currentPosition(), QPointF(19, 9)));
        // calendar-clock: each corner is a quarter circle of radius 2 (5,3)-(3,5) round (5,5).
        const QPainterPath cal = SVGPath::parse(paths.value("calendar-clock"));
        // A cubic quarter circle puts its control points about 0.5523 of the radius from the ends:
        // 5 - 2 * 0.5523 is 3.895.
        QVERIFY(describe(cal).contains(QStringLiteral("L5,3 C3.895,3 3,3.895 3,5")));
    }

    void everyIconParses()
    {
        const QHash<QString, QString> &paths = IconData::paths();
        // An exact count, so adding or removing an icon means changing this number too.
        QCOMPARE(paths.size(), 195);
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            const QPainterPath path = SVGPath::parse(it.value());
            QVERIFY2(!path.isEmpty() && path.elementCount() > 1, qPrintable(it.key()));
            // Every drawing stays on the 24-unit grid (a little slack for round joins).
            const QRectF box = path.controlPointRect();
            // The box is taken round the control points, which enclose the curves, so it can be
            // larger than the drawing but never smaller.
            QVERIFY2(box.left() >= -0.5 && box.top() >= -0.5 && box.right() <= 24.5 && box.bottom() <= 24.5,
                     qPrintable(it.key()));
            // The sides are summed because a straight icon may have no height: "minus" is 14 wide
            // and 0 high.
            QVERIFY2(box.width() + box.height() > 4, qPrintable(it.key()));
        }
    }

    void cacheAndPlacing()
    {
        const QPainterPath &missing = IconCache::path(QStringLiteral("no-such-icon"));
        QVERIFY(missing.isEmpty());
        // Addresses are compared, not contents: a name that is not found must also give the same
        // stored path on each lookup.
        QCOMPARE(&IconCache::path(QStringLiteral("no-such-icon")), &missing);
        QCOMPARE(&IconCache::path(QStringLiteral("check")), &IconCache::path(QStringLiteral("check")));

        // 48 x 24 scales by 1 and anchors the grid at the top-left corner.
        const QPainterPath placed = IconCache::placed(IconCache::path(QStringLiteral("check")), QRectF(10, 20, 48, 24));
        QCOMPARE(describe(placed), QStringLiteral("M30,26 L19,37 L14,32"));
        const QPainterPath half = IconCache::placed(IconCache::path(QStringLiteral("minus")), QRectF(0, 0, 12, 12));
        // The 12-point square halves the 24-unit grid, so the line from (5,12) to (19,12) lands at
        // (2.5,6) to (9.5,6).
        QCOMPARE(describe(half), QStringLiteral("M2.5,6 L9.5,6"));
    }
};

QTEST_MAIN(TstSVGPath)
#include "tst_svgpath.moc"
