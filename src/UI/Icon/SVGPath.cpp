/*
 * Turns SVG path text into a QPainterPath in two passes. tokenize splits the text into command
 * letters and numbers, and parse walks that list, keeping the current point, the subpath's start
 * and the last control point between commands. Elliptical arcs go through arcTo, which finds the
 * centre and angles, and addArc, which draws them as cubics. Every turn of parse's loop must use
 * up a token or change to a command that will, or it would not end.
 */
#include "SVGPath.h"

#include <QLocale>
#include <QTransform>

#include <cmath>
#include <optional>

namespace {

constexpr double pi = 3.141592653589793;

struct Tokenizer
{
    QList<SVGPath::Tok> out;
    QString pending;
    // Numbers emitted since the last letter; tokenize takes it modulo 7 to find its place in an
    // arc's arguments.
    int sinceCommand = 0;

    void flush()
    {
        if (pending.isEmpty())
            return;
        // Strict decimal: optional sign, digits with one point, optional exponent; no blanks.
        bool ok = false;
        const double v = QLocale::c().toDouble(pending, &ok);
        // Unreadable text is dropped without being counted, so the count matches the tokens in the
        // list.
        if (ok && std::isfinite(v)) {
            out.append(SVGPath::Tok{SVGPath::Tok::Num, QChar(), v});
            ++sinceCommand;
        }
        pending.clear();
    }
};

bool isArcLetter(QChar c)
{
    return c == u'A' || c == u'a';
}

// The arc of the unit circle from angle `start` turning through `sweep`, mapped by `m`, as cubics.
void addArc(QPainterPath &path, double start, double sweep, const QTransform &m)
{
    // One cubic covers at most a quarter turn. The small subtraction keeps rounding noise from
    // adding a segment: a half turn gives 2, not 3.
    const int segments = std::max(1, int(std::ceil(std::abs(sweep) / (pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // Control arm length for a unit circle, about 0.552 for a quarter turn. It takes the sign of
    // the step, so backward arcs need no case of their own.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = start;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        const QPointF p1(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a));
        const QPointF p2(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b));
        const QPointF p3(std::cos(b), std::sin(b));
        path.cubicTo(m.map(p1), m.map(p2), m.map(p3));
        a = b;
    }
}

// Endpoint to centre conversion of an elliptical arc (SVG implementation notes, F.6.5).
void arcTo(QPainterPath &path, QPointF from, QPointF to, double rx, double ry, double degrees,
           bool large, bool sweepFlag)
{
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    // Equal ends draw nothing, and would make the divisor of q below zero.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    const double phi = degrees * pi / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (from.x() - to.x()) / 2, dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // The radii are too short to span the ends, so both grow until they just reach. From (0,0) to
    // (4,0) with radii 1, lambda is 4 and the radii become 2.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double q = (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1);
    double factor = q >= 0 ? std::sqrt(q) : 0; // NaN fails the test and gives 0 as well
    // Two ellipses fit the ends, and the flags choose the centre. From (1,0) to (0,1) with radii
    // 1, differing flags give (0,0) and equal flags give (1,1).
    if (large == sweepFlag)
        factor = -factor;
    const double cxp = factor * rx * y1 / ry;
    const double cyp = -factor * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2;
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double theta = std::atan2(uy, ux);
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    // atan2 gives the shorter turn; the sweep flag fixes its direction, so -90 degrees becomes 270
    // when the flag is set.
    if (sweepFlag && delta < 0)
        delta += 2 * pi;
    else if (!sweepFlag && delta > 0)
        delta -= 2 * pi;

    // Points pass through these in reverse order: scaled to the radii, rotated, then moved to the
    // centre.
    QTransform m;
    m.translate(cx, cy);
    m.rotateRadians(phi);
    m.scale(rx, ry);
    addArc(path, theta, delta, m);
}

} // namespace

QList<SVGPath::Tok> SVGPath::tokenize(const QString &text)
{
    Tokenizer t;
    QChar previous = u' ';
    QChar latest;
    for (const QChar c : text) {
        // Slots 3 and 4 of an arc's seven arguments are the flags. "a2 2 0 00-2-2" gives 2, 2, 0,
        // 0, 0, -2, -2.
        const int slot = t.sinceCommand % 7;
        if (isArcLetter(latest) && t.pending.isEmpty() && (slot == 3 || slot == 4)
            && (c == u'0' || c == u'1')) {
            // Arc flags are single characters and may be glued to what follows ("00-2-2").
            t.out.append(Tok{Tok::Num, QChar(), c == u'1' ? 1.0 : 0.0});
            ++t.sinceCommand;
        } else if (c.isLetter() && c != u'e' && c != u'E') {
            t.flush();
            t.out.append(Tok{Tok::Cmd, c, 0});
            latest = c;
            t.sinceCommand = 0;
        } else if (c == u',' || c == u' ' || c == u'\n' || c == u'\t') {
            t.flush();
        } else if (c == u'-' && previous != u'e' && previous != u'E') {
            // A minus starts a new number unless it belongs to an exponent: "1-2" is two numbers,
            // "1e-2" one.
            t.flush();
            t.pending = c;
        } else if (c == u'.' && t.pending.contains(u'.')) {
            // A second point starts a new number, so "1.5.5" reads as 1.5 and .5.
            t.flush();
            t.pending = c;
        } else {
            t.pending.append(c);
        }
        previous = c;
    }
    t.flush();
    return t.out;
}

QPainterPath SVGPath::parse(const QString &text)
{
    const QList<Tok> toks = tokenize(text);
    QPainterPath path;
    qsizetype i = 0;
    QPointF cur(0, 0);
    QPointF start(0, 0);
    enum class Ctrl { None, Cubic, Quad };
    Ctrl lastKind = Ctrl::None;
    QPointF lastCtrl;
    QChar command = u'M';

    auto nextIsNum = [&] { return i < toks.size() && toks.at(i).kind == Tok::Num; };
    // A missing argument reads as 0 and leaves the position alone, so a command cut short does not
    // swallow the next letter.
    auto num = [&]() -> double { return nextIsNum() ? toks.at(i++).num : 0.0; };

    while (i < toks.size()) {
        if (toks.at(i).kind == Tok::Cmd)
            command = toks.at(i++).cmd;
        const bool rel = command.isLower();
        // Fixed before any argument is read: all the points of a relative curve count from where
        // the command began.
        const QPointF base = rel ? cur : QPointF(0, 0);
        auto point = [&] {
            // Read in separate statements because C++ leaves the order of evaluation of function
            // arguments open.
            const double x = num();
            const double y = num();
            return base + QPointF(x, y);
        };

        switch (command.toUpper().unicode()) {
        case 'M': {
            cur = start = point();
            path.moveTo(cur);
            lastKind = Ctrl::None;
            // Further pairs after a move are lines, relative or absolute as the move was.
            command = rel ? u'l' : u'L';
            break;
        }
        case 'L':
            cur = point();
            path.lineTo(cur);
            lastKind = Ctrl::None;
            break;
        case 'H':
            cur.setX((rel ? cur.x() : 0) + num());
            path.lineTo(cur);
            lastKind = Ctrl::None;
            break;
        case 'V':
            cur.setY((rel ? cur.y() : 0) + num());
            path.lineTo(cur);
            lastKind = Ctrl::None;
            break;
        case 'C': {
            const QPointF c1 = point();
            const QPointF c2 = point();
            const QPointF end = point();
            path.cubicTo(c1, c2, end);
            lastCtrl = c2;
            lastKind = Ctrl::Cubic;
            cur = end;
            break;
        }
        case 'S': {
            // The last control point mirrored through the current point: (8,4) about (10,0) gives
            // (12,-4). Without a cubic just before, the current point serves.
            const QPointF c1 = lastKind == Ctrl::Cubic ? 2 * cur - lastCtrl : cur;
            const QPointF c2 = point();
            const QPointF end = point();
            path.cubicTo(c1, c2, end);
            lastCtrl = c2;
            lastKind = Ctrl::Cubic;
            cur = end;
            break;
        }
        case 'Q': {
            const QPointF c = point();
            const QPointF end = point();
            path.quadTo(c, end);
            lastCtrl = c;
            lastKind = Ctrl::Quad;
            cur = end;
            break;
        }
        case 'T': {
            const QPointF c = lastKind == Ctrl::Quad ? 2 * cur - lastCtrl : cur;
            const QPointF end = point();
            path.quadTo(c, end);
            lastCtrl = c;
            lastKind = Ctrl::Quad;
            cur = end;
            break;
        }
        case 'A': {
            const double rx = num();
            const double ry = num();
            const double rotation = num();
            const bool large = num() != 0;
            const bool sweep = num() != 0;
            const QPointF end = point();
            arcTo(path, cur, end, rx, ry, rotation, large, sweep);
            cur = end;
            lastKind = Ctrl::None;
            break;
        }
        case 'Z':
            path.closeSubpath();
            // A relative command after the close counts from the subpath's start.
            cur = start;
            lastKind = Ctrl::None;
            // Z takes no numbers, so staying on it here would loop forever.
            if (nextIsNum())
                command = u'L';
            break;
        default:
            // Not a command: skip the token after it, whatever it is.
            if (i < toks.size())
                ++i;
            break;
        }
    }
    return path;
}
