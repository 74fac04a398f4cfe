#pragma once

// Where the parts of a composed text stand once Qt lays it out: whether they are drawn from
// right to left in the order written, and whether a piece without Arabic letters reads left to
// right. The text is laid out with QTextLayout in its own paragraph direction, in `font` (the
// application's font when none is given), so a model test needs no window.

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>

namespace ReadingOrder {

// The centre of each character of `text` as drawn; -1 for a character without ink.
inline QList<qreal> centres(const QString &text, const QFont &font = QGuiApplication::font())
{
    QFont sized = font;
    sized.setPixelSize(14);
    QTextLayout layout(text, sized);
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    QList<qreal> out(text.size(), -1);
    for (int i = 0; i < text.size(); ++i) {
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        QRectF box;
        for (const QGlyphRun &run : runs)
            box |= run.boundingRect();
        if (!box.isNull())
            out[i] = box.center().x();
    }
    return out;
}

// What is out of place when `pieces` (substrings of `text`, in reading order) are not drawn
// from right to left, or a piece without Arabic letters does not read left to right; empty
// when all is in place.
inline QString misplaced(const QString &text, const QStringList &pieces, const QFont &font = QGuiApplication::font())
{
    const QList<qreal> x = centres(text, font);
    qsizetype from = 0;
    qreal previous = 1e9;
    for (const QString &piece : pieces) {
        const qsizetype at = text.indexOf(piece, from);
        if (at < 0)
            return QStringLiteral("no \"") + piece + QStringLiteral("\" in the text");
        from = at + piece.size();
        QList<qreal> inked;
        bool arabic = false;
        for (qsizetype i = at; i < at + piece.size(); ++i) {
            arabic = arabic || text[i].script() == QChar::Script_Arabic;
            if (!text[i].isSpace() && x[i] >= 0)
                inked << x[i];
        }
        if (inked.isEmpty())
            continue;
        qreal sum = 0;
        for (qreal v : inked)
            sum += v;
        const qreal centre = sum / inked.size();
        if (centre >= previous)
            return QStringLiteral("\"") + piece + QStringLiteral("\" is drawn left of the piece before it");
        previous = centre;
        if (!arabic && inked.size() > 1 && inked.first() >= inked.last())
            return QStringLiteral("\"") + piece + QStringLiteral("\" reads right to left");
    }
    return {};
}

} // namespace ReadingOrder
