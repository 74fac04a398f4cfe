/*
 * Keeps the editing state of one purchase invoice and turns it into list rows, Arabic status texts
 * and the body sent to the server. The field setters compare first, store, then mostly go through
 * touch(), which counts the edit, picks the state and reports to the editor through onChange. Line
 * edits work on a copy that setLines() puts in place, and PLinesModel::follow() turns the
 * difference into row signals. from() fills a draft through the same setters under the loading
 * flag, so reading a stored purchase does not count as editing it.
 */
#include "PurchaseDraft.h"

#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "PWords.h"

#include <QLocale>
#include <QTimeZone>

#include <QRegularExpression>
#include <QSet>

#include <charconv>
#include <cmath>

namespace {

// Stands in request() for a supplier or warehouse that is not chosen.
const QString zeroId = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Midnight, the same time of day that setDay() uses, so picking today again compares equal in
// setDate() and is no edit.
QDateTime startOfToday()
{
    return QDateTime(Clock::now().date(), QTime(0, 0));
}

// Text that Fmt::number cannot read counts as 0, so totals can be shown while a cost is half
// typed. missingForSave() is the place that refuses such a cost.
double costOf(const QString &text)
{
    return Fmt::number(text).value_or(0);
}

// Text that is no UUID becomes the null UUID. Lines get their ids from createUuid(), so the line
// actions find no match and change nothing.
QUuid uuid(const QString &text)
{
    return QUuid::fromString(text);
}

} // namespace

// --- lines model ---

int PLinesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(draft_->lines().size());
}

QVariant PLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= draft_->lines().size())
        return {};
    const PLine &l = draft_->lines()[index.row()];
    const qint64 count = l.serials.size();
    switch (role) {
    case LineIdRole: return l.id.toString(QUuid::WithoutBraces);
    case NameRole: return Bidi::rtl(Bidi::part(l.name)); // a Latin name still starts at the right
    case CodeRole: return l.code;
    case TracksSerialRole: return l.tracksSerial;
    case QtyRole: return l.qty;
    case CostRole: return l.cost;
    case SerialsRole: return l.serials;
    case NumberRole: return index.row() + 1;
    case TotalRole: return PurchaseDraft::lineTotal(l);
    // The half-typed serial text is kept beside the lines under the line's id, so typing it alters
    // no line and is not an edit of the invoice.
    case EntryRole: return draft_->serialEntries().value(l.id);
    // With 2 serials for a quantity of 3 the entry field shows and its hint names the third
    // number; with 3 of 3 it goes away.
    case ShowEntryRole: return l.tracksSerial && count < l.qty;
    case EntryHintRole: return QStringLiteral("+ الرقم ") + PWordsRules::ordinal(count + 1);
    case PlainNoteRole: return !l.tracksSerial;
    // The chips and the entry show for a tracked line that has a serial or a quantity.
    case SerialBlockRole: return l.tracksSerial && (count > 0 || l.qty > 0);
    }
    return {};
}

QHash<int, QByteArray> PLinesModel::roleNames() const
{
    return {{LineIdRole, "lineId"}, {NameRole, "name"}, {CodeRole, "code"}, {TracksSerialRole, "tracksSerial"},
            {QtyRole, "qty"}, {CostRole, "cost"}, {SerialsRole, "serials"}, {NumberRole, "number"},
            {TotalRole, "total"}, {EntryRole, "entry"}, {ShowEntryRole, "showEntry"}, {EntryHintRole, "entryHint"},
            {PlainNoteRole, "plainNote"}, {SerialBlockRole, "serialBlock"}};
}

// Finds the smallest row signal that explains the step from one list to the other, matching rows
// by id. It knows three cases: same rows with changed content, rows appended, one row removed. The
// draft already holds the new list when this runs, because data() reads the rows from the draft.
// The append and remove cases do not signal changed content in the rows that stay, so one
// setLines() call should do one kind of change.
void PLinesModel::follow(const QList<PLine> &before, const QList<PLine> &after)
{
    const auto sameIds = [](const QList<PLine> &a, const QList<PLine> &b, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            if (a[i].id != b[i].id)
                return false;
        return true;
    };
    if (before.size() == after.size() && sameIds(before, after, before.size())) {
        for (qsizetype i = 0; i < after.size(); ++i)
            if (!(before[i] == after[i]))
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
        return;
    }
    // The old rows must be an unchanged prefix by id: [A, B] to [A, B, C] inserts row 2 only.
    if (after.size() > before.size() && sameIds(before, after, before.size())) {
        beginInsertRows({}, int(before.size()), int(after.size() - 1));
        endInsertRows();
        return;
    }
    // One row fewer: walk to the first id that differs, then check that the rest matches shifted
    // by one. From [A, B, C] to [A, C] the walk stops at 1 and before[2] equals after[1]. When the
    // last row went, the walk ends at after.size() and there is nothing left to compare.
    if (after.size() + 1 == before.size()) {
        qsizetype gone = 0;
        while (gone < after.size() && before[gone].id == after[gone].id)
            ++gone;
        bool rest = true;
        for (qsizetype i = gone; i < after.size() && rest; ++i)
            rest = before[i + 1].id == after[i].id;
        if (rest) {
            beginRemoveRows({}, int(gone), int(gone));
            endRemoveRows();
            // Row numbers below the removed row moved up.
            if (gone < after.size())
                Q_EMIT dataChanged(index(int(gone)), index(int(after.size() - 1)), {NumberRole});
            return;
        }
    }
    // Reordered rows or several removed at once come here. A reset makes the view build its rows
    // again, so focus and scroll position are not kept.
    beginResetModel();
    endResetModel();
}

// Signals the entry role alone, so the other bindings of the row stay as they are while a serial
// is typed.
void PLinesModel::entryChanged(const QUuid &lineId)
{
    for (qsizetype i = 0; i < draft_->lines().size(); ++i)
        if (draft_->lines()[i].id == lineId)
            Q_EMIT dataChanged(index(int(i)), index(int(i)), {EntryRole});
}

// --- draft ---

PurchaseDraft::PurchaseDraft() : date_(startOfToday()), linesModel_(new PLinesModel(this))
{
    // As a child of the draft the model is deleted with it, so its raw pointer back to the draft
    // does not outlive the draft.
    linesModel_->setParent(this);
}

PurchaseDraft::~PurchaseDraft() = default;

// The end of each setter that counts as an edit. The version number lets a running save see that
// the draft moved on after its body was built. While the state is "saving" it stays so, and save()
// turns it to "dirty" afterwards if the version differs. Otherwise an incomplete draft gets the
// empty state, which makes savedText() say what is missing. onChange comes last, when state and
// version are already up to date.
void PurchaseDraft::touch()
{
    // One `changed` per edit: every binding on the draft's page reads again at each one.
    if (!loading) {
        ++version;
        if (state_ != QLatin1String("saving"))
            state_ = missingForSave() ? QString() : QStringLiteral("dirty");
    }
    Q_EMIT changed();
    if (!loading && onChange)
        onChange(this);
}

// The number comes from the server, so setting it refreshes the screen but counts no edit; going
// through touch() would start another save after each save.
void PurchaseDraft::setNo(std::optional<QString> no)
{
    if (no_ == no)
        return;
    no_ = std::move(no);
    Q_EMIT changed();
}

void PurchaseDraft::setSupplier(std::optional<J> supplier)
{
    if (supplier_ == supplier)
        return;
    supplier_ = std::move(supplier);
    touch();
}

void PurchaseDraft::setSupplierRef(const QString &text)
{
    if (supplierRef_ == text)
        return;
    supplierRef_ = text;
    touch();
}

void PurchaseDraft::setDate(const QDateTime &date)
{
    if (date_ == date)
        return;
    date_ = date;
    touch();
}

// A day that does not exist, such as 31 February, leaves the date as it was.
void PurchaseDraft::setDay(int year, int month, int day)
{
    const QDate d(year, month, day);
    if (d.isValid())
        setDate(QDateTime(d, QTime(0, 0)));
}

QString PurchaseDraft::dateText() const
{
    return Fmt::date(Fmt::out(date_, QStringLiteral("yyyy-MM-dd")));
}

void PurchaseDraft::setWarehouse(const QString &id)
{
    if (warehouse_ == id)
        return;
    warehouse_ = id;
    touch();
}

void PurchaseDraft::setTransport(const QString &text)
{
    if (transport_ == text)
        return;
    transport_ = text;
    touch();
}

void PurchaseDraft::setNote(const QString &text)
{
    if (note_ == text)
        return;
    note_ = text;
    touch();
}

// The single way the lines change. An equal list stops here, so an action without effect starts no
// save. The new list is stored before follow() runs because the model reads it back through
// lines(), and touch() follows once the rows are right.
void PurchaseDraft::setLines(QList<PLine> lines)
{
    if (lines_ == lines)
        return;
    const QList<PLine> before = std::exchange(lines_, std::move(lines));
    linesModel_->follow(before, lines_);
    touch();
}

// Emits changed but adds no version, so the steps of a save do not look like edits made by the
// user.
void PurchaseDraft::setState(const QString &state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT changed();
}

void PurchaseDraft::setSaveError(std::optional<QString> message)
{
    if (saveError_ == message)
        return;
    saveError_ = std::move(message);
    Q_EMIT changed();
}

// Signals only the rows whose text differs or whose entry appeared or vanished. There is no
// touch() here: unfinished serial text is not part of the request body.
void PurchaseDraft::setSerialEntries(QHash<QUuid, QString> entries)
{
    const QHash<QUuid, QString> before = std::exchange(serialEntries_, std::move(entries));
    for (const PLine &l : lines_)
        if (before.value(l.id) != serialEntries_.value(l.id) || before.contains(l.id) != serialEntries_.contains(l.id))
            linesModel_->entryChanged(l.id);
}

// --- derived ---

double PurchaseDraft::goodsTotal() const
{
    return goods().value();
}

// The sum carries its own range check: callers ask ok() before showing value(), and show a dash
// when it fails.
Fmt::MoneySum PurchaseDraft::goods() const
{
    Fmt::MoneySum sum;
    for (const PLine &l : lines_)
        sum.add(costOf(l.cost) * double(l.qty));
    return sum;
}

double PurchaseDraft::transportValue() const
{
    return costOf(transport_);
}

QString PurchaseDraft::piecesText() const
{
    qint64 sum = 0;
    for (const PLine &l : lines_)
        sum += l.qty;
    return PWordsRules::pieces(sum);
}

QString PurchaseDraft::itemsText() const
{
    return PWordsRules::items(lines_.size());
}

namespace {
// No supplier, or a value that is not an object, counts as a balance of 0.
double balanceOf(const std::optional<J> &supplier)
{
    if (!supplier || supplier->kind() != J::Kind::Obj)
        return 0;
    return (*supplier)["balance"].num();
}
} // namespace

// What would be owed after this invoice: goods, transport and the present balance. Goods of 200,
// transport of 10 and a balance of 50 give 260.
QString PurchaseDraft::balanceAfterText() const
{
    const Fmt::MoneySum after = goods().add(transportValue()).add(balanceOf(supplier_));
    return after.ok() ? Fmt::money(after.value()) : QStringLiteral("—");
}

// Empty at or below 0.005, the same threshold as PurchaseInvoiceModel::owed(), so a rounding
// remainder is not shown as a debt. Past that check the supplier is known to be set, which the
// dereference relies on.
QString PurchaseDraft::supplierBalanceText() const
{
    if (balanceOf(supplier_) <= 0.005)
        return {};
    return QStringLiteral("عليك ") + Fmt::money((*supplier_)["balance"]);
}

bool PurchaseDraft::hasMissing() const
{
    for (const PLine &l : lines_)
        if (l.tracksSerial && l.qty - l.serials.size() > 0)
            return true;
    return false;
}

// Names the first line that lacks serials and only counts the others. A first line with 3 of 5
// serials lacks 2; if two more lines lack some, lacking is 3 and the text speaks of 2 other items.
// One missing number has its own singular wording.
QString PurchaseDraft::missingText() const
{
    const PLine *first = nullptr;
    qint64 lacking = 0;
    for (const PLine &l : lines_) {
        if (l.tracksSerial && l.qty - l.serials.size() > 0) {
            if (!first)
                first = &l;
            ++lacking;
        }
    }
    if (!first)
        return {};
    const qint64 n = first->qty - first->serials.size();
    const QString part1 = n == 1 ? QStringLiteral("رقم تسلسلي واحد") : QString::number(n) + QStringLiteral(" أرقام تسلسلية");
    const QString part2 = lacking == 1 ? QString() : QStringLiteral(" وأرقام ") + QString::number(lacking - 1) + QStringLiteral(" أصناف أخرى");
    return QStringLiteral("ينقص ") + part1 + QStringLiteral(" لـ«") + first->name + QStringLiteral("» (")
         + QString::number(first->serials.size()) + QStringLiteral(" من ") + QString::number(first->qty) + QStringLiteral(")")
         + part2 + QStringLiteral(". لا تُستلم البضاعة قبل اكتمال الأرقام.");
}

// Gives the first obstacle to saving, or nothing when the draft can be sent. The order decides
// which message the user sees: supplier, warehouse, lines, costs, quantities, then the range of
// the total. Missing serials are not an obstacle here; they hold back only receiving, through
// hasMissing().
std::optional<QString> PurchaseDraft::missingForSave() const
{
    if (!supplier_)
        return QStringLiteral("اختر المورد لتُحفظ الفاتورة تلقائياً.");
    if (warehouse_.isEmpty())
        return QStringLiteral("اختر المخزن الذي يستلم.");
    if (lines_.isEmpty())
        return QStringLiteral("أضف صنفاً لتُحفظ الفاتورة تلقائياً.");
    for (const PLine &l : lines_) {
        const auto cost = Fmt::number(l.cost);
        if (!cost || *cost <= 0)
            return QStringLiteral("أدخل سعر شراء «") + l.name + QStringLiteral("» لتُحفظ الفاتورة.");
    }
    // A quantity typed down to 0 would be saved and received as nothing.
    for (const PLine &l : lines_)
        if (l.qty <= 0)
            return QStringLiteral("أدخل كمية «") + l.name + QStringLiteral("» لتُحفظ الفاتورة.");
    if (!goods().add(transportValue()).ok())
        return Fmt::moneyTooLarge();
    return std::nullopt;
}

QString PurchaseDraft::tabTitle() const
{
    if (!supplier_)
        return QStringLiteral("بلا مورد بعد");
    return (*supplier_)["name"].str();
}

QString PurchaseDraft::tabSub() const
{
    return lines_.isEmpty() ? QStringLiteral("فارغة") : PWordsRules::items(lines_.size());
}

// An untouched tab, with no state, lines or supplier, counts as saved because closing it loses
// nothing.
bool PurchaseDraft::tabSaved() const
{
    return state_ == QLatin1String("saved") || (state_.isEmpty() && lines_.isEmpty() && !supplier_);
}

QString PurchaseDraft::savedText() const
{
    if (state_ == QLatin1String("saving"))
        return QStringLiteral("جارٍ الحفظ…");
    if (state_ == QLatin1String("saved"))
        return QStringLiteral("حُفظت تلقائياً · ") + (savedAt ? hhmm(*savedAt) : QString());
    if (state_ == QLatin1String("dirty"))
        return QStringLiteral("تغييرات لم تُحفظ بعد…");
    // A failure that left no message of its own gets the general text.
    if (state_ == QLatin1String("error"))
        return saveError_.value_or(QStringLiteral("تعذّر الحفظ"));
    // The empty state: the text says what must be filled in before autosave can work.
    return missingForSave().value_or(QString());
}

QString PurchaseDraft::savedColor() const
{
    if (state_ == QLatin1String("saved"))
        return QStringLiteral("#15803D");
    if (state_ == QLatin1String("error"))
        return QStringLiteral("#CF3A2C");
    return QStringLiteral("#7A8498");
}

QString PurchaseDraft::goodsText() const
{
    const Fmt::MoneySum sum = goods();
    return sum.ok() ? Fmt::money(sum.value()) : QStringLiteral("—");
}

QString PurchaseDraft::transportText() const
{
    return Fmt::money(transportValue());
}

QString PurchaseDraft::grandTotalText() const
{
    const Fmt::MoneySum sum = goods().add(transportValue());
    return sum.ok() ? Fmt::amount(sum.value()) : QStringLiteral("—");
}

QString PurchaseDraft::hhmm(const QDateTime &date)
{
    return Fmt::out(date, QStringLiteral("HH:mm"));
}

QString PurchaseDraft::lineTotal(const PLine &line)
{
    return Fmt::money(costOf(line.cost) * double(line.qty));
}

// --- line actions ---

int PurchaseDraft::indexOf(const QUuid &lineId) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].id == lineId)
            return int(i);
    return -1;
}

// Edits a copy and hands it to setLines(), so an edit that leaves the line equal emits nothing. An
// unknown id does nothing.
void PurchaseDraft::editLine(const QString &lineId, const std::function<void(PLine &)> &edit)
{
    const int at = indexOf(uuid(lineId));
    if (at < 0)
        return;
    QList<PLine> copy = lines_;
    edit(copy[at]);
    setLines(std::move(copy));
}

void PurchaseDraft::addSerial(const QString &lineId)
{
    addSerial(uuid(lineId));
}

// Takes the entry text of a line apart into serials. Pieces are trimmed and put in upper case, and
// those already on any line of the invoice, or repeated in the text, are skipped. With "a1, A1;b2"
// the line gains A1 and B2.
void PurchaseDraft::addSerial(const QUuid &lineId)
{
    const int at = indexOf(lineId);
    if (at < 0)
        return;
    PLine line = lines_[at];
    const QString text = serialEntries_.value(lineId);
    static const QRegularExpression separators(QStringLiteral("[ ,\\n\\r\\t;]"));
    // Every number of the invoice in one set: a pasted list of thousands is checked in one pass.
    QSet<QString> taken;
    for (const PLine &other : lines_)
        for (const QString &serial : other.serials)
            taken.insert(serial);
    for (const QString &piece : text.split(separators)) {
        const QString serial = piece.trimmed().toUpper();
        if (serial.isEmpty() || taken.contains(serial))
            continue;
        taken.insert(serial);
        line.serials.append(serial);
    }
    // More serials than pieces raises the quantity: 4 serials on a quantity of 2 make it 4. It is
    // never lowered here.
    if (line.qty < line.serials.size())
        line.qty = line.serials.size();
    // The entry is emptied even when each piece was a duplicate, so the field is ready for the
    // next number.
    QHash<QUuid, QString> entries = serialEntries_;
    entries.insert(lineId, QString());
    setSerialEntries(std::move(entries));
    QList<PLine> copy = lines_;
    copy[at] = line;
    setLines(std::move(copy));
}

void PurchaseDraft::setSerialEntry(const QString &lineId, const QString &text)
{
    const QUuid id = uuid(lineId);
    // An entry that exists but is empty differs from one never made, hence the second check.
    if (serialEntries_.value(id) == text && serialEntries_.contains(id))
        return;
    QHash<QUuid, QString> entries = serialEntries_;
    entries.insert(id, text);
    setSerialEntries(std::move(entries));
}

void PurchaseDraft::increment(const QString &lineId)
{
    editLine(lineId, [](PLine &l) { ++l.qty; });
}

// Stops at 1; removeLine() is the way to take a line out. The last serial goes only when there was
// one for each piece: 3 of 3 becomes 2 of 2, while 1 of 3 becomes 1 of 2.
void PurchaseDraft::decrement(const QString &lineId)
{
    editLine(lineId, [](PLine &l) {
        if (l.qty <= 1)
            return;
        const qint64 before = l.qty;
        --l.qty;
        if (l.serials.size() >= before)
            l.serials.removeLast();
    });
}

void PurchaseDraft::setQty(const QString &lineId, qint64 qty)
{
    editLine(lineId, [qty](PLine &l) { l.qty = qty; });
}

// "1,200 pcs" keeps 1200. isNumber() also accepts digits of other scripts, and the byte check then
// refuses the whole entry instead of reading part of it.
std::optional<qint64> PurchaseDraft::stepperEntry(const QString &typed)
{
    QString kept;
    for (const QChar c : typed)
        if (c.isNumber())
            kept.append(c);
    if (kept.isEmpty())
        return std::nullopt;
    const QByteArray ascii = kept.toUtf8();
    for (const char c : ascii)
        if (c < '0' || c > '9')
            return std::nullopt;
    qint64 value = 0;
    const auto [end, ec] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    // Overflow past 64 bits is reported by from_chars as an error and gives no value, so typeQty()
    // leaves the old quantity.
    if (ec != std::errc() || end != ascii.constData() + ascii.size() || value < 0)
        return std::nullopt;
    return value;
}

void PurchaseDraft::typeQty(const QString &lineId, const QString &typed)
{
    if (const auto qty = stepperEntry(typed))
        setQty(lineId, *qty);
}

void PurchaseDraft::setCost(const QString &lineId, const QString &cost)
{
    editLine(lineId, [&cost](PLine &l) { l.cost = cost; });
}

void PurchaseDraft::removeLine(const QString &lineId)
{
    const QUuid id = uuid(lineId);
    QList<PLine> copy;
    for (const PLine &l : lines_)
        if (l.id != id)
            copy.append(l);
    setLines(std::move(copy));
}

// The quantity stays, so a line with 3 of 3 becomes 2 of 3 and hasMissing() holds the receipt back
// until a number is entered.
void PurchaseDraft::removeSerial(const QString &lineId, const QString &serial)
{
    editLine(lineId, [&serial](PLine &l) { l.serials.removeAll(serial); });
}

// --- body ---

J PurchaseDraft::request(bool receive) const
{
    J::Array lines;
    for (const PLine &l : lines_) {
        J::Array serials;
        for (const QString &s : l.serials)
            serials.append(J(s));
        lines.append(J(J::Object{{"itemId", J(l.itemId)}, {"quantity", J(double(l.qty))},
                                 {"unitCost", J(costOf(l.cost))}, {"serials", J(serials)}}));
    }
    return J(J::Object{
        {"supplierId", J(supplier_ ? supplier_->id() : zeroId)},
        {"supplierRef", J(supplierRef_)},
        {"warehouseId", J(warehouse_.isEmpty() ? zeroId : warehouse_)},
        {"date", J(Fmt::out(date_, QStringLiteral("yyyy-MM-dd")))},
        {"transportCost", J(transportValue())},
        {"note", J(note_)},
        {"receive", J(receive)},
        {"lines", J(lines)},
    });
}

// Builds a draft from a purchase as the server holds it. Supplier and warehouse come from the
// caller, which has looked up the balance and checked the warehouse. The draft has no company and
// no onChange yet; the caller sets both.
std::shared_ptr<PurchaseDraft> PurchaseDraft::from(const J &purchase, const std::optional<J> &supplier, const QString &warehouse)
{
    auto d = std::make_shared<PurchaseDraft>();
    d->loading = true;
    d->serverId = purchase.id();
    d->setNo(purchase["no"].opt());
    d->setSupplier(supplier);
    d->setSupplierRef(purchase["supplierRef"].str());
    // Only the first ten characters, the yyyy-MM-dd part, are read, and today stands in when they
    // cannot be parsed.
    const auto day = Fmt::parse(purchase["date"].str().left(10));
    d->setDate(day ? *day : startOfToday());
    d->setWarehouse(warehouse);
    const double transport = purchase["transportCost"].num();
    // No transport cost shows as an empty field instead of a zero.
    d->setTransport(transport > 0 ? Fmt::amount(transport) : QString());
    d->setNote(purchase["note"].str());
    QList<PLine> lines;
    for (const J &row : purchase["lines"].arr()) {
        PLine l;
        l.itemId = row["itemId"].str();
        l.name = row["itemName"].str();
        l.tracksSerial = row["tracksSerial"].boolean();
        const double q = row["quantity"].num();
        // A quantity past the integer range (or not finite) reads as 0.
        l.qty = std::isfinite(q) && std::abs(q) < 9e15 ? qint64(std::llround(q)) : 0;
        l.cost = Fmt::amount(row["unitCost"].num());
        l.serials = row["serials"].strings();
        lines.append(l);
    }
    d->setLines(std::move(lines));
    d->loading = false;
    // Set after the fields because it reflects what was just read: the draft equals the stored one
    // until the next edit.
    d->setState(QStringLiteral("saved"));
    d->savedAt = Clock::now();
    return d;
}
