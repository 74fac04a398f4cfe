#pragma once

#include "PageModel.h"

// The page shown for a key that is coming soon or has no page yet.
class PlaceholderModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    explicit PlaceholderModel(QString title) : title_(std::move(title)) {}

    QString title() const { return title_; }
    QUrl view() const override { return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Views/Shell/PlaceholderView.qml")); }

private:
    const QString title_;
};
