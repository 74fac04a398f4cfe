/*
 * Runs the transfers page: it lists transfers, opens one, receives it whole or by scanned serials,
 * cancels it, and creates a new one from the units of a warehouse. The records are the source, and
 * showList(), setDetail() and showAvailable() copy them into row models, so one of these must
 * follow a change of records or marks. List, detail and unit loads have separate token sources, so
 * a reply is dropped only for a newer one of its own kind. A successful write resets its flag,
 * sets the toast and loads the list again; receipt and creation then open the transfer concerned.
 */
#include "TransfersModel.h"

#include "Bidi.h"
#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Body.h"
#include "Cancel.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "StockRecords.h"

#include <algorithm>

namespace {

// Serves both as the filter's value and as the status that canReceive() looks for.
const QString Sent = QStringLiteral("Sent");

QString text(const J &record, const char *key)
{
    return record[key].str();
}

QString number(const J &record, const char *key)
{
    return QString::number(record[key].integer());
}

} // namespace

TransfersModel::TransfersModel(ShellModel *shell) : shell_(shell)
{
    // The empty note waits for the loads to end.
    connect(this, &PageModel::isBusyChanged, this, &TransfersModel::changed);
}

QUrl TransfersModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Transfers/TransfersView.qml"));
}

// Gives the client, or ends the calling task with Cancelled when the shell, the app or the client
// is gone. Callers keep the shared pointer in a local, so the client lives on while they wait for
// a reply.
std::shared_ptr<API> TransfersModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

// --- first loads, list, detail ---

void TransfersModel::start()
{
    // The first loads need a shared owner to keep the model alive; without one nothing is started.
    if (auto self = std::static_pointer_cast<TransfersModel>(weak_from_this().lock()))
        startTask(std::move(self));
}

// The warehouses, then the list: two busy runs one after the other, whatever the first gives.
QCoro::Task<> TransfersModel::startTask(std::shared_ptr<TransfersModel> self)
{
    // self is held by this coroutine's frame, so the model outlives both runs even if the page is
    // closed meanwhile. The lambdas are not coroutines themselves: they just start a member
    // coroutine, which does not use their captures later.
    auto warehouses = self->runAsync([self] { return self->loadWarehouses(); });
    co_await warehouses;
    auto list = self->runAsync([self] { return self->fetch(); });
    co_await list;
}

QCoro::Task<> TransfersModel::loadWarehouses()
{
    auto client = api();
    auto getting = client->get(Stock::warehousesPath());
    const J reply = co_await getting;
    // The records are kept whole: the options need the shop name and the unit count, sendTask()
    // the warehouse's own name.
    warehouses_ = reply["warehouses"].arr();
    Q_EMIT changed();
}

QVariantList TransfersModel::filterItems()
{
    // Pairs of value and label. The first two values are sent as the status; "All" is known to the
    // page alone, and fetch() turns it into an empty status.
    return {QVariant(QVariantList{Sent, QStringLiteral("في الطريق")}),
            QVariant(QVariantList{QStringLiteral("Received"), QStringLiteral("المستلمة")}),
            QVariant(QVariantList{QStringLiteral("All"), QStringLiteral("الكل")})};
}

void TransfersModel::setFilter(const QString &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    Q_EMIT changed();
    // sendTask() sets quiet_ around its call, because it loads the list itself right after.
    if (!quiet_)
        load();
}

void TransfersModel::load()
{
    run([this] { return fetch(); });
}

QCoro::Task<> TransfersModel::fetch()
{
    const QString status = filter_ == QLatin1String("All") ? QString() : filter_;
    const qint64 token = listLatest_->next();
    auto client = api();
    auto getting = listLatest_->newest(token, client->get(QStringLiteral("api/stock/transfers?status=") + API::q(status)));
    const std::optional<J> reply = co_await getting;
    // A newer list load has taken over; it will show its own rows and open the first one if
    // needed.
    if (!reply)
        co_return;
    items_ = reply->arr();
    // The new records are shown before any row is opened, so the list does not wait for the
    // detail.
    showList();
    Q_EMIT changed();
    // The first row opens only on an empty panel: never over an open transfer, and never
    // under a creation the user has started meanwhile.
    if (!detail_ && !creating_ && !items_.isEmpty()) {
        // open() takes its transfer by value, so items_ may be replaced while the detail is on its
        // way.
        auto opening = open(items_.first());
        co_await opening;
    }
}

void TransfersModel::select(const J &transfer)
{
    run([this, transfer] { return open(transfer); });
}

void TransfersModel::selectRow(int index)
{
    // An index outside the current list, such as -1 or one from a longer list, selects nothing.
    if (index >= 0 && index < items_.size())
        select(items_.at(index));
}

QCoro::Task<> TransfersModel::open(J transfer)
{
    // Opening a transfer leaves the creation form and forgets the scans, since these belong to the
    // lines of the transfer that was open before.
    creating_ = false;
    scanned_.clear();
    Q_EMIT changed();
    const qint64 token = detailLatest_->next();
    auto client = api();
    auto getting = detailLatest_->newest(token, client->get(QStringLiteral("api/stock/transfers/") + API::seg(transfer.id())));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    setDetail(reply);
}

void TransfersModel::setDetail(std::optional<J> detail)
{
    // No value closes the panel: the lines become empty and no row of the list stays marked.
    detail_ = std::move(detail);
    QList<QVariantMap> lines;
    if (detail_) {
        for (const J &line : (*detail_)["lines"].arr())
            lines.append({{QStringLiteral("itemName"), text(line, "itemName")},
                          {QStringLiteral("serial"), text(line, "serial")},
                          {QStringLiteral("status"), text(line, "status")}});
    }
    lineRows_->setRows(std::move(lines));
    // The mark of the open row is derived from detail_, so the list rows are made again with each
    // change of it.
    showList();
    Q_EMIT changed();
}

void TransfersModel::showList()
{
    // Kept as an optional so that, with nothing open, a record without an id is not marked by
    // matching an empty text.
    const std::optional<QString> open = detail_ ? std::optional<QString>(detail_->id()) : std::nullopt;
    QList<QVariantMap> rows;
    rows.reserve(items_.size());
    for (const J &t : items_) {
        QVariantMap row = rowOf(t);
        row.insert(QStringLiteral("open"), open && *open == t.id());
        // The record the row shows, so that the keyboard stays on it when the list comes again.
        row.insert(QStringLiteral("id"), t["id"].str());
        rows.append(row);
    }
    listRows_->setRows(std::move(rows));
}

QString TransfersModel::timeText(const J &createdAt)
{
    const QString raw = createdAt.str();
    if (raw.isEmpty())
        return QStringLiteral("—");
    // A time that cannot be read shows the same dash as an absent one, never a wrong date.
    const auto when = Fmt::isoDate(raw);
    return when ? Fmt::out(*when, QStringLiteral("dd/MM HH:mm")) : QStringLiteral("—");
}

QVariantMap TransfersModel::rowOf(const J &t)
{
    // The title is read from right to left, so the left arrow points from the source to the
    // destination.
    return {{QStringLiteral("title"), text(t, "from") + QStringLiteral("  ←  ") + text(t, "to")},
            {QStringLiteral("status"), text(t, "status")},
            {QStringLiteral("summary"), text(t, "summary")},
            {QStringLiteral("meta"), text(t, "no") + QStringLiteral("  ·  ") + number(t, "units")
                                         + QStringLiteral(" قطعة  ·  ") + timeText(t["createdAt"])},
            // As shown: the number, the count and the time each isolated in a right-to-left line.
            {QStringLiteral("metaShown"), Bidi::line({Bidi::ltr(text(t, "no")), Bidi::ltr(number(t, "units")) + QStringLiteral(" قطعة"),
                                                      Bidi::ltr(timeText(t["createdAt"]))},
                                                     QStringLiteral("  ·  "))}};
}

QString TransfersModel::detailTitle() const
{
    return detail_ ? text(*detail_, "from") + QStringLiteral("  ←  ") + text(*detail_, "to") : QString();
}

QString TransfersModel::detailSub() const
{
    if (!detail_)
        return {};
    // The number is forced left to right, while the sender's name goes through Bidi::part, as it
    // may be written in either direction.
    return Bidi::line({Bidi::ltr(text(*detail_, "no")), QStringLiteral("أرسله ") + Bidi::part(text(*detail_, "createdBy")),
                       text(*detail_, "note")},
                      QStringLiteral("  ·  "));
}

QString TransfersModel::detailStatus() const
{
    return detail_ ? text(*detail_, "status") : QString();
}

// --- receipt by scanning ---

void TransfersModel::setScan(const QString &text)
{
    if (text == scan_)
        return;
    scan_ = text;
    Q_EMIT changed();
}

QString TransfersModel::notInTransfer(const QString &serial)
{
    return QStringLiteral("الرقم ") + serial + QStringLiteral(" ليس ضمن هذا التحويل.");
}

// A scan names a line of the open transfer, whatever the letter case; the line's own serial is
// kept, once, so a repeat in another case neither counts twice nor posts the unit twice.
void TransfersModel::addScan()
{
    // Blanks around the typed or scanned text do not count. With no transfer open, the text stays
    // in the field and nothing is reported.
    const QString typed = scan_.trimmed();
    if (typed.isEmpty() || !detail_)
        return;
    for (const J &line : (*detail_)["lines"].arr()) {
        const QString serial = text(line, "serial");
        // With a line "AB12", typing "ab12" stores "AB12"; a later "Ab12" finds the same line and
        // adds nothing.
        if (serial.compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (!scanned_.contains(serial))
            scanned_.append(serial);
        // A match clears the error of an earlier scan and empties the field for the next one, also
        // when the serial was scanned before.
        setError(std::nullopt);
        scan_.clear();
        Q_EMIT changed();
        return;
    }
    // The field keeps the unknown serial, so that it can be corrected.
    setError(notInTransfer(typed));
}

QString TransfersModel::scanText() const
{
    if (scanned_.isEmpty())
        return Bidi::rtl(QStringLiteral("امسح الرقم التسلسلي أو اكتبه ثم Enter، أو استلم الكل"));
    // Scans are counted against what is still on the road: with 10 units, 4 of them received and 2
    // scanned, the text says 2 of 6.
    const qint64 left = detail_ ? (*detail_)["units"].integer() - (*detail_)["receivedUnits"].integer() : 0;
    return Bidi::rtl(QStringLiteral("مُسح ") + Bidi::ltr(QString::number(scanned_.size())) + QStringLiteral(" من ")
                     + Bidi::ltr(QString::number(left)));
}

bool TransfersModel::canReceive() const
{
    return detail_ && text(*detail_, "status") == Sent;
}

bool TransfersModel::canCancel() const
{
    // Once a single unit is in, the transfer can no longer be cancelled: 5 units with 1 received
    // can be received further while the status is Sent, but not called back.
    return canReceive() && (*detail_)["receivedUnits"].integer() == 0;
}

void TransfersModel::receive()
{
    // A second press while a receipt runs is ignored, so the same serials are not posted twice at
    // once.
    if (!detail_ || receiving_)
        return;
    // The transfer and the scans are copied at the press: scanning more or opening another
    // transfer meanwhile does not change what is posted. No scans at all means the whole transfer.
    run([this, transfer = *detail_, serials = scanned_] { return receiveTask(transfer, serials); });
}

QCoro::Task<> TransfersModel::receiveTask(J transfer, QStringList serials)
{
    receiving_ = true;
    Q_EMIT changed();
    J r;
    try {
        auto client = api();
        const QString path = QStringLiteral("api/stock/transfers/") + API::seg(transfer.id());
        // A receipt refused as already made, or whose reply was lost, is read back: done when
        // the pieces asked for (all those on the road, or the scanned ones) are in.
        const qint64 before = transfer["receivedUnits"].integer();
        // With 10 units and 4 received before, two scans want 6 received and a receipt of
        // everything wants 10. The count before must come from the copy taken at the press, not
        // from a later reading.
        const qint64 wanted = serials.isEmpty() ? transfer["units"].integer() : before + serials.size();
        // Filled through a reference by the check below; it lives in this coroutine's frame, which
        // waits until the change has ended.
        J stored;
        auto receiving = Write::change(
            [client, path, serials]() {
                return client->post(path + QStringLiteral("/receive"), Body{{QStringLiteral("serials"), Body(serials)}});
            },
            [client, path, wanted, &stored]() -> QCoro::Task<bool> {
                auto fetching = client->get(path);
                stored = co_await fetching;
                // The status alone would miss a partial receipt, which is told by the count.
                co_return stored["status"].str() == QLatin1String("Received") || stored["receivedUnits"].integer() >= wanted;
            },
            Write::Noun{QStringLiteral("الاستلام"), false});
        const std::optional<J> answer = co_await receiving;
        // When the receipt was confirmed by reading back and not by an answer of its own, the
        // transfer read there is used for the texts and for opening.
        r = answer.value_or(stored);
    } catch (...) {
        // Without this reset a failed receipt would block each later one at the guard in
        // receive(). The exception goes on to the run that started the task.
        receiving_ = false;
        Q_EMIT changed();
        throw;
    }
    // Reset before the loads below, so that a failure in them cannot leave the flag set.
    receiving_ = false;
    // The status decides the wording: a full receipt names the transfer and its units, a partial
    // one says for instance 6 of 10 and that the rest is on the road.
    if (text(r, "status") == QLatin1String("Received"))
        toast_ = Bidi::rtl(QStringLiteral("استُلم التحويل ") + Bidi::ltr(text(r, "no")) + QStringLiteral(" كاملاً (")
                           + Bidi::ltr(number(r, "units")) + QStringLiteral(" قطعة)."));
    else
        toast_ = Bidi::rtl(QStringLiteral("استُلمت ") + Bidi::ltr(number(r, "receivedUnits")) + QStringLiteral(" من ")
                           + Bidi::ltr(number(r, "units")) + QStringLiteral(" قطعة. الباقي ما زال في الطريق."));
    scanned_.clear();
    // With the panel empty, fetch() may open the first row of the list. open(r) therefore comes
    // last, so that the received transfer ends up in the panel, even when the filter no longer
    // lists it.
    setDetail(std::nullopt);
    auto listing = fetch();
    co_await listing;
    auto opening = open(r);
    co_await opening;
}

void TransfersModel::cancelTransfer()
{
    // One cancellation at a time; the transfer is copied, so the task keeps to the one that was
    // open at the press.
    if (!detail_ || cancelling_)
        return;
    run([this, transfer = *detail_] { return cancelTask(transfer); });
}

QCoro::Task<> TransfersModel::cancelTask(J transfer)
{
    cancelling_ = true;
    Q_EMIT changed();
    try {
        auto client = api();
        const QString path = QStringLiteral("api/stock/transfers/") + API::seg(transfer.id());
        auto cancelling = Write::toStatus(client, path, QStringLiteral("/cancel"), QStringLiteral("Cancelled"),
                                          Write::Noun{QStringLiteral("الإلغاء"), false});
        co_await cancelling;
    } catch (...) {
        cancelling_ = false;
        Q_EMIT changed();
        throw;
    }
    cancelling_ = false;
    // The text uses the copy taken before the cancellation, since only its number and source are
    // needed.
    toast_ = Bidi::rtl(QStringLiteral("أُلغي التحويل ") + Bidi::ltr(text(transfer, "no")) + QStringLiteral(" وعادت القطع إلى ")
                       + Bidi::part(text(transfer, "from")) + QStringLiteral("."));
    // The cancelled transfer is not opened again: the empty panel lets fetch() open the first row
    // of the new list, if there is one.
    setDetail(std::nullopt);
    auto listing = fetch();
    co_await listing;
}

// --- creation ---

void TransfersModel::setCreating(bool on)
{
    if (on == creating_)
        return;
    // Switches only the form's visibility; startCreate() is what closes the open transfer and
    // prepares the choices.
    creating_ = on;
    Q_EMIT changed();
}

void TransfersModel::startCreate()
{
    // While this is set, fetch() does not fill the panel emptied on the next line.
    creating_ = true;
    setDetail(std::nullopt);
    // A source kept from an earlier creation needs a direct load, because setFrom() returns early
    // for the same id and the units could be out of date.
    if (from_)
        loadUnits();
    else
        setFrom(warehouses_.isEmpty() ? std::nullopt : std::optional<QString>(warehouses_.first().id()));
    // The second warehouse is proposed as the destination, as the first is the default source.
    // With fewer than two, to_ stays empty and sendTask() asks for the choice.
    if (!to_ && warehouses_.size() >= 2)
        to_ = warehouses_.at(1).id();
    Q_EMIT changed();
}

void TransfersModel::setFrom(std::optional<QString> id)
{
    if (id == from_)
        return;
    from_ = std::move(id);
    Q_EMIT changed();
    // Comes after the assignment, since loadUnits() reads from_; without a source it loads
    // nothing. The destination has no such step, because the units offered do not depend on it.
    loadUnits();
}

void TransfersModel::setTo(std::optional<QString> id)
{
    if (id == to_)
        return;
    to_ = std::move(id);
    Q_EMIT changed();
}

void TransfersModel::setUnitQuery(const QString &text)
{
    if (text == unitQuery_)
        return;
    unitQuery_ = text;
    Q_EMIT changed();
    // loadUnits() reads the text when the delay is over, so the request carries what is typed by
    // then.
    debounce(searchDelayMs, [this] { loadUnits(); });
}

void TransfersModel::setNote(const QString &text)
{
    if (text == note_)
        return;
    note_ = text;
    Q_EMIT changed();
}

QVariantList TransfersModel::fromOptions() const
{
    QVariantList options;
    for (const J &w : warehouses_) {
        const Stock::Warehouse record = Stock::Warehouse::read(w);
        // The source's label adds how many units the warehouse holds, for example 14; toOptions()
        // leaves the count out.
        options.append(QVariant(QVariantList{record.id, record.shopName + QStringLiteral("  ·  ") + QString::number(record.units)
                                                            + QStringLiteral(" قطعة")}));
    }
    return options;
}

QVariantList TransfersModel::toOptions() const
{
    QVariantList options;
    for (const J &w : warehouses_) {
        const Stock::Warehouse record = Stock::Warehouse::read(w);
        options.append(QVariant(QVariantList{record.id, record.shopName}));
    }
    return options;
}

// Unit loads run beside the page's busy work: no busy flag, the error cleared by nothing.
void TransfersModel::loadUnits()
{
    if (!from_)
        return;
    // Nobody waits for the unit task, so it gets a shared pointer of its own that keeps the model
    // alive until the reply.
    auto self = std::static_pointer_cast<TransfersModel>(weak_from_this().lock());
    if (!self)
        return;
    const qint64 token = latest->next();
    // Only units in stock are offered: those reserved or already on the road are not asked for.
    const QString path = QStringLiteral("api/stock/units?warehouseId=") + API::q(*from_)
                         + QStringLiteral("&status=InStock&serial=") + API::q(unitQuery_);
    unitsTask(std::move(self), path, token);
}

QCoro::Task<> TransfersModel::unitsTask(std::shared_ptr<TransfersModel> self, QString path, qint64 token)
{
    // No caller awaits this task, so every exception has to be dealt with inside it.
    try {
        auto client = self->api();
        auto getting = self->latest->newest(token, client->get(path));
        const std::optional<J> reply = co_await getting;
        if (!reply)
            co_return;
        self->available_ = sortedByName(reply->arr());
        QSet<QString> listed;
        for (const J &unit : self->available_)
            listed.insert(unit.id());
        // Picks that the new list does not show are dropped: with a and b picked and a list of b
        // and c, only b stays picked. A search that narrows the list has the same effect.
        self->picked_.intersect(listed);
        self->showAvailable();
        Q_EMIT self->changed();
    } catch (const APIError &e) {
        // Only an API error has a message for the user.
        self->setError(e.message);
    } catch (...) {
        // Anything else (the client gone, a cancel) ends the load quietly.
    }
}

J::Array TransfersModel::sortedByName(J::Array units)
{
    QList<std::pair<QList<uint>, J>> keyed;
    keyed.reserve(units.size());
    // The key is made once for each unit. Normalizing makes a letter with a separate mark equal to
    // its composed form, and UCS-4 compares whole code points instead of UTF-16 halves: "a", "B",
    // "A" become "A", "B", "a".
    for (const J &unit : units)
        keyed.append({unit["itemName"].str().normalized(QString::NormalizationForm_C).toUcs4(), unit});
    // The sort is stable, so units of the same name keep the server's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    J::Array out;
    out.reserve(keyed.size());
    for (const auto &k : keyed)
        out.append(k.second);
    return out;
}

void TransfersModel::showAvailable()
{
    QList<QVariantMap> rows;
    rows.reserve(available_.size());
    for (const J &unit : available_) {
        const QString id = unit.id();
        // The mark is computed from picked_ for each row, so this must run again after a change of
        // the picks or of the list.
        rows.append({{QStringLiteral("id"), id},
                     {QStringLiteral("itemName"), text(unit, "itemName")},
                     {QStringLiteral("serial"), text(unit, "serial")},
                     {QStringLiteral("picked"), picked_.contains(id)}});
    }
    availableRows_->setRows(std::move(rows));
}

void TransfersModel::toggle(const QString &id)
{
    // remove() returns false when the id was not picked, and only then is it added.
    if (!picked_.remove(id))
        picked_.insert(id);
    showAvailable();
    Q_EMIT changed();
}

int TransfersModel::pickedCount() const
{
    // Counts over the listed units, the same way sendTask() collects the ids, so the number shown
    // is the number sent.
    int n = 0;
    for (const J &unit : available_)
        n += picked_.contains(unit.id()) ? 1 : 0;
    return n;
}

QString TransfersModel::pickedText() const
{
    return Bidi::rtl(Bidi::ltr(QString::number(pickedCount())) + QStringLiteral(" قطعة مختارة"));
}

void TransfersModel::send()
{
    if (sending_)
        return;
    run([this] { return sendTask(); });
}

QCoro::Task<> TransfersModel::sendTask()
{
    // Tested before the flag is set, so this early end has nothing to reset.
    if (!from_ || !to_) {
        setError(QStringLiteral("اختر المخزنين."));
        co_return;
    }
    // The ids follow the order of the list, not that of the set, so the same picks give the same
    // body whatever order they were made in.
    QStringList ids;
    for (const J &unit : available_) {
        if (picked_.contains(unit.id()))
            ids.append(unit.id());
    }
    sending_ = true;
    Q_EMIT changed();
    // A corrected retry is told by the transfer: its units by their count, and where that does
    // not tell, by the serials its detail lists; its warehouses by name.
    WriteOnce::Lookup lookup;
    {
        // The page sends unit ids but a transfer's detail lists serials; this map translates
        // between the two.
        QHash<QString, QString> serials;
        for (const J &unit : available_)
            serials.insert(unit.id(), unit["serial"].str());
        // Units of the first attempt may be gone from the list by now. Their serials come from the
        // map saved at an earlier attempt, which is why shownSerials_ is replaced only after this
        // loop.
        for (const J &unit : create_.firstSent()["unitIds"].arr())
            if (!serials.contains(unit.str()))
                serials.insert(unit.str(), shownSerials_.value(unit.str()));
        shownSerials_ = serials;
        QHash<QString, QString> names;
        // Transfers name their ends by the warehouse's own name, so the shop name shown in the
        // options would not match.
        for (const J &w : warehouses_)
            names.insert(w.id(), w["name"].str());
        const auto named = [names](const J &id) { return names.value(id.str()); };
        Write::Shown units{QStringLiteral("unitIds")};
        units.read = [](const J &record) -> std::optional<J> {
            // A record without lines cannot tell its units. No value says so, where an empty array
            // would claim a transfer of nothing.
            if (!record.has(QStringLiteral("lines")))
                return std::nullopt;
            J::Array out;
            for (const J &line : record["lines"].arr())
                out.append(line["serial"]);
            return J(out);
        };
        // Turns the ids sent into serials, in the same form as read() gives them; an id missing
        // from the map becomes an empty text.
        units.shape = [serials](const J &ids) {
            J::Array out;
            for (const J &id : ids.arr())
                out.append(J(serials.value(id.str())));
            return J(out);
        };
        units.exact = false;
        lookup.shown = {Write::Shown::count(QStringLiteral("unitIds"), QStringLiteral("units")), units,
                        Write::Shown::echo(QStringLiteral("note")),
                        Write::Shown::label(QStringLiteral("fromWarehouseId"), QStringLiteral("from"), named),
                        Write::Shown::label(QStringLiteral("toWarehouseId"), QStringLiteral("to"), named)};
        // Without an id there is no detail to ask for, and the path stays empty.
        lookup.path = [](const J &reply) {
            return reply.id().isEmpty() ? QString() : QStringLiteral("api/stock/transfers/") + API::seg(reply.id());
        };
        // The detail is used when its id is that of the reply or when it carries none; one with
        // another id gives an empty record.
        lookup.pick = [](const J &detail, const J &reply) {
            return detail["id"].str() == reply["id"].str() || !detail.has(QStringLiteral("id")) ? detail : J();
        };
    }
    J r;
    try {
        auto client = api();
        // create_ outlives the attempt and remembers what was sent first. The last argument
        // accepts only an answer with a transfer number, which the toast below shows.
        auto posting = create_.create(client, QStringLiteral("api/stock/transfers"),
                                    Body{{QStringLiteral("fromWarehouseId"), *from_},
                                         {QStringLiteral("toWarehouseId"), *to_},
                                         {QStringLiteral("note"), note_},
                                         {QStringLiteral("unitIds"), Body(ids)}},
                                    lookup, {}, [](const J &t) { return Write::named(t) && !t["no"].str().isEmpty(); });
        r = co_await posting;
    } catch (...) {
        // Only the flag is reset: the warehouses, the note and the picks stay for another try.
        sending_ = false;
        Q_EMIT changed();
        throw;
    }
    // The write is over here, so a failure of the list or detail load below does not block the
    // next sending.
    sending_ = false;
    // The server may hold the transfer as first sent, without the correction: the page says so
    // and opens the transfer it holds.
    toast_ = create_.firstKept()   ? Bidi::rtl(Write::firstSentText(create_.noun(), Bidi::ltr(text(r, "no"))))
             : create_.unsureKept() ? Bidi::rtl(Write::unsureText(create_.noun(), Bidi::ltr(text(r, "no")),
                                                                  QStringLiteral("وهو مفتوح أدناه.")))
                                    : Bidi::rtl(QStringLiteral("أُرسل التحويل ") + Bidi::ltr(text(r, "no")) + QStringLiteral(": ")
                             + Bidi::ltr(number(r, "units")) + QStringLiteral(" قطعة من ") + Bidi::part(text(r, "from"))
                             + QStringLiteral(" إلى ") + Bidi::part(text(r, "to")) + QStringLiteral(". القطع الآن «في الطريق»."));
    // The form closes and its inputs are emptied, but both warehouses stay chosen for the next
    // creation; startCreate() then loads the units of the kept source again.
    creating_ = false;
    note_.clear();
    available_.clear();
    picked_.clear();
    // Called after both the units and the picks are cleared, as the rows are made from the two
    // together.
    showAvailable();
    // The filter goes back to "Sent" without a load of its own: the list loads just below.
    quiet_ = true;
    setFilter(Sent);
    quiet_ = false;
    Q_EMIT changed();
    // The list may open its first row in the empty panel, so the new transfer is opened after it
    // and stays.
    auto listing = fetch();
    co_await listing;
    auto opening = open(r);
    co_await opening;
}
