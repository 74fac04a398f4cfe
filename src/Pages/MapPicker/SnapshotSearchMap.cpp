// The screenshot tour's search and map flow ("FLOW=searchmap"): the top bar's quick customer
// search open over the dashboard with its second hit highlighted, then the map picker over the
// shops set-up page as it opens and after an address search. It only reads: the picker's save
// does nothing.

#include "Snapshotter.h"

#include "MapPickerModel.h"
#include "QuickSearch.h"
#include "ShellModel.h"
#include "ShopsSetupModel.h"

namespace Snapshotter {

namespace {

// Three letters that several sample customers' names hold.
const QString sampleSearch = QStringLiteral("أمي");
// The sample shops' town and one of its districts, as the sample address search knows them.
const QString sampleTown = QStringLiteral("باب الزوار");
const QString sampleDistrict = QStringLiteral("حي بلوزداد");
const double sampleRadius = 80;

} // namespace

MapPickerModel *tourPicker(const std::shared_ptr<ShopsSetupModel> &page)
{
    const std::weak_ptr<ShopsSetupModel> held = page;
    return new MapPickerModel(
        QStringLiteral("محل ") + sampleTown, MapPickerModel::defaultCenter(), sampleRadius, [](Geo::Point, double) {},
        [held] {
            if (const auto p = held.lock())
                p->setPicker(nullptr);
        });
}

QCoro::Task<> flowSearchMap(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    resize(tourWindow(), QSize(1440, 900));
    shell->navigate(QStringLiteral("dash"));
    auto pausing1 = pause(1000);
    co_await pausing1;
    shell->setSearchText(sampleSearch);
    QuickSearch &quick = shell->quick();
    auto waiting1 = wait(15, [&quick] { return quick.isOpen() && !quick.hits().isEmpty(); });
    co_await waiting1;
    quick.move(1);
    auto shooting1 = shot(QStringLiteral("s1-quick-search"), out, all);
    co_await shooting1;
    quick.close();
    shell->setSearchText(QString());
    shell->navigate(QStringLiteral("shops"));

    auto waiting2 = waitForPage<ShopsSetupModel>(shell, 20, [](const ShopsSetupModel &p) { return !p.shops().isEmpty(); });
    co_await waiting2;
    const auto page = currentPage<ShopsSetupModel>(shell);
    if (!page)
        co_return;
    page->setPicker(tourPicker(page));
    auto pausing2 = pause(6000);
    co_await pausing2;
    auto shooting2 = shot(QStringLiteral("m1-map-picker"), out, all);
    co_await shooting2;
    auto printing = windowLine();
    co_await printing;

    const auto picker = [page] { return qobject_cast<MapPickerModel *>(page->picker()); };
    if (MapPickerModel *p = picker())
        p->setQuery(sampleDistrict);
    if (MapPickerModel *p = picker())
        p->search();
    auto waiting3 = wait(20, [picker] { return !picker() || !picker()->searching(); });
    co_await waiting3;
    auto shooting3 = shot(QStringLiteral("m1b-map-search"), out, all);
    co_await shooting3;
    page->setPicker(nullptr);
}

} // namespace Snapshotter
