/*
 * Supplies the sign-in screen's texts and icons and draws its backdrop. LoginScreen builds plain
 * lists and maps for QML from the sign-in model and fixed strings. LoginArtFill covers its area
 * with a grid whose corners get their colour from colourAt(), which in turn scales distances by
 * reach(); a change of size schedules a new grid.
 */
#include "LoginScreen.h"

#include "JSON.h"
#include "LoginModel.h"
#include "Settings.h"
#include "Components/ShapeMesh.h"
#include "Theme/Theme.h"

#include <QSGGeometryNode>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

QVariantList LoginScreen::cards(QObject *login) const
{
    QVariantList out;
    const auto *model = qobject_cast<LoginModel *>(login);
    if (!model)
        return out;
    // The icon follows the position and the subtitle follows the code, so company "001" in second
    // place gets the head-office text beside a refrigerator.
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

LoginArtFill::LoginArtFill(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph never calls updatePaintNode() and nothing is drawn.
    setFlag(ItemHasContents);
}

qreal LoginArtFill::reach(qreal width, qreal height)
{
    // The distance at which the last colour is reached: a 400 by 800 pane gives max(480, 720) =
    // 720.
    return std::max(1.2 * width, 0.9 * height);
}

QColor LoginArtFill::colourAt(QPointF p, QSizeF size)
{
    const qreal w = size.width(), h = size.height();
    const QPointF centre(0.7 * w, 0.2 * h);
    const QPointF d = p - centre;
    // In a 400 by 800 pane the centre is (280, 160); the bottom left corner lies about 699 away,
    // so t is about 0.97. The lower bound of 1 avoids a division by zero in an empty pane.
    const qreal t = std::sqrt(d.x() * d.x() + d.y() * d.y()) / std::max<qreal>(reach(w, h), 1);
    static const ShapeMesh::Linear stops{{}, {}, {{0, QColor(0x1A, 0x4A, 0x80)}, {0.55, Palette::navy900()}, {1, Palette::navy950()}}};
    return stops.colour(t);
}

void LoginArtFill::geometryChange(const QRectF &next, const QRectF &last)
{
    QQuickItem::geometryChange(next, last);
    // The mesh depends on the size alone, so a mere move keeps the node as it is.
    if (next.size() != last.size())
        update();
}

QSGNode *LoginArtFill::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QSizeF size(width(), height());
    ShapeMesh::Mesh mesh;
    // The colour changes by well under one step per pixel: corners 16 points apart keep it
    // within a step of the painted gradient.
    ShapeMesh::grid(mesh, QRectF(QPointF(), size), 16, [size](QPointF p) { return colourAt(p, size); });
    QSGGeometryNode *node = ShapeMesh::node(old, mesh);
    // A replaced node has to be deleted here, or it would leak; a reused one is the very node
    // returned and must survive.
    if (old && node != old)
        delete old;
    return node;
}
