/*
 * Fetches a file's raw bytes from the server and hands them to the computer's viewer through the
 * private folder. open() awaits the download, judges the extension from the leading bytes and
 * passes name and bytes to openTemp(), which writes the file and launches it. A launch that fails
 * leaves as an APIError, which reaches the one awaiting open().
 */
#include "Attachment.h"

#include "API.h"
#include "APIError.h"
#include "ImagePrep.h"
#include "PrivateFiles.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace {

bool startsWith(const QByteArray &data, qsizetype at, const char *bytes, qsizetype n)
{
    // A reply shorter than the signature gives false, so callers may probe any offset.
    return data.size() >= at + n && data.mid(at, n) == QByteArray(bytes, n);
}

} // namespace

QString Attachment::ext(const QByteArray &data)
{
    if (startsWith(data, 0, "%PDF", 4))
        return QStringLiteral("pdf");
    if (startsWith(data, 0, "\xFF\xD8\xFF", 3))
        return QStringLiteral("jpg");
    if (startsWith(data, 0, "\x89PNG", 4))
        return QStringLiteral("png");
    // RIFF keeps its length in bytes 4 to 7, so "WEBP" starts at 8 and ends at byte 12, hence the
    // size asked for.
    if (data.size() >= 12) {
        if (startsWith(data, 0, "RIFF", 4) && startsWith(data, 8, "WEBP", 4))
            return QStringLiteral("webp");
        if (startsWith(data, 4, "ftyp", 4))
            return QStringLiteral("heic");
    }
    return QStringLiteral("bin");
}

QCoro::Task<> Attachment::open(std::shared_ptr<API> api, QString path, QString name)
{
    auto fetching = api->getBytes(path);
    const QByteArray bytes = co_await fetching;
    openTemp(bytes, name + QLatin1Char('.') + ext(bytes));
}

void Attachment::openTemp(const QByteArray &data, const QString &name)
{
    static const QStringList allowed = {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("heic")};
    const QString ext = ImagePrep::extension(name);
    // A kind outside the list, such as the "bin" of ext(), is written with an empty extension.
    const QString path = PrivateFiles::write(data, allowed.contains(ext.toLower()) ? ext : QString());
    const bool opened = openFile ? openFile(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened)
        throw APIError(0, QStringLiteral("noViewer"), openFailedText());
}

QString Attachment::openFailedText()
{
    return QStringLiteral("تعذّر فتح الملف: لا يوجد على هذا الحاسوب برنامج يعرضه.");
}

QString Attachment::tempFolder()
{
    return PrivateFiles::folder();
}
