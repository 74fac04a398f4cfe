#pragma once

#include <QList>
#include <QPainterPath>
#include <QString>

// Reads SVG path data into a QPainterPath. It never fails: what it cannot read it skips.
namespace SVGPath {

struct Tok
{
    enum Kind { Cmd, Num };
    Kind kind = Num;
    QChar cmd;
    double num = 0;
};

QPainterPath parse(const QString &text);

// Exposed for tests; parse is the only other caller.
QList<Tok> tokenize(const QString &text);

} // namespace SVGPath
