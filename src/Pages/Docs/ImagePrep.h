#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// Makes a picked file fit for upload: photos above the limit are redrawn smaller as JPEG;
// PDFs, small files and anything that cannot be decoded go up as they are.
namespace ImagePrep {

inline constexpr qint64 limit = 4'500'000;

// The name and bytes to upload in place of the given ones. Never throws. A redrawn photo is
// turned upright from its EXIF orientation and has its transparency put on white, since JPEG
// keeps neither.
std::pair<QString, QByteArray> fit(const QString &name, const QByteArray &data);

// The text after the last "." of the last path component; empty when there is none.
QString extension(const QString &name);

} // namespace ImagePrep
