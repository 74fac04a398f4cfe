// The screenshot tour's shops flow ("FLOW=shops"): the shops set-up page's location, cameras and
// counts tabs and a warehouse of the chosen shop. It saves a sample Wi-Fi name and radius and
// puts the earlier ones back; for a shop without a stored recorder password it also saves
// sample recorder settings, checks that a save without a password keeps the stored one, and
// puts the earlier settings back, deleting the sample password. A stored password could not be
// brought back once replaced, so a shop that has one keeps its recorder settings untouched.

#include "Snapshotter.h"

#include "JSON.h"
#include "ShellModel.h"
#include "ShopsSetupModel.h"

namespace Snapshotter {

namespace {

const QString sampleWifi = QStringLiteral("TERAVO-TEST-WIFI");
const double sampleRadius = 120;
const QString sampleBrand = QStringLiteral("hikvision");
const QString sampleHost = QStringLiteral("192.168.1.64");
const QString samplePort = QStringLiteral("554");
const QString sampleUser = QStringLiteral("admin");
const QString samplePassword = QStringLiteral("tour-4321");

QList<ShopsSetupModel::CamRow> sampleCameras()
{
    return {{1, QStringLiteral("الصندوق"), true},        {2, QStringLiteral("المدخل"), true},
            {3, QStringLiteral("المعرض 1"), true},       {4, QStringLiteral("المعرض 2"), true},
            {5, QStringLiteral("المكتب"), true},         {6, QStringLiteral("المخزن الخلفي"), true},
            {7, QStringLiteral("الواجهة الخارجية"), true}, {8, QString(), false}};
}

std::optional<J> matched(const ShopsSetupModel &page, const QString &id)
{
    for (const J &s : page.shops()) {
        if (s.id() == id)
            return s;
    }
    return std::nullopt;
}

bool settled(const ShopsSetupModel &page)
{
    return !page.isBusy() && !page.saving();
}

QString errorOr(const ShopsSetupModel &page, const QString &none)
{
    return page.errorText().isEmpty() ? none : page.errorText();
}

// The recorder part of a line: brand, cameras and whether a password is stored.
QString recorderText(const std::optional<J> &shop, bool quoted)
{
    const QString brand = shop ? (*shop)["dvrBrand"].str() : (quoted ? QString() : QStringLiteral("-"));
    const QString q = quoted ? QStringLiteral("'") : QString();
    return QStringLiteral("brand=") + q + brand + q + QStringLiteral(" cams=")
           + QString::number(shop ? (*shop)["cameras"].arr().size() : -1) + QStringLiteral(" hasPassword=")
           + yes(shop && (*shop)["dvrHasPassword"].boolean());
}

// The form as a shop's saved recorder settings hold them, without a password.
void fillRecorder(ShopsSetupModel &page, const J &shop)
{
    page.setProperty("brand", shop["dvrBrand"].opt().value_or(QString()));
    page.setProperty("host", shop["dvrHost"].opt().value_or(QString()));
    page.setProperty("port", QString::number(shop["dvrPort"].integer()));
    page.setProperty("user", shop["dvrUser"].opt().value_or(QString()));
    QList<ShopsSetupModel::CamRow> rows;
    for (const J &c : shop["cameras"].arr())
        rows.append({c["channel"].integer(), c["name"].str(), c["enabled"].boolean()});
    page.setCameras(rows);
    page.setProperty("mainChannel", shop["mainCameraChannel"].integer());
    page.setProperty("password", QString());
}

} // namespace

QCoro::Task<> flowShops(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    resize(tourWindow(), QSize(1440, 900));
    shell->navigate(QStringLiteral("shops"));
    auto waiting1 = waitForPage<ShopsSetupModel>(shell, 20, [](const ShopsSetupModel &p) { return !p.shops().isEmpty(); });
    co_await waiting1;
    const auto page = currentPage<ShopsSetupModel>(shell);
    if (!page || page->shops().isEmpty()) {
        print(QStringLiteral("shops: page not loaded"));
        co_return;
    }

    J chosen = page->shops().first();
    for (const J &s : page->shops()) {
        if (s["code"].str() == ShopsSetupModel::preferredCode()) {
            chosen = s;
            break;
        }
    }
    const QString id = chosen.id();
    page->setSelection(QStringLiteral("s:") + id);
    auto pausing1 = pause(2500);
    co_await pausing1;
    auto shooting1 = shot(QStringLiteral("b1-location"), out, all);
    co_await shooting1;
    auto printing = windowLine();
    co_await printing;

    // The location: a sample Wi-Fi name and radius, then the earlier ones back.
    const QString earlierWifi = page->wifi;
    const double earlierRadius = page->radius();
    page->setProperty("wifi", sampleWifi);
    page->setRadius(sampleRadius);
    page->saveLocation();
    auto waiting2 = wait(15, [page] { return settled(*page); });
    co_await waiting2;
    {
        const auto s = matched(*page, id);
        print(QStringLiteral("location saved: wifi=") + (s ? (*s)["wifiSsid"].str() : QStringLiteral("-"))
              + QStringLiteral(" radius=") + QString::number(s ? (*s)["radiusMeters"].integer() : -1)
              + QStringLiteral(" error=") + errorOr(*page, QStringLiteral("none")));
    }
    page->setProperty("wifi", earlierWifi);
    page->setRadius(earlierRadius);
    page->saveLocation();
    auto waiting3 = wait(15, [page] { return settled(*page); });
    co_await waiting3;
    {
        const auto s = matched(*page, id);
        print(QStringLiteral("location restored: wifi='") + (s ? (*s)["wifiSsid"].str() : QString())
              + QStringLiteral("' radius=") + QString::number(s ? (*s)["radiusMeters"].integer() : -1)
              + QStringLiteral(" error=") + errorOr(*page, QStringLiteral("-")));
    }

    // The recorder, only where no stored password would be lost.
    const J before = matched(*page, id).value_or(chosen);
    const bool storedPassword = before["dvrHasPassword"].boolean();
    page->setTab(QStringLiteral("cameras"));
    if (!storedPassword) {
        page->setProperty("brand", sampleBrand);
        page->setProperty("host", sampleHost);
        page->setProperty("port", samplePort);
        page->setProperty("user", sampleUser);
        page->setProperty("password", samplePassword);
        page->setCameras(sampleCameras());
        page->setProperty("mainChannel", qint64(1));
        page->saveCameras();
        auto waiting4 = wait(15, [page] { return settled(*page); });
        co_await waiting4;
        print(QStringLiteral("cameras saved: ") + recorderText(matched(*page, id), false) + QStringLiteral(" error=")
              + errorOr(*page, QStringLiteral("none")));
        page->saveCameras();
        auto waiting5 = wait(15, [page] { return settled(*page); });
        co_await waiting5;
        const auto s = matched(*page, id);
        print(QStringLiteral("password kept after empty save: ") + yes(s && (*s)["dvrHasPassword"].boolean()));
    } else {
        print(QStringLiteral("cameras: skipped, stored password kept"));
    }
    page->loadStorage();
    auto waiting6 = wait(15, [page] { return page->storage().has_value(); });
    co_await waiting6;
    auto pausing2 = pause(600);
    co_await pausing2;
    auto shooting2 = shot(QStringLiteral("b2-cameras"), out, all);
    co_await shooting2;

    if (!storedPassword) {
        fillRecorder(*page, before);
        page->saveCameras();
        auto waiting7 = wait(15, [page] { return settled(*page); });
        co_await waiting7;
        // The first failure of the restoring saves is the one that left the shop changed.
        QString failure = page->errorText();
        page->clearPassword();
        auto waiting8 = wait(15, [page] { return !page->isBusy(); });
        co_await waiting8;
        if (failure.isEmpty())
            failure = page->errorText();
        print(QStringLiteral("cameras restored: ") + recorderText(matched(*page, id), true) + QStringLiteral(" error=")
              + orDash(failure));
    }
    page->setTab(QStringLiteral("counts"));
    auto pausing3 = pause(700);
    co_await pausing3;
    auto shooting3 = shot(QStringLiteral("b4-counts"), out, all);
    co_await shooting3;

    const J::Array warehouses = chosen["warehouses"].arr();
    if (warehouses.isEmpty())
        co_return;
    page->setSelection(QStringLiteral("w:") + warehouses.first().id());
    auto pausing4 = pause(2500);
    co_await pausing4;
    auto shooting4 = shot(QStringLiteral("b3-warehouse"), out, all);
    co_await shooting4;
}

} // namespace Snapshotter
