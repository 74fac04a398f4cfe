#include "LoginScreen.h"

#include "JSON.h"
#include "LoginModel.h"
#include "Settings.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantMap>

#include <algorithm>

QVariantList LoginScreen::cards(QObject *login) const
{
    QVariantList out;
    const auto *model = qobject_cast<LoginModel *>(login);
    if (!model)
        return out;
    int index = 0;
    for (const J &company : model->companies()) {
        out.append(QVariantMap{
            {QStringLiteral("id"), company.id()},
            {QStringLiteral("name"), company["name"].str()},
            {QStringLiteral("sub"), subtitle(company)},
            {QStringLiteral("icon"), icon(index++)},
        });
    }
    return out;
}

QString LoginScreen::subtitle(const J &company)
{
    if (company["code"].str() == QLatin1String("001"))
        return QStringLiteral("الإدارة العامة · الجزائر");
    return QStringLiteral("الكهرومنزلية");
}

QString LoginScreen::icon(int index)
{
    return index == 0 ? QStringLiteral("building-2") : QStringLiteral("refrigerator");
}

QString LoginScreen::defaultServer()
{
    return AppSettings::defaultServer();
}

QVariantList LoginScreen::chips()
{
    const auto chip = [](const char *icon, QString text) {
        return QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)}, {QStringLiteral("text"), text}};
    };
    return {
        chip("shield-check", QStringLiteral("صلاحيات حسب الدور والمحل")),
        chip("zap", QStringLiteral("بحث فوري")),
        chip("monitor", QStringLiteral("يعمل على Linux")),
    };
}

LoginArtFill::LoginArtFill(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

qreal LoginArtFill::reach(qreal width, qreal height)
{
    return std::max(1.2 * width, 0.9 * height);
}

void LoginArtFill::paint(QPainter *painter)
{
    const qreal w = width();
    const qreal h = height();
    QRadialGradient g(QPointF(0.7 * w, 0.2 * h), std::max<qreal>(reach(w, h), 1));
    g.setColorAt(0, QColor(0x1A, 0x4A, 0x80));
    g.setColorAt(0.55, Palette::navy900());
    g.setColorAt(1, Palette::navy950());
    painter->fillRect(QRectF(0, 0, w, h), g);
}
