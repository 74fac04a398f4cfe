/*
 * Keeps an editable copy of the weekly count schedule until it is saved or dropped. The
 * constructor reads the record once, the setters then change only the form's own members, and a
 * shared changed signal makes the screen read them again. Ask validation() before body(), which
 * builds the JSON to send and does no checking itself. The branch list arrives separately through
 * setWarehouses(), so the chips are empty until then.
 */
#include "CountScheduleForm.h"

#include "CountState.h"

CountScheduleForm::CountScheduleForm(const J &schedule)
    : enabled_(schedule["enabled"].boolean()),
      day_(int(schedule["day"].integer())),
      start_(schedule["start"].str()),
      deadline_(schedule["deadline"].str()),
      allBranches_(schedule["warehouseIds"].arr().isEmpty())
{
    for (const QString &id : schedule["warehouseIds"].strings())
        branches_.insert(id);
}

// Built on the first call and shared afterwards, so the returned reference stays valid.
const QStringList &CountScheduleForm::hours()
{
    static const QStringList list = [] {
        QStringList out;
        // Seventeen hours with two entries each give 34 in all; 6 is padded to "06", which yields
        // "06:00" and "06:30".
        for (int h = 6; h <= 22; ++h) {
            const QString hh = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
            out.append(hh + QStringLiteral(":00"));
            out.append(hh + QStringLiteral(":30"));
        }
        return out;
    }();
    return list;
}

void CountScheduleForm::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    Q_EMIT changed();
}

void CountScheduleForm::setDay(int day)
{
    if (day == day_)
        return;
    day_ = day;
    Q_EMIT changed();
}

void CountScheduleForm::setStart(const QString &hour)
{
    if (hour == start_)
        return;
    start_ = hour;
    Q_EMIT changed();
}

void CountScheduleForm::setDeadline(const QString &hour)
{
    if (hour == deadline_)
        return;
    deadline_ = hour;
    Q_EMIT changed();
}

// Leaves branches_ as it is, so switching "all" on and off again brings back the earlier choice;
// body() ignores it meanwhile.
void CountScheduleForm::setAllBranches(bool all)
{
    if (all == allBranches_)
        return;
    allBranches_ = all;
    Q_EMIT changed();
}

void CountScheduleForm::toggleBranch(const QString &id)
{
    // remove() returns true when the id was in the set, so a chosen branch is taken out and any
    // other is added.
    if (!branches_.remove(id))
        branches_.insert(id);
    Q_EMIT changed();
}

void CountScheduleForm::setWarehouses(J::Array list)
{
    warehouses_ = std::move(list);
    Q_EMIT changed();
}

QVariantList CountScheduleForm::branchChips() const
{
    QVariantList out;
    for (const J &w : warehouses_)
        out.append(QVariantMap{{QStringLiteral("key"), w.id()},
                               {QStringLiteral("label"), w["name"].str()},
                               {QStringLiteral("on"), branches_.contains(w.id())}});
    return out;
}

void CountScheduleForm::setBusy(bool on)
{
    if (on == busy_)
        return;
    busy_ = on;
    Q_EMIT changed();
}

void CountScheduleForm::setError(std::optional<QString> message)
{
    if (message == error_)
        return;
    error_ = std::move(message);
    Q_EMIT changed();
}

QVariantList CountScheduleForm::dayOptions()
{
    QVariantList out;
    // The inner QVariant keeps each pair as one element; appending a bare QVariantList would join
    // its two values to the outer list.
    for (int i = 0; i < CountState::days().size(); ++i)
        out.append(QVariant(QVariantList{i, CountState::days().at(i)}));
    return out;
}

QVariantList CountScheduleForm::hourOptions()
{
    QVariantList out;
    for (const QString &h : hours())
        out.append(QVariant(QVariantList{h, h}));
    return out;
}

// An empty "warehouseIds" stands for every branch: "فروع محددة" with none chosen would send
// exactly that, so it is refused instead.
std::optional<QString> CountScheduleForm::validation() const
{
    if (!allBranches_ && branches_.isEmpty())
        return QStringLiteral("اختر فرعاً واحداً على الأقل، أو «كل الفروع».");
    return std::nullopt;
}

J CountScheduleForm::body() const
{
    J::Array ids;
    if (!allBranches_) {
        QStringList list(branches_.begin(), branches_.end());
        // A QSet has no fixed order, so sorting makes the same choice give the same list each
        // time.
        list.sort();
        for (const QString &id : list)
            ids.append(J(id));
    }
    return J(J::Object{{QStringLiteral("enabled"), J(enabled_)},
                       {QStringLiteral("day"), J(qint64(day_))},
                       {QStringLiteral("start"), J(start_)},
                       {QStringLiteral("deadline"), J(deadline_)},
                       {QStringLiteral("warehouseIds"), J(ids)}});
}
