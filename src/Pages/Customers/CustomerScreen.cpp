/*
 * Answers each colour question by passing the grade or review text straight to ScoreRing or
 * DocKinds, keeping no palette or state here.
 */
#include "CustomerScreen.h"

#include "Charts/ScoreRing.h"
#include "DocKinds.h"

QColor CustomerScreen::scoreColor(const QString &grade)
{
    return ScoreRing::color(grade);
}

QColor CustomerScreen::reviewFg(const QString &review)
{
    return DocKinds::reviewColors(review).fg;
}

QColor CustomerScreen::reviewBg(const QString &review)
{
    return DocKinds::reviewColors(review).bg;
}
