#pragma once

#include "PageModel.h"

#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>

// The phone application's page: for Android and for iPhone, the download link as a QR code to
// scan, the link to copy and a button that opens it. No server request; the only state is the
// line that confirms a copy.
class MobileAppsModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // [{title, requirement, picture, link}], Android first.
    Q_PROPERTY(QVariantList apps READ apps CONSTANT)

public:
    // Opens an address in the browser; false when nothing took it.
    using Opener = std::function<bool(const QUrl &)>;

    explicit MobileAppsModel(Opener open = {});
    ~MobileAppsModel() override;

    QUrl view() const override;

    // The two links, set when the program is built.
    static QString androidLink();
    static QString iosLink();
    // The link's QR code as path data in module units: each run of dark modules in a row is one
    // closed rectangle "M x,y h w v1 h-w z", the grid's top-left module at (0, 0), no quiet zone.
    // Empty when the link cannot be encoded.
    static QString picture(const QString &link);

    QString status() const { return status_; }
    QVariantList apps() const;

    // Puts the link on the clipboard as plain text, in place of whatever was there.
    Q_INVOKABLE void copy(const QString &link);
    // Opens a web link (http or https) in the browser; anything else is left alone.
    Q_INVOKABLE void open(const QString &link);

Q_SIGNALS:
    void statusChanged();

private:
    Opener open_;
    QString status_;
};
