/*
 * Turns the newest price-watch figures into what the page draws. The base class loads the reply
 * and hands it to take(), which stores it in page_ and emits changed(); the banner, tiles, table
 * and hours grid are then computed from page_ when read, with no cached copies to keep in step.
 * Dismissed employee ids live apart from page_, so a new reply does not bring a hidden alert back.
 * Before the first reply the getters return empty values or fall back to zero figures.
 */
#include "PriceWatchModel.h"

#include "Bidi.h"
#include "Figures.h"
#include "Fmt.h"
#include "WatchScreen.h"

#include <algorithm>
#include <cmath>

namespace {

const QString ink = QStringLiteral("#0E1A2E");
const QString muted = QStringLiteral("#7A8498");
const QString late = QStringLiteral("#CF3A2C");
const QString ok = QStringLiteral("#15803D");
const QString part = QStringLiteral("#B8740B");

// Builds the map of one tile. lead is the coloured text that goes with the note, and a tile
// without one leaves it empty, in which case leadColor has nothing to colour.
QVariantMap tile(const QString &icon, const QString &label, const QString &value, const QString &valueColor,
                 const QString &note, const QString &lead = {}, const QString &leadColor = ok)
{
    return {{QStringLiteral("icon"), icon},       {QStringLiteral("label"), label},
            {QStringLiteral("value"), value},     {QStringLiteral("valueColor"), valueColor},
            {QStringLiteral("note"), note},       {QStringLiteral("lead"), lead},
            {QStringLiteral("leadColor"), leadColor}};
}

QString firstWord(const QString &name)
{
    // Skipping empty parts makes leading and doubled spaces harmless: "  Ali  Omar" gives "Ali".
    // value(0) returns an empty string when the name has no word at all, where at(0) would be out
    // of range.
    return name.split(u' ', Qt::SkipEmptyParts).value(0);
}

} // namespace

PriceWatchModel::PriceWatchModel(ShellModel *shell) : ShopPeriodModel(shell, QStringLiteral("api/watch/")) {}

PriceWatchModel::~PriceWatchModel() = default;

QUrl PriceWatchModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Watch/PriceWatchView.qml"));
}

void PriceWatchModel::take(const J &figures)
{
    // Replaces the whole reply and leaves dismissed_ alone. The one signal covers the derived
    // properties, as they notify through changed().
    page_ = figures;
    Q_EMIT changed();
}

void PriceWatchModel::open(const QString &employeeId)
{
    if (!employeeId.isEmpty())
        openCase(employeeId);
}

void PriceWatchModel::dismiss(const QString &employeeId)
{
    // A repeated dismissal changes nothing, so no redraw is asked for.
    if (dismissed_.contains(employeeId))
        return;
    dismissed_.insert(employeeId);
    Q_EMIT changed();
}

// --- derived ---

J::Array PriceWatchModel::rows() const
{
    return page_ ? (*page_)["rows"].arr() : J::Array{};
}

std::optional<J> PriceWatchModel::alert() const
{
    if (!page_)
        return std::nullopt;
    // The reply's order decides which alert is shown first. Dismissal goes by employee, so it
    // hides further alerts about the same person as well, and the next employee's alert moves up.
    for (const J &a : (*page_)["alerts"].arr()) {
        if (!dismissed_.contains(a["employeeId"].str()))
            return a;
    }
    return std::nullopt;
}

double PriceWatchModel::maxViews() const
{
    // Starting from 1 lets tableRow() divide by the result even when there are no rows or no
    // look-ups.
    double most = 1;
    for (const J &r : rows())
        most = std::max(most, r["views"].num());
    return most;
}

std::optional<QString> PriceWatchModel::changeText() const
{
    if (!page_)
        return std::nullopt;
    const std::optional<double> prev = (*page_)["totalViewsPrev"].numOpt();
    // A missing or zero previous total has no percentage. Written as a negated comparison, the
    // test also turns away a value that is not a number.
    if (!prev || !(*prev > 0))
        return std::nullopt;
    const double total = (*page_)["totalViews"].num();
    // From 100 to 120 this is (120 - 100) / 100 * 100 = 20, shown as "+20%"; from 100 to 88 it is
    // -12, shown as "−12%".
    const double pct = (total - *prev) / *prev * 100;
    if (!Fmt::isFigure(pct))
        return std::nullopt;
    // The sign is written by hand, hence the absolute value: formatting the negative number itself
    // would put a second sign after it.
    return (pct >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + Fmt::whole(std::fabs(pct)) + u'%';
}

QVariantMap PriceWatchModel::alertBanner() const
{
    const std::optional<J> a = alert();
    if (!a)
        return {};
    // Shop and detail are collected first and joined later, so an absent one leaves no stray
    // separator.
    QStringList detail;
    const QString shop = Fmt::capped((*a)["shopName"].str());
    if (!shop.isEmpty())
        detail << QStringLiteral("محل ") + Bidi::part(shop);
    const QString more = Fmt::capped((*a)["detail"].str());
    if (!more.isEmpty())
        detail << Bidi::part(more);
    return {{QStringLiteral("employeeId"), (*a)["employeeId"].str()},
            {QStringLiteral("title"), Bidi::rtl(Bidi::part(Fmt::capped((*a)["fullName"].str())) + QStringLiteral(": ") + Bidi::part(Fmt::capped((*a)["title"].str())))},
            {QStringLiteral("detail"), Bidi::rtl(detail.join(QStringLiteral(" · ")))}};
}

QVariantList PriceWatchModel::tiles() const
{
    if (!page_)
        return {};
    const J &p = *page_;
    // Without a percentage the first tile's note and lead are both left empty, so the words about
    // the previous period never stand without a figure.
    const std::optional<QString> change = changeText();
    const qint64 outside = p["outsideAttempts"].integer();
    const qint64 offHours = p["offHours"].integer();
    return {
        tile(QStringLiteral("eye"), QStringLiteral("إجمالي الاطلاعات"), Fmt::count(p["totalViews"].num()), ink,
             change ? QStringLiteral("عن الفترة السابقة") : QString(), change.value_or(QString()),
             p["totalViews"].num() > p["totalViewsPrev"].num() ? late : ok),
        tile(QStringLiteral("user"), QStringLiteral("متوسط الموظف"), Fmt::whole(p["averageViews"].num()), ink,
             QStringLiteral("على ") + Fmt::figure(p["employees"].integer()) + QStringLiteral(" موظفاً لديهم ميزة الأسعار")),
        tile(QStringLiteral("map-pin-off"), QStringLiteral("محاولات من خارج المحل"), Fmt::figure(outside),
             outside > 0 ? late : ink,
             QStringLiteral("كلها رُفضت · ") + Fmt::figure(p["outsideAttemptEmployees"].integer()) + QStringLiteral(" موظفين")),
        tile(QStringLiteral("moon"), QStringLiteral("اطلاع خارج وقت العمل"), Fmt::figure(offHours), offHours >= 1 ? part : ink,
             QStringLiteral("قبل الوردية أو بعدها داخل المحل")),
    };
}

QVariantMap PriceWatchModel::tableRow(const J &r) const
{
    const bool hot = r["status"].str() == QLatin1String("watch");
    const QString status = r["status"].str();
    QStringList subParts;
    // Job title first, then shop. Each is wrapped separately, so a Latin name in one cannot
    // reorder the other.
    for (const char *key : {"jobTitle", "shopName"}) {
        const QString text = Fmt::capped(r[key].str());
        if (!text.isEmpty())
            subParts << Bidi::part(text);
    }
    // The bar and its average mark share this scale. With a highest row of 40, a row of 30 fills
    // 0.75, and an average of 12 puts the mark at 0.3. Clamping keeps both fractions within the
    // bar.
    const double most = maxViews();
    const double average = page_ ? (*page_)["averageViews"].num() : 0.0;
    const qint64 outside = r["outside"].integer();
    const qint64 offHours = r["offHours"].integer();
    // The normal badge is the default, so a status other than "watch" or "outside" shows as
    // normal. Only "watch" also makes the row hot.
    QString badge = QStringLiteral("present");
    QString badgeText = QStringLiteral("طبيعي");
    if (status == QLatin1String("watch")) {
        badge = QStringLiteral("late");
        badgeText = QStringLiteral("يستحق المتابعة");
    } else if (status == QLatin1String("outside")) {
        badge = QStringLiteral("low");
        badgeText = QStringLiteral("محاولات من الخارج");
    }
    return {{QStringLiteral("key"), r.id()},
            {QStringLiteral("employeeId"), r["employeeId"].str()},
            {QStringLiteral("hot"), hot},
            {QStringLiteral("initials"), Fmt::initials(r["fullName"].str())},
            {QStringLiteral("name"), Fmt::capped(r["fullName"].str())},
            {QStringLiteral("sub"), Bidi::rtl(subParts.join(QStringLiteral(" · ")))},
            {QStringLiteral("views"), Fmt::figure(r["views"].integer())},
            {QStringLiteral("fill"), std::clamp(r["views"].num() / most, 0.0, 1.0)},
            {QStringLiteral("mark"), std::clamp(average / most, 0.0, 1.0)},
            {QStringLiteral("sales"), Fmt::figure(r["sales"].integer())},
            {QStringLiteral("perSale"), Bidi::rtl(Bidi::ltr(Fmt::oneOpt(r["perSale"].num())) + QStringLiteral(" /بيع"))},
            {QStringLiteral("outside"), Fmt::figure(outside)},
            {QStringLiteral("outsideColor"), outside >= 1 ? late : muted},
            {QStringLiteral("offHours"), Fmt::figure(offHours)},
            {QStringLiteral("offHoursColor"), offHours >= 1 ? part : muted},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("badgeText"), badgeText}};
}

QVariantList PriceWatchModel::tableRows() const
{
    QVariantList out;
    for (const J &r : rows())
        out.append(tableRow(r));
    return out;
}

QVariantList PriceWatchModel::hourLines() const
{
    if (!page_)
        return {};
    const J::Array lines = (*page_)["hours"].arr();
    // One peak is taken over all employees and hours, so that equal colours mean equal counts
    // across the grid. It starts at 1 to keep the division below valid when the counts are all
    // zero.
    double peak = 1;
    for (const J &h : lines) {
        for (const J &c : h["counts"].arr())
            peak = std::max(peak, c.num());
    }
    QVariantList out;
    for (const J &h : lines) {
        QVariantList cells;
        // With a peak of 8, a count of 4 is coloured for the share 0.5.
        for (const J &c : h["counts"].arr())
            cells.append(PriceWatchView::heat(c.num() / peak));
        out.append(QVariantMap{{QStringLiteral("name"), firstWord(Fmt::capped(h["fullName"].str()))}, {QStringLiteral("cells"), cells}});
    }
    return out;
}

QVariantList PriceWatchModel::heatLegend() const
{
    QVariantList out;
    // Fixed samples passed through the same heat() as the grid, so legend and cells cannot drift
    // apart. They do not depend on the page, which is why the property can be constant.
    for (double share : {0.1, 0.35, 0.6, 0.85, 1.0})
        out.append(PriceWatchView::heat(share));
    return out;
}

QString PriceWatchModel::ratioText() const
{
    const double ratio = page_ ? (*page_)["alertRatio"].num() : 0.0;
    // Arabic has a dual form for exactly two, so the number is left out there; other ratios are
    // written as a figure before the plural, such as 2.5.
    if (ratio == 2)
        return QStringLiteral("ضعفين");
    return Bidi::rtl(Bidi::ltr(Fmt::oneOpt(ratio)) + QStringLiteral(" أضعاف"));
}
