#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The one writer of the CSV files the program exports for a spreadsheet.
namespace Csv {

// One text field: in double quotes, every double quote inside doubled; commas and line breaks
// stay inside the quotes. A text that a spreadsheet would run as a formula (its first character
// "=", "+", "-", "@", a tab or a carriage return) gets a leading "'", which shows it as text.
QString text(QString value);

// The file's bytes: a UTF-8 byte order mark, then the rows joined by `lineEnd`, and one more
// `lineEnd` after the last row when `endLast`.
QByteArray file(const QStringList &rows, const QString &lineEnd, bool endLast);

} // namespace Csv
