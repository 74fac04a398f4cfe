/*
 * Offers the two download links with their QR codes, copies a link to the clipboard and passes web
 * links on to the opener given at construction. apps puts each link through picture, which turns
 * the encoded grid into path data, and the status line changes only in copy.
 */
#include "MobileAppsModel.h"

#include "Bidi.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

#include <qrencode.h>

#include <memory>

MobileAppsModel::MobileAppsModel(Opener open) : open_(std::move(open)) {}

MobileAppsModel::~MobileAppsModel() = default;

QUrl MobileAppsModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/MobileApps/MobileAppsView.qml"));
}

QString MobileAppsModel::androidLink()
{
    return QStringLiteral(TERAVO_ANDROID_APP_URL);
}

QString MobileAppsModel::iosLink()
{
    return QStringLiteral(TERAVO_IOS_APP_URL);
}

QString MobileAppsModel::picture(const QString &link)
{
    const QByteArray text = link.toUtf8();
    if (text.isEmpty())
        return {};
    // Version 0 lets the library choose the symbol size, and the last argument keeps upper and
    // lower case apart, which a link's path needs. The library allocates the code, so QRcode_free
    // has to release it on each way out.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    const int n = code->width;
    QString out;
    for (int y = 0; y < n; ++y) {
        int x = 0;
        // Joining neighbouring dark modules keeps the path short and leaves no seams inside a run.
        // The top row of a QR code starts with seven dark modules, which become "M0,0h7v1h-7z".
        while (x < n) {
            // The low bit of a module is its colour: 1 dark.
            if (!(code->data[y * n + x] & 1)) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < n && (code->data[y * n + x] & 1))
                ++x;
            const QString w = QString::number(x - from);
            out += u'M' + QString::number(from) + u',' + QString::number(y) + u'h' + w + QStringLiteral("v1h-") + w + u'z';
        }
    }
    return out;
}

QVariantList MobileAppsModel::apps() const
{
    // The keys are the ones the view reads, and picture is encoded anew on each call of apps.
    const auto app = [](const QString &title, const QString &requirement, const QString &link) {
        return QVariantMap{{QStringLiteral("title"), title},
                           {QStringLiteral("requirement"), requirement},
                           {QStringLiteral("picture"), picture(link)},
                           {QStringLiteral("link"), link}};
    };
    return {app(QStringLiteral("أندرويد"), Bidi::rtl(QStringLiteral("أندرويد ") + Bidi::ltr(QStringLiteral("8")) + QStringLiteral(" فما فوق · تثبيت مباشر")),
                androidLink()),
            app(QStringLiteral("آيفون"), Bidi::rtl(Bidi::ltr(QStringLiteral("iOS 17")) + QStringLiteral(" فما فوق · من ") + Bidi::ltr(QStringLiteral("App Store"))),
                iosLink())};
}

void MobileAppsModel::copy(const QString &link)
{
    if (QClipboard *board = QGuiApplication::clipboard()) {
        board->clear();
        board->setText(link);
    }
    status_ = Bidi::rtl(QStringLiteral("تم نسخ الرابط: ") + Bidi::ltr(link));
    Q_EMIT statusChanged();
}

void MobileAppsModel::open(const QString &link)
{
    // Strict mode refuses a malformed address instead of repairing it. "example.com/app" has no
    // scheme and "mailto:a" no host, so both stop at the test below.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // A model made without an opener ignores the request.
    if (open_)
        open_(url);
}
