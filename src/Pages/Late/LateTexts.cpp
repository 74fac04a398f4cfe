// The late page's screen texts: every row, card, option and panel line is made here, so the
// screen only lays them out.
#include "LateModel.h"

#include "Bidi.h"
#include "Fmt.h"
#include "ShownText.h"

namespace {

// U+200E is the invisible left-to-right mark. Put ahead of an amount, it keeps the digits and the
// Latin "DA" in their order inside right-to-left Arabic text.
const QChar LRM(0x200E);
const QString Sep = QStringLiteral("  ·  ");

// A number however the server sent it: a Boolean as 1 or 0, a text by its value.
double numberOf(const J &value)
{
    // Any kind not listed here, and a text from which Fmt::number gets no value, counts as 0, so
    // an unreadable figure shows as zero and the rest of the card is still drawn.
    switch (value.kind()) {
    case J::Kind::Bool:
        return value.rawBool() ? 1 : 0;
    case J::Kind::Num:
        return value.rawNum();
    case J::Kind::Str:
        return Fmt::number(value.rawStr()).value_or(0);
    default:
        return 0;
    }
}

QString compactMoney(double x)
{
    return LRM + Fmt::compact(x) + QStringLiteral(" DA");
}

// One choice of a filter list: the value comes first, then the title the user reads. The order
// matters, as the pair carries no keys.
QVariantList option(const QString &value, const QString &title)
{
    return QVariantList{value, title};
}

// Known reason keys get a short fixed wording that fits a chip. The match is exact, and any other
// key falls back to the server's own label, so a reason added on the server still shows with a
// text.
QString chipLabel(const J &group)
{
    const QString key = group["key"].str();
    if (key == QStringLiteral("rejected"))
        return QStringLiteral("رفض: لا رصيد");
    if (key == QStringLiteral("short"))
        return QStringLiteral("أقل من القسط");
    if (key == QStringLiteral("noorder"))
        return QStringLiteral("لا أمر اقتطاع");
    if (key == QStringLiteral("other"))
        return QStringLiteral("رمز آخر");
    if (key == QStringLiteral("cash"))
        return QStringLiteral("نقداً");
    return group["label"].str();
}

} // namespace

QString LateModel::monthsText(const J &months)
{
    // Null is tested before the number is read, so that an unknown figure stays apart from a real
    // 0, which goes on to Fmt::months.
    if (months.isNull())
        return QStringLiteral("—");
    const qint64 n = months.integer();
    if (n == 1)
        return QStringLiteral("شهر");
    if (n == 2)
        return QStringLiteral("شهران");
    return Fmt::months(n);
}

// Depends on the row alone and reads no state of the model. Missing names and dates are replaced
// by wording here, so the screen needs no fallback of its own.
QVariantMap LateModel::rowTexts(const J &row)
{
    const J reason = row["reason"];
    // Only an object counts as a reason. The flag also guards the tip: without it a row with no
    // reason would get a tip made of a lone line break.
    const bool hasReason = reason.kind() == J::Kind::Obj;
    // The last payment is shown as received, while the last deduction goes through Fmt::date. Both
    // are tested for emptiness in their raw form, so the "none yet" wording does not depend on
    // what a formatter makes of an empty text.
    const QString last = row["lastPaymentDate"].str();
    const QString deduction = row["lastDeduction"].str();
    const QString stage = row["stage"].str();
    const QString shop = row["shopName"].str();
    const J months = row["monthsWithoutPayment"];
    return QVariantMap{
        {QStringLiteral("id"), row["customerAccountId"].str()},
        {QStringLiteral("fullName"), row["fullName"].str()},
        {QStringLiteral("accountNo"), row["accountNo"].str()},
        {QStringLiteral("sub"), Bidi::line({Bidi::ltr(row["accountNo"].str()), row["employerName"].str()}, Sep)},
        {QStringLiteral("employerName"), row["employerName"].str()},
        {QStringLiteral("collectionMethod"), row["collectionMethod"].str()},
        {QStringLiteral("shopName"), shop},
        {QStringLiteral("shop"), shop.isEmpty() ? QStringLiteral("—") : shop},
        {QStringLiteral("lateInstallments"), row["lateInstallments"].str()},
        {QStringLiteral("overdue"), Fmt::money(row["overdue"])},
        // A listed row always says; a missing value reads as none.
        {QStringLiteral("months"), monthsText(months.isNull() ? J(0) : months)},
        {QStringLiteral("lastPayment"), last.isEmpty() ? QStringLiteral("لم يدفع") : last},
        {QStringLiteral("stage"), stage},
        {QStringLiteral("hasCase"), !row["caseId"].isNull()},
        {QStringLiteral("hasReason"), hasReason},
        {QStringLiteral("reasonKey"), reason["key"].str()},
        {QStringLiteral("reasonLabel"), reason["label"].str()},
        {QStringLiteral("reasonTitle"), reason["title"].str()},
        {QStringLiteral("reasonTip"), hasReason ? reason["title"].str() + u'\n' + reason["detail"].str() : QString()},
        {QStringLiteral("recent"), row["recent"].strings()},
        {QStringLiteral("hasDeduction"), !deduction.isEmpty()},
        {QStringLiteral("lastDeduction"), deduction.isEmpty() ? QStringLiteral("لم يُقتطع") : Fmt::date(deduction)},
    };
}

QString LateModel::awaitingCountText() const
{
    return Fmt::count(awaitingCount());
}

// The colour enters the markup through QColor::name(), which gives the #rrggbb form, for example
// #ff0000 for pure red, so it cannot break the attribute. Title and text are escaped separately;
// only the literal tags act as markup.
QString LateModel::awaitingLine(const QString &title, const QString &text, const QColor &titleColor)
{
    // Each part bounded as a screen shows it once escaped, so the markup around it is never cut.
    return QStringLiteral("<font color=\"") + titleColor.name() + QStringLiteral("\"><b>") + ShownText::escaped(title)
           + QStringLiteral("</b></font> ") + ShownText::escaped(text);
}

// Hands out the stored texts instead of calling rowTexts on each read, so code that replaces
// items_ must rebuild rows_ as well and emit listChanged.
QVariantList LateModel::rows() const
{
    return rows_;
}

// Empty until the first reply has come. The count is passed on as the server's text, while the
// amount is shortened.
QVariantList LateModel::buckets() const
{
    QVariantList out;
    if (!data_)
        return out;
    for (const J &b : (*data_)["buckets"].arr())
        out.append(QVariantMap{{QStringLiteral("key"), b["key"].str()},
                               {QStringLiteral("label"), b["label"].str()},
                               {QStringLiteral("count"), b["count"].str()},
                               {QStringLiteral("amount"), compactMoney(b["amount"].num())}});
    return out;
}

// Count and amount pass through numberOf, so a reply that sends them as texts still gives figures.
// The full label and the short chip wording both go out.
QVariantList LateModel::reasonGroups() const
{
    QVariantList out;
    for (const J &r : reasons())
        out.append(QVariantMap{{QStringLiteral("key"), r["key"].str()},
                               {QStringLiteral("label"), r["label"].str()},
                               {QStringLiteral("chip"), chipLabel(r)},
                               {QStringLiteral("count"), Fmt::count(numberOf(r["count"]))},
                               {QStringLiteral("amount"), compactMoney(numberOf(r["amount"]))},
                               {QStringLiteral("whoKind"), r["whoKind"].str()},
                               {QStringLiteral("who"), r["who"].str()}});
    return out;
}

bool LateModel::postFileLate() const
{
    return data_ && (*data_)["postFileLate"].boolean();
}

QString LateModel::openCases() const
{
    return data_ ? (*data_)["openCases"].str() : QString();
}

QString LateModel::dueActions() const
{
    return (data_ ? (*data_)["dueActions"].str() : QString()) + QStringLiteral(" إجراء حان موعده");
}

// Customers awaiting the post's result are not counted as late. While there are some, the title
// says "actually late" to set this figure apart from them.
QString LateModel::summaryTitle() const
{
    return awaitingCount() > 0 ? QStringLiteral("متأخرون فعلاً") : QStringLiteral("عملاء متأخرون");
}

// The first note needs both a waiting customer and a known date. With 3 waiting but knownUntil()
// empty, or with nobody waiting, the date of the reasons is tried next; with neither date the note
// is empty.
QString LateModel::summaryNote() const
{
    if (awaitingCount() > 0 && !knownUntil().isEmpty())
        return QStringLiteral("حسب ملف البريد: ") + knownUntil();
    if (!reasonsUntil().isEmpty())
        return QStringLiteral("حتى آخر ملف بريد: ") + reasonsUntil();
    return {};
}

// With fewer than two accounts there is nothing to choose, so even the "all accounts" entry is
// left out: one account gives an empty list, two give three entries.
QVariantList LateModel::postalOptions() const
{
    const J::Array accounts = postals();
    if (accounts.size() < 2)
        return {};
    // Each pair is wrapped in a QVariant because QVariantList::append also accepts a whole list
    // and would then add the value and the title as two loose entries. The first entry's empty
    // value equals an unset filter.
    QVariantList out{QVariant(option(QString(), QStringLiteral("كل الحسابات البريدية")))};
    for (const J &a : accounts)
        out.append(QVariant(option(a.id(), a["name"].str())));
    return out;
}

// Built from shops_, which is held apart from the listing reply, so these choices do not depend on
// data_. With no shops the "all" entry stands alone.
QVariantList LateModel::shopOptions() const
{
    QVariantList out{QVariant(option(QString(), QStringLiteral("كل المحلات")))};
    for (const J &s : shops_)
        out.append(QVariant(option(s.id(), s["name"].str())));
    return out;
}

QVariantList LateModel::bucketOptions() const
{
    QVariantList out{QVariant(option(QString(), QStringLiteral("كل المدد")))};
    // Before the first reply only the "all" entry is offered. Afterwards each title carries its
    // count, so a label with 12 customers reads as the label followed by (12).
    if (data_)
        for (const J &b : (*data_)["buckets"].arr())
            out.append(QVariant(option(b["key"].str(),
                                       b["label"].str() + QStringLiteral(" (") + QString::number(b["count"].integer())
                                           + QLatin1Char(')'))));
    return out;
}

QVariantList LateModel::stageOptions() const
{
    QVariantList out{QVariant(option(QString(), QStringLiteral("كل المراحل")))};
    for (const QVariant &v : stages()) {
        // The stages come as QVariantMaps rather than J values. A missing key reads as an empty
        // text, and a missing count as 0.
        const QVariantMap s = v.toMap();
        out.append(QVariant(option(s.value(QStringLiteral("key")).toString(),
                                   s.value(QStringLiteral("label")).toString() + QStringLiteral(" (")
                                       + QString::number(s.value(QStringLiteral("count")).toLongLong())
                                       + QLatin1Char(')'))));
    }
    return out;
}

// Needs only the selected customer, not the case file, so it can be drawn while file_ is still
// empty. With no selection the map is empty.
QVariantMap LateModel::panel() const
{
    if (!current_)
        return {};
    const J &c = *current_;
    return QVariantMap{{QStringLiteral("fullName"), Bidi::rtl(Bidi::part(c["fullName"].str()))},
                       {QStringLiteral("sub"), Bidi::line({Bidi::ltr(c["accountNo"].str()), Bidi::ltr(c["phone"].str())}, Sep)},
                       {QStringLiteral("overdue"), Fmt::money(c["overdue"])},
                       {QStringLiteral("balance"), Fmt::money(c["balance"])},
                       // A customer opened from the file, not in the listing, has no such figure.
                       {QStringLiteral("months"), monthsText(c["monthsWithoutPayment"])}};
}

QVariantMap LateModel::caseView() const
{
    if (!file_)
        return {};
    const J &f = *file_;
    QVariantList notes;
    for (const J &n : f["notes"].arr()) {
        // Two things can go wrong with the time: no value at all, or a value holding an invalid
        // QDateTime. Both are tested before formatting and end as a dash.
        const std::optional<QDateTime> at = Fmt::isoDate(n["at"].str());
        // The date decides whether the note shows a promise. Without it the promise text stays
        // empty, even if the note holds an amount.
        const QString promise = n["promiseDate"].str();
        notes.append(QVariantMap{
            {QStringLiteral("kind"), n["kindLabel"].str()},
            {QStringLiteral("at"), at && at->isValid() ? Fmt::out(*at, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—")},
            {QStringLiteral("by"), Bidi::part(n["by"].str())},
            {QStringLiteral("text"), n["text"].str()},
            {QStringLiteral("promise"), promise.isEmpty() ? QString()
                                                          : Bidi::line({QStringLiteral("موعد الدفع ") + Bidi::ltr(promise),
                                                                        Bidi::ltr(Fmt::money(n["promiseAmount"]))})},
        });
    }
    // The line holds only the words for "current stage"; the stage itself goes out under its own
    // key, beside the list of stages, for the screen to draw. The name and the date are each
    // wrapped so they do not reorder the Arabic around them.
    return QVariantMap{{QStringLiteral("stageLine"), Bidi::line({QStringLiteral("المرحلة الحالية"),
                                                                 QStringLiteral("المكلّف ") + Bidi::part(f["assignedTo"].str()),
                                                                 QStringLiteral("الإجراء القادم ") + Bidi::ltr(f["nextActionOn"].str())})},
                       {QStringLiteral("stage"), f["stage"].str()},
                       {QStringLiteral("stages"), f["stages"].strings()},
                       {QStringLiteral("notes"), notes}};
}
