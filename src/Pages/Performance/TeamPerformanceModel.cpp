/*
 * Holds the latest figures handed to take() and derives the tiles, the ranking and the attention
 * list from them each time they are read. Nothing derived is stored, so the changed signal is all
 * a view needs to read fresh values. Before the first figures the lists are empty and the row
 * count reads "(0)". Clicks come back as an employee's id or an index in the attention list, and
 * end in a page opened through the shell or in a price-watch case.
 */
#include "TeamPerformanceModel.h"

#include "API.h"
#include "Bidi.h"
#include "Figures.h"
#include "Fmt.h"
#include "EmployeePerformanceModel.h"
#include "PerfScreen.h"
#include "ShellModel.h"

#include <algorithm>

TeamPerformanceModel::TeamPerformanceModel(ShellModel *shell)
    : ShopPeriodModel(shell, QStringLiteral("api/performance/team"))
{
}

TeamPerformanceModel::~TeamPerformanceModel() = default;

QUrl TeamPerformanceModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Performance/TeamPerformanceView.qml"));
}

// The figures are stored before the signal goes out, because the views read the properties again
// in answer to it.
void TeamPerformanceModel::take(const J &figures)
{
    data_ = figures;
    Q_EMIT changed();
}

J::Array TeamPerformanceModel::rows() const
{
    if (!data_)
        return {};
    J::Array list = (*data_)["rows"].arr();
    // Sorts a local list, so the stored figures keep the server's order. The sort must be stable:
    // of scores 85, 90, 85 the 90 comes first and the two 85s stay as they were, so ties do not
    // swap places between reads.
    std::stable_sort(list.begin(), list.end(), [](const J &a, const J &b) { return a["score"].num() > b["score"].num(); });
    return list;
}

// Without a client or a signed-in user the answer is false, so the attention items then lead to
// the employee's page.
bool TeamPerformanceModel::watchesPrices() const
{
    auto client = api();
    return client && client->user && (*client->user)["permissions"].strings().contains(QStringLiteral("watch.prices"));
}

void TeamPerformanceModel::openEmployee(const QString &employeeId)
{
    if (!shell_)
        return;
    // The employee's page shown already (a double click's second click): no second page.
    if (const auto *shown = dynamic_cast<const EmployeePerformanceModel *>(shell_->page().get()); shown && shown->employeeId() == employeeId)
        return;
    // The ranked rows go along as the new page's team, for its employee drop-down.
    shell_->open<EmployeePerformanceModel>(employeeId, period(), rows());
}

void TeamPerformanceModel::openWatch(const QString &employeeId)
{
    openCase(employeeId);
}

void TeamPerformanceModel::openAttention(int index)
{
    // The list is built again at the click, in the same order as drawn, and the index is checked
    // because it comes from the view.
    const QVariantList items = attention();
    if (index < 0 || index >= items.size())
        return;
    const QVariantMap item = items.at(index).toMap();
    const QString id = item.value(QStringLiteral("employeeId")).toString();
    if (item.value(QStringLiteral("watch")).toBool())
        openWatch(id);
    else
        openEmployee(id);
}

QVariantList TeamPerformanceModel::tiles() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    const auto tile = [](const char *icon, const QString &label, const QString &value, const QString &note) {
        return QVariant(QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                                    {QStringLiteral("label"), label},
                                    {QStringLiteral("value"), value},
                                    {QStringLiteral("note"), note}});
    };
    const qint64 done = d["countsDone"].integer();
    // With no count done there is no accuracy to show, so that tile gets a dash, while the tile
    // before it still reads, say, "0/12".
    return {
        tile("fingerprint", QStringLiteral("نسبة الحضور"), PerfScreen::percent(d["attendanceRate"].integer()),
             QStringLiteral("من أيام العمل في الفترة")),
        tile("list-checks", QStringLiteral("المهام في وقتها"), PerfScreen::percent(d["tasksOnTimeRate"].integer()),
             QStringLiteral("من المهام المطلوبة")),
        tile("clipboard-list", QStringLiteral("الجرد المنجز"),
             Bidi::ltr(Fmt::figure(done) + u'/' + Fmt::figure(d["countsTotal"].integer())),
             QStringLiteral("مهام الجرد في الفترة")),
        tile("target", QStringLiteral("دقة الجرد"), done == 0 ? QStringLiteral("—") : PerfScreen::percent(d["countAccuracy"].integer()),
             QStringLiteral("مطابقة العدّ للنتيجة المعتمدة")),
    };
}

QString TeamPerformanceModel::rowCount() const
{
    return u'(' + QString::number(rows().size()) + u')';
}

QVariantList TeamPerformanceModel::rankRows() const
{
    QVariantList out;
    int place = 0;
    // Places start at 1 and follow the sorted order, so two equal scores still get different
    // places, such as 2 and 3.
    for (const J &row : rows())
        out.append(PerfScreen::rankRow(++place, row));
    return out;
}

QVariantList TeamPerformanceModel::attention() const
{
    if (!data_)
        return {};
    QVariantList out;
    // Asked once for the whole list, as the permission belongs to the user and not to an item.
    const bool watch = watchesPrices();
    for (const J &item : (*data_)["attention"].arr())
        out.append(PerfScreen::attentionItem(item, watch));
    return out;
}
