#pragma once

#include "JSON.h"

#include <QString>

#include <optional>

// The texts of one line of a count review: its state in words and its badge code, used by the
// review's rows and its CSV file.
struct CountReviewView
{
    static QString stateLabel(const J &line);
    static QString stateStatus(const J &line);
};

namespace CountLines {

// A count typed at the desk or into the review's approved field, read as a whole number: blanks
// trimmed at both ends, an optional sign, then digits only. Arabic-Indic digits (either set) read
// as their Latin digits, since that is what an Arabic keyboard types. None for anything else
// (empty, a decimal point, a space inside, letters) and outside the 64-bit range.
std::optional<qint64> readWhole(const QString &text);

} // namespace CountLines
