#pragma once

#include "JSON.h"

#include <QList>
#include <QString>

// One serial-numbered piece of a returnable line.
struct RPiece
{
    QString id;          // the unit's id
    QString serial;
    QString state;       // "InStock", "Sold", "Returned", "Elsewhere"
    bool selectable = false;
    bool checked = false;

    friend bool operator==(const RPiece &, const RPiece &) = default;
};

// One line of the returnable reply with the user's choice of what goes back: a quantity, or
// for an item that tracks serial numbers the very pieces ticked. A value; two lines are equal
// when the server line, the pieces and the quantity are.
struct RLine
{
    J l;
    QList<RPiece> pieces;
    qint64 qty = 0;

    RLine() = default;
    explicit RLine(const J &line);

    // One more goes back, up to "available": the quantity, or the next piece that may be ticked.
    void inc();
    // One fewer: the quantity, or the last ticked piece.
    void dec();
    // Ticks or unticks a piece. Ticking stops at "available", as stepping up does, so a return
    // never asks for more than can go back; unticking always works.
    void toggle(const QString &unitId);

    QString id() const { return l["purchaseLineId"].str(); }
    bool tracksSerial() const { return l["tracksSerial"].boolean(); }
    qint64 available() const { return l["available"].integer(); }
    int checkedCount() const;
    QString codeText() const;
    QString boughtText() const;
    QString costSplit() const;
    // The stock value of what goes back: the server's value of the whole remainder when all of
    // it goes, else the quantity at the landed cost.
    double value() const;

    friend bool operator==(const RLine &, const RLine &) = default;

private:
    void recount();
};
