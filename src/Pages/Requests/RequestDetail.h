#pragma once

#include "JSON.h"

#include <QDate>
#include <QList>
#include <QString>

// What the desk's detail panel shows of one request.
namespace RequestDetail {

struct Fact
{
    QString label;
    QString value;
    bool large = false;   // the amount of an advance, drawn large
};

// The labelled values a manager needs before deciding, by the request's type; never empty.
QList<Fact> facts(const J &r);

// An advance's salary deductions: the first six months from the month after `today` (the day
// kept, or the month's last day when it is shorter), each with the same amount, and how many
// months lie beyond them. Empty for any other request, or fewer than one month.
struct Plan
{
    struct Cell
    {
        QString amount;   // money text
        QString month;    // the month's name
    };
    QList<Cell> cells;
    int beyond = 0;
};
Plan plan(const J &r, const QDate &today);

// "طلب " and the type's label.
QString title(const J &r);
// Who sent it: "تكليف من " and the sender, or "من التطبيق · " and the time it came.
QString subtitle(const J &r);
// The stage chip's text: "بانتظار " before the stage of a pending request.
QString stageChip(const J &r);
// "jobTitle · shopName", the empty ones left out.
QString who(const J &r);
// The line under the actions of a pending request that waits for someone else.
QString waitingLine(const J &r);

} // namespace RequestDetail
