#include "CountReviewModel.h"
#include "Bidi.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Attachment.h"
#include "Body.h"
#include "CountLines.h"
#include "CountState.h"
#include "Csv.h"
#include "FilePick.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "Write.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString Open = QStringLiteral("Open");

QString whole(const J &value)
{
    return QString::number(value.integer());
}

// "HH:mm" or "dd/MM HH:mm" of a server time; "—" when it is empty or does not read.
QString timeOf(const J &at, const QString &pattern)
{
    const QString raw = at.str();
    const auto when = raw.isEmpty() ? std::nullopt : Fmt::isoDate(raw);
    return when ? Fmt::out(*when, pattern) : QStringLiteral("—");
}

QVariantMap countCell(const J &line, const J::Array &entries, int index, bool open)
{
    QVariantMap c;
    if (index >= entries.size()) {
        c.insert(QStringLiteral("has"), false);
        return c;
    }
    const J &e = entries.at(index);
    const qsizetype more = index == 1 ? entries.size() - 2 : 0;
    const QString note = e["note"].str();
    QString tip;
    if (open)
        tip = QStringLiteral("اعتماد هذا العدّ") + (note.isEmpty() ? QString() : QStringLiteral(" · ") + note);
    else
        tip = note;
    const auto colors = CountState::palette(index);
    c.insert(QStringLiteral("has"), true);
    c.insert(QStringLiteral("initials"), e["initials"].str());
    c.insert(QStringLiteral("quantity"), e["quantity"].integer());
    c.insert(QStringLiteral("qty"), whole(e["quantity"]));
    c.insert(QStringLiteral("amber"), index == 1 && line["state"].str() == QLatin1String("disagree"));
    c.insert(QStringLiteral("by"), e["by"].str());
    c.insert(QStringLiteral("time"), timeOf(e["at"], QStringLiteral("HH:mm"))
                                         + (more >= 1 ? QStringLiteral(" · +") + QString::number(more) : QString()));
    c.insert(QStringLiteral("tip"), tip);
    c.insert(QStringLiteral("fg"), colors.fg);
    c.insert(QStringLiteral("bg"), colors.bg);
    return c;
}

QString entryField(const J::Array &entries, int index)
{
    if (index >= entries.size())
        return {};
    const J &e = entries.at(index);
    return Csv::text(whole(e["quantity"]) + QStringLiteral(" (") + e["by"].str() + QLatin1Char(')'));
}

QString optionalWhole(const J &value)
{
    return value.isNull() ? QString() : whole(value);
}

} // namespace

CountReviewModel::CountReviewModel(ShellModel *shell, J task) : taskId(task.id()), shell_(shell)
{
    connect(this, &PageModel::isBusyChanged, this, &CountReviewModel::changed);
}

QUrl CountReviewModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Counts/CountReviewView.qml"));
}

std::shared_ptr<API> CountReviewModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

QString CountReviewModel::path(const QString &ending) const
{
    return QStringLiteral("api/counts/") + API::seg(taskId) + ending;
}

void CountReviewModel::start()
{
    run([this] { return load(); });
}

QCoro::Task<> CountReviewModel::load()
{
    const qint64 token = latest->next();
    auto client = api();
    auto getting = latest->newest(token, client->get(path(QStringLiteral("/review"))));
    const std::optional<J> reply = co_await getting;
    if (reply)
        take(token, *reply);
}

void CountReviewModel::take(qint64 token, const J &review)
{
    if (!latest->isCurrent(token))
        return;
    review_ = review;
    showRows();
    Q_EMIT changed();
}

// --- what the screen reads ---

J CountReviewModel::task() const
{
    return review_ ? (*review_)["task"] : J();
}

bool CountReviewModel::isOpen() const
{
    return task()["status"].str() == Open;
}

QString CountReviewModel::statusKey() const
{
    return CountState::of(task()).key;
}

QString CountReviewModel::statusLabel() const
{
    return CountState::of(task()).label;
}

void CountReviewModel::setFilter(const QString &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    showRows();
    Q_EMIT changed();
}

QVariantList CountReviewModel::filterItems()
{
    return {QVariant(QVariantList{QStringLiteral("all"), QStringLiteral("الكل")}),
            QVariant(QVariantList{QStringLiteral("diff"), QStringLiteral("الفروق")}),
            QVariant(QVariantList{QStringLiteral("twice"), QStringLiteral("عُدّت مرتين")})};
}

void CountReviewModel::setConfirmApprove(bool on)
{
    if (on == confirmApprove_)
        return;
    confirmApprove_ = on;
    Q_EMIT changed();
}

void CountReviewModel::setConfirmCancel(bool on)
{
    if (on == confirmCancel_)
        return;
    confirmCancel_ = on;
    Q_EMIT changed();
}

J::Array CountReviewModel::lines() const
{
    J::Array out;
    if (!review_)
        return out;
    for (const J &line : (*review_)["lines"].arr()) {
        if (filter_ == QLatin1String("diff") && line["state"].str() == QLatin1String("match"))
            continue;
        if (filter_ == QLatin1String("twice") && line["entries"].arr().size() < 2)
            continue;
        out.append(line);
    }
    return out;
}

QStringList CountReviewModel::recountIds() const
{
    QStringList out;
    if (!review_)
        return out;
    for (const J &line : (*review_)["lines"].arr()) {
        const QString state = line["state"].str();
        if (state == QLatin1String("disagree") || state == QLatin1String("not_counted"))
            out.append(line["lineId"].str());
    }
    return out;
}

bool CountReviewModel::canApproveRole() const
{
    // Only the storekeeper is refused here; the server decides who may approve.
    return !(shell_ && shell_->user()["role"].str() == QLatin1String("Storekeeper"));
}

bool CountReviewModel::reviewAllowsApproval() const
{
    return review_ && (*review_)["canApprove"].boolean();
}

QString CountReviewModel::title() const
{
    const J t = task();
    return QStringLiteral("مراجعة جرد: ") + t["branch"].str() + QStringLiteral(" · ") + Fmt::date(t["date"]);
}

QString CountReviewModel::subtitle() const
{
    const J t = task();
    QString out = CountState::kindText(t);
    QStringList workers;
    for (const J &w : t["workers"].arr())
        workers.append(w["fullName"].str());
    if (!workers.isEmpty())
        out += QStringLiteral(" · عدّه ") + workers.join(QStringLiteral(" و"));
    if (!t["deadline"].str().isEmpty())
        out += QStringLiteral(" · الموعد ") + timeOf(t["deadline"], QStringLiteral("dd/MM HH:mm"));
    return out;
}

QVariantList CountReviewModel::stats() const
{
    const J r = review_.value_or(J());
    const QString all = QString::number(r["lines"].arr().size());
    const qint64 disagree = r["disagree"].integer();
    auto tile = [](const QString &name, const QString &icon, const QString &color, const QString &number,
                   const QString &after, const QString &label, bool warn) {
        return QVariant(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("icon"), icon},
                                    {QStringLiteral("color"), color}, {QStringLiteral("number"), number},
                                    {QStringLiteral("after"), after}, {QStringLiteral("label"), label},
                                    {QStringLiteral("warn"), warn}});
    };
    const QString primary = QStringLiteral("#14417E");
    return {tile(QStringLiteral("lines"), QStringLiteral("package"), primary, all, {}, QStringLiteral("صنفاً"), false),
            tile(QStringLiteral("matching"), {}, QStringLiteral("#15803D"), whole(r["matching"]), {}, QStringLiteral("مطابق"), false),
            tile(QStringLiteral("short"), {}, QStringLiteral("#CF3A2C"), whole(r["short"]), {}, QStringLiteral("نقص"), false),
            tile(QStringLiteral("over"), {}, QStringLiteral("#2563EB"), whole(r["over"]), {}, QStringLiteral("زيادة"), false),
            tile(QStringLiteral("twice"), QStringLiteral("users"), primary, whole(r["twice"]), {}, QStringLiteral("عُدّت مرتين"), false),
            tile(QStringLiteral("disagree"), QStringLiteral("split"), disagree > 0 ? QStringLiteral("#B8740B") : primary,
                 QString::number(disagree), {}, QStringLiteral("اختلاف بين العدّين"), disagree > 0),
            tile(QStringLiteral("notCounted"), QStringLiteral("circle-dashed"), primary, whole(r["notCounted"]),
                 QStringLiteral("/") + all, QStringLiteral("لم يُعدّ"), false)};
}

QString CountReviewModel::blockReason() const
{
    return review_ && isOpen() ? (*review_)["blockReason"].str() : QString();
}

QString CountReviewModel::closedNote() const
{
    if (!review_ || isOpen())
        return {};
    return task()["status"].str() == QLatin1String("Approved") ? QStringLiteral("اعتُمد هذا الجرد وسُوّي المخزون.")
                                                                : QStringLiteral("هذا الجرد مغلق.");
}

QString CountReviewModel::recountTitle() const
{
    return QStringLiteral("إعادة عدّ المختلفة وغير المعدودة (") + QString::number(recountIds().size()) + QLatin1Char(')');
}

// --- rows ---

QVariantMap CountReviewModel::lineRow(const J &line, bool open, const QString &approved)
{
    const QString state = line["state"].str();
    const J::Array entries = line["entries"].arr();
    const qint64 moved = line["movedAfter"].integer();
    const QStringList missing = line["missingSerials"].strings();
    const J::Array extra = line["extraSerials"].arr();
    const bool disagree = state == QLatin1String("disagree");

    QVariantMap row{{QStringLiteral("kind"), QStringLiteral("line")},
                    {QStringLiteral("name"), line["name"].str()},
                    {QStringLiteral("code"), Bidi::line({Bidi::ltr(line["code"].str()),
                                                         line["tracksSerial"].boolean() ? QStringLiteral("تسلسلي") : QString()})},
                    {QStringLiteral("expected"), whole(line["expectedAtCount"])},
                    {QStringLiteral("hot"), disagree || (state == QLatin1String("undecided") && !entries.isEmpty())},
                    {QStringLiteral("open"), open},
                    {QStringLiteral("movedIcon"), moved < 0 ? QStringLiteral("shopping-cart") : moved > 0 ? QStringLiteral("package") : QString()},
                    {QStringLiteral("movedNote"), line["movedNote"].str()},
                    {QStringLiteral("c0"), countCell(line, entries, 0, open)},
                    {QStringLiteral("c1"), countCell(line, entries, 1, open)},
                    {QStringLiteral("approved"), approved},
                    {QStringLiteral("awaiting"), open && line["approved"].isNull()},
                    {QStringLiteral("stateStatus"), CountReviewView::stateStatus(line)},
                    {QStringLiteral("stateLabel"), CountReviewView::stateLabel(line)},
                    {QStringLiteral("disagree"), disagree}};

    // The approved field's menu: each counted quantity once, ascending, then the system's.
    QList<qint64> counts;
    for (const J &e : entries) {
        if (!counts.contains(e["quantity"].integer()))
            counts.append(e["quantity"].integer());
    }
    std::sort(counts.begin(), counts.end());
    QVariantList menu;
    for (qint64 n : counts)
        menu.append(QVariantMap{{QStringLiteral("label"), QString::number(n) + QStringLiteral(" (من العدّ)")},
                                {QStringLiteral("quantity"), n}});
    menu.append(QVariantMap{{QStringLiteral("label"), whole(line["expectedAtCount"]) + QStringLiteral(" (كما في النظام)")},
                            {QStringLiteral("quantity"), line["expectedAtCount"].integer()}});
    row.insert(QStringLiteral("menu"), menu);

    // The note cell: the first that applies.
    QString noteKind;
    QString noteText;
    QString noteIcon;
    QString firstNote;
    for (const J &e : entries) {
        if (!e["note"].str().isEmpty()) {
            firstNote = e["note"].str();
            break;
        }
    }
    if (open && (disagree || state == QLatin1String("not_counted"))) {
        noteKind = QStringLiteral("recount");
        noteIcon = entries.isEmpty() ? QStringLiteral("send") : QStringLiteral("rotate-ccw");
        noteText = entries.isEmpty() ? QStringLiteral("طلب عدّه") : QStringLiteral("إعادة عدّ");
    } else if (line["recount"].boolean()) {
        noteKind = QStringLiteral("recounted");
        noteText = QStringLiteral("أُعيد للعدّ");
    } else if (!missing.isEmpty() || !extra.isEmpty()) {
        noteKind = QStringLiteral("serials");
        noteText = QStringLiteral("الأرقام (") + QString::number(missing.size() + extra.size()) + QLatin1Char(')');
    } else if (!firstNote.isEmpty()) {
        noteKind = QStringLiteral("note");
        noteText = QStringLiteral("«") + firstNote + QStringLiteral("»");
    } else if (moved != 0) {
        noteKind = QStringLiteral("moved");
        noteText = QStringLiteral("الرصيد الآن ") + QString::number(line["expectedAtCount"].integer() + moved);
    }
    row.insert(QStringLiteral("noteKind"), noteKind);
    row.insert(QStringLiteral("noteText"), noteText);
    row.insert(QStringLiteral("noteIcon"), noteIcon);

    // The serial block under the row: six missing serials at most, every extra one.
    QStringList missingShown;
    for (qsizetype i = 0; i < std::min<qsizetype>(missing.size(), 6); ++i)
        missingShown.append(QStringLiteral("المفقودة: ") + missing.at(i));
    QVariantList extraShown;
    for (const J &x : extra) {
        const QString where = x["where"].str();
        extraShown.append(QVariantMap{{QStringLiteral("text"), QStringLiteral("زائد: ") + x["serial"].str()},
                                      {QStringLiteral("note"), where.isEmpty() ? QStringLiteral("غير مسجلة في هذا المحل — ربما تحويل لم يُستلم") : where}});
    }
    row.insert(QStringLiteral("serials"), !missing.isEmpty() || !extra.isEmpty());
    row.insert(QStringLiteral("missing"), missingShown);
    row.insert(QStringLiteral("missingMore"), missing.size() > 6 ? QStringLiteral("و") + QString::number(missing.size() - 6)
                                                                     + QStringLiteral(" أرقام أخرى مفقودة")
                                                               : QString());
    row.insert(QStringLiteral("extra"), extraShown);
    return row;
}

void CountReviewModel::showRows()
{
    shown_ = lines();
    const bool open = isOpen();
    QList<QVariantMap> rows;
    rows.reserve(shown_.size());
    for (const J &line : std::as_const(shown_))
        rows.append(lineRow(line, open, approvedText(line)));
    // The barcodes no item matched close the list, under a heading row of their own.
    const J::Array unknown = review_ ? (*review_)["unknown"].arr() : J::Array();
    if (!unknown.isEmpty()) {
        shown_.append(J());
        rows.append({{QStringLiteral("kind"), QStringLiteral("barcodeHead")},
                     {QStringLiteral("text"), QStringLiteral("باركود مجهول أبلغ عنه العمال (") + QString::number(unknown.size()) + QLatin1Char(')')}});
        for (qsizetype i = 0; i < unknown.size(); ++i) {
            const J &u = unknown.at(i);
            shown_.append(u);
            const QString note = u["note"].str();
            rows.append({{QStringLiteral("kind"), QStringLiteral("barcode")},
                         {QStringLiteral("barcode"), u["barcode"].str()},
                         {QStringLiteral("qty"), QStringLiteral("× ") + whole(u["quantity"])},
                         {QStringLiteral("meta"), u["by"].str() + QStringLiteral(" · ") + timeOf(u["at"], QStringLiteral("dd/MM HH:mm"))},
                         {QStringLiteral("note"), note.isEmpty() ? QString() : QStringLiteral("«") + note + QStringLiteral("»")},
                         {QStringLiteral("hasPhoto"), !u["photoFileId"].str().isEmpty()},
                         {QStringLiteral("last"), i == unknown.size() - 1}});
        }
    }
    rows_->setRows(std::move(rows));
}

const J *CountReviewModel::rowSource(int row) const
{
    return row >= 0 && row < shown_.size() ? &shown_.at(row) : nullptr;
}

// --- decisions ---

QString CountReviewModel::approvedText(const J &line) const
{
    const QString id = line["lineId"].str();
    if (typed_.contains(id))
        return typed_.value(id);
    return line["approved"].isNull() ? QString() : whole(line["approved"]);
}

QString CountReviewModel::type(const J &line, const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (c.isDigit())
            kept.append(c);
    }
    const QString id = line["lineId"].str();
    if (!typed_.contains(id) || typed_.value(id) != kept) {
        typed_.insert(id, kept);
        showRows();
        Q_EMIT changed();
    }
    return kept;
}

namespace {

// True when every asked line is in the review as `holds` wants it.
bool linesHold(const J &review, const J &asked, const std::function<bool(const J &line, const J &asked)> &holds)
{
    for (const J &a : asked.arr()) {
        bool found = false;
        for (const J &line : review["lines"].arr())
            if (line["lineId"].str() == a["lineId"].str()) {
                found = holds(line, a);
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

void CountReviewModel::decide(const J &line, qint64 quantity)
{
    // Read before the rows are rebuilt: `line` may be one of them.
    const QString id = line["lineId"].str();
    const J body(J::Object{{QStringLiteral("lines"),
                            J(J::Array{J(J::Object{{QStringLiteral("lineId"), J(id)}, {QStringLiteral("approved"), J(quantity)}})})}});
    typed_.remove(id);
    showRows();
    Q_EMIT changed();
    run([this, body] { return decideTask(body); });
}

QCoro::Task<> CountReviewModel::decideTask(J body)
{
    const qint64 token = latest->next();
    auto client = api();
    const QString at = path(QStringLiteral("/decisions"));
    // A decision refused or lost is read back: the line holding the quantity means it was made.
    auto reread = std::make_shared<J>();
    auto deciding = Write::change(
        [client, at, body]() { return client->put(at, Body(body)); },
        [client, review = path(QStringLiteral("/review")), reread, body]() -> QCoro::Task<bool> {
            auto fetching = client->get(review);
            *reread = co_await fetching;
            co_return linesHold(*reread, body["lines"], [](const J &line, const J &asked) {
                return line["approved"].kind() == J::Kind::Num && line["approved"].integer() == asked["approved"].integer();
            });
        },
        Write::Noun{QStringLiteral("القرار"), false});
    const std::optional<J> reply = co_await deciding;
    take(token, reply.value_or(*reread));
}

void CountReviewModel::commitTyped(const J &line)
{
    const QString id = line["lineId"].str();
    if (!typed_.contains(id))
        return;
    const auto n = CountLines::readWhole(typed_.value(id));
    if (n && *n >= 0) {
        decide(line, *n);
        return;
    }
    typed_.remove(id);
    showRows();
    Q_EMIT changed();
}

void CountReviewModel::recount(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    run([this, ids] { return recountTask(ids); });
}

QCoro::Task<> CountReviewModel::recountTask(QStringList ids)
{
    const qint64 token = latest->next();
    auto client = api();
    J::Array asked;
    for (const QString &id : ids)
        asked.append(J(J::Object{{QStringLiteral("lineId"), J(id)}}));
    // A recount refused or lost is read back: every line marked for a recount means it was asked.
    auto reread = std::make_shared<J>();
    auto asking = Write::change(
        [client, at = path(QStringLiteral("/recount")), ids]() {
            return client->post(at, Body{{QStringLiteral("lineIds"), Body(ids)}});
        },
        [client, review = path(QStringLiteral("/review")), reread, lines = J(asked)]() -> QCoro::Task<bool> {
            auto fetching = client->get(review);
            *reread = co_await fetching;
            co_return linesHold(*reread, lines, [](const J &line, const J &) { return line["recount"].boolean(); });
        },
        Write::Noun{QStringLiteral("طلب إعادة العدّ"), false});
    const std::optional<J> reply = co_await asking;
    take(token, reply.value_or(*reread));
    toast_ = ids.size() == 1 ? QStringLiteral("طُلب إعادة عدّ الصنف، ووصل العمال إشعار")
                             : QStringLiteral("طُلب إعادة عدّ ") + QString::number(ids.size()) + QStringLiteral(" أصناف، ووصل العمال إشعار");
    Q_EMIT changed();
}

void CountReviewModel::approve()
{
    setConfirmApprove(false);
    if (closing_)
        return;
    run([this] { return closeTask(QStringLiteral("/approve-review"), QStringLiteral("اعتُمد الجرد وسُوّي المخزون")); });
}

void CountReviewModel::cancelTask()
{
    setConfirmCancel(false);
    if (closing_)
        return;
    run([this] { return closeTask(QStringLiteral("/cancel"), QStringLiteral("أُلغي الجرد")); });
}

// Approving and cancelling send once: a second call while one runs is dropped.
QCoro::Task<> CountReviewModel::closeTask(QString ending, QString toast)
{
    closing_ = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{closing_};
    const qint64 token = latest->next();
    auto client = api();
    const QString closing = path(ending);
    const QString review = path(QStringLiteral("/review"));
    const QString asked = ending == QLatin1String("/cancel") ? QStringLiteral("Cancelled") : QStringLiteral("Approved");
    // A close refused because the count is closed already, or whose reply was lost, is read back.
    auto sending = Write::change(
        [client, closing]() { return client->post(closing); },
        [client, review, asked]() -> QCoro::Task<bool> {
            auto fetching = client->get(review);
            const J stored = co_await fetching;
            co_return stored["task"]["status"].str() == asked;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    co_await sending;
    auto getting = client->get(review);
    const J reply = co_await getting;
    take(token, reply);
    toast_ = toast;
    Q_EMIT changed();
}

void CountReviewModel::openPhoto(const J &report)
{
    run([this, report] { return photoTask(report); });
}

QCoro::Task<> CountReviewModel::photoTask(J report)
{
    // Only a fresh name and the extension the bytes show reach the disk (Attachment::openTemp);
    // the barcode names the file for the reader alone.
    auto opening = Attachment::open(api(), QStringLiteral("api/counts/reports/") + API::seg(report.id()) + QStringLiteral("/photo"),
                                    QStringLiteral("باركود-") + report["barcode"].str());
    co_await opening;
}

// --- the screen's row actions ---

QString CountReviewModel::typeAt(int row, const QString &text)
{
    const J *line = rowSource(row);
    return line ? type(J(*line), text) : QString();
}

void CountReviewModel::commitAt(int row)
{
    if (const J *line = rowSource(row))
        commitTyped(J(*line));
}

void CountReviewModel::decideAt(int row, qint64 quantity)
{
    if (const J *line = rowSource(row))
        decide(J(*line), quantity);
}

void CountReviewModel::recountAt(int row)
{
    if (const J *line = rowSource(row))
        recount({(*line)["lineId"].str()});
}

void CountReviewModel::recountAll()
{
    recount(recountIds());
}

void CountReviewModel::openPhotoAt(int row)
{
    if (const J *report = rowSource(row))
        openPhoto(J(*report));
}

// --- the CSV file ---

QByteArray CountReviewModel::csv(const J &review)
{
    QStringList rows{QStringLiteral("الرمز,الصنف,في النظام وقت العدّ,حركة بعد العدّ,العدّ الأول,العدّ الثاني,المعتمد,الفرق,الحالة")};
    for (const J &line : review["lines"].arr()) {
        const J::Array entries = line["entries"].arr();
        rows.append(QStringList{Csv::text(line["code"].str()), Csv::text(line["name"].str()), whole(line["expectedAtCount"]),
                                whole(line["movedAfter"]), entryField(entries, 0), entryField(entries, 1),
                                optionalWhole(line["approved"]), optionalWhole(line["difference"]),
                                Csv::text(CountReviewView::stateLabel(line))}
                        .join(QLatin1Char(',')));
    }
    return Csv::file(rows, QStringLiteral("\n"), false);
}

QString CountReviewModel::csvName(const J &review)
{
    return QStringLiteral("جرد-") + review["task"]["no"].str() + QStringLiteral(".csv");
}

void CountReviewModel::exportCsv()
{
    if (!review_)
        return;
    if (auto self = std::static_pointer_cast<CountReviewModel>(weak_from_this().lock()))
        exportTask(std::move(self));
}

QCoro::Task<> CountReviewModel::exportTask(std::shared_ptr<CountReviewModel> self)
{
    if (!FilePicks::saveFile)
        co_return;
    const J review = *self->review_;
    auto asking = FilePicks::saveFile(FileSave{QString(), csvName(review), {QStringLiteral("CSV (*.csv)")}});
    const QUrl where = co_await asking;
    if (where.isEmpty() || !where.isLocalFile())
        co_return;
    // Written whole or not at all; a failure says so rather than nothing.
    QSaveFile file(where.toLocalFile());
    const QByteArray bytes = csv(review);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        self->setError(QStringLiteral("تعذّر حفظ الملف."));
        co_return;
    }
    self->toast_ = Bidi::rtl(QStringLiteral("صُدّر الجرد إلى ") + Bidi::file(QFileInfo(where.toLocalFile()).fileName()));
    Q_EMIT self->changed();
}
