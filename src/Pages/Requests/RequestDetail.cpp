/*
 * Builds the texts of the panel that shows one request. facts() chooses labelled values by type,
 * plan() spreads an advance over the coming months, and the other functions word the title,
 * sender, stage and waiting line, taking stages and fallback labels from ReqType. Nothing is kept
 * between calls, so they can be called in any order. Depending on the field, a missing value
 * becomes a dash, is replaced by another field, drops its fact or stays empty.
 */
#include "RequestDetail.h"

#include <algorithm>

#include "Bidi.h"
#include "Fmt.h"
#include "ReqType.h"

namespace RequestDetail {

namespace {

// day() compares the result of Fmt::date with this text, so changing the character here also
// changes which results are isolated.
const QString dash = QStringLiteral("—");

// A timestamp in `pattern`, isolated left to right; `none` when it is empty or unreadable.
QString stamp(const J &v, const QString &pattern, const QString &none = dash)
{
    const auto at = v.str().isEmpty() ? std::nullopt : Fmt::isoDate(v.str());
    return at ? Bidi::ltr(Fmt::out(*at, pattern)) : none;
}

// A dash is passed on without isolation; a real date is isolated so that its digits keep their
// order in Arabic text.
QString day(const J &v)
{
    const QString d = Fmt::date(v);
    return d == dash ? d : Bidi::ltr(d);
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? dash : text;
}

} // namespace

QList<Fact> facts(const J &r)
{
    const QString reason = r["reason"].str();
    const QString type = r["type"].str();
    const auto str = [&r](const char *key) { return r[key].str(); };

    if (type == QLatin1String("advance"))
        return {{QStringLiteral("المبلغ المطلوب"), Fmt::money(r["amount"]), true}, {QStringLiteral("السبب"), reason}};
    if (type == QLatin1String("custody")) {
        QStringList items;
        for (const QString &item : r["custodyItems"].strings())
            items.append(Bidi::part(item));
        // An empty item list gives an empty value, while a missing amount gives a dash.
        QList<Fact> out{{QStringLiteral("ما يستلمه"), items.isEmpty() ? QString() : Bidi::rtl(items.join(QStringLiteral("، ")))},
                        {QStringLiteral("القيمة"), str("amount").isEmpty() ? dash : Fmt::money(r["amount"])}};
        // The return fact appears once a return was requested. With returnedAt filled it gives the
        // day; without it, it says that confirmation is awaited, the same state that
        // canConfirmReturn() in the desk model tests for.
        if (!str("returnRequestedAt").isEmpty())
            out.append({QStringLiteral("الإرجاع"), !str("returnedAt").isEmpty()
                                                     ? Bidi::rtl(QStringLiteral("أُرجعت ") + stamp(r["returnedAt"], QStringLiteral("dd/MM")))
                                                     : QStringLiteral("طلب إرجاع بانتظار تأكيدك")});
        return out;
    }
    if (type == QLatin1String("leave")) {
        const QString kind = str("kind");
        // An unknown kind gives a dash here, while ReqType::details falls back to the general word
        // for leave.
        const QString label = kind == QLatin1String("annual")        ? QStringLiteral("سنوية")
                              : kind == QLatin1String("sick")        ? QStringLiteral("مرضية")
                              : kind == QLatin1String("exceptional") ? QStringLiteral("استثنائية")
                                                                     : dash;
        // A missing count means one day, the same default as in ReqType::details, so the list and
        // the panel agree.
        const qint64 n = str("days").isEmpty() ? 1 : r["days"].integer();
        // Without an end date the leave ends on its start day, so the from and to rows show the
        // same date.
        QList<Fact> out{{QStringLiteral("النوع"), label},
                        {QStringLiteral("المدة"), Bidi::rtl(Bidi::ltr(QString::number(n)) + QStringLiteral(" يوم"))},
                        {QStringLiteral("من"), day(r["date"])},
                        {QStringLiteral("إلى"), day(str("endDate").isEmpty() ? r["date"] : r["endDate"])}};
        if (!reason.isEmpty())
            out.append({QStringLiteral("السبب"), reason});
        return out;
    }
    if (type == QLatin1String("exit"))
        return {{QStringLiteral("اليوم"), day(r["date"])},
                {QStringLiteral("الوقت"), Bidi::ltr(str("time") + QStringLiteral(" – ") + str("timeTo"))},
                {QStringLiteral("السبب"), reason}};
    if (type == QLatin1String("mission")) {
        QString when = day(r["date"]);
        if (!str("time").isEmpty())
            when = Bidi::rtl(when + QStringLiteral(" · ") + Bidi::ltr(str("time")));
        QList<Fact> out{{QStringLiteral("المكان"), !str("place").isEmpty() ? str("place") : reason}, {QStringLiteral("الموعد"), when}};
        if (!str("note").isEmpty())
            out.append({QStringLiteral("ملاحظة"), str("note")});
        return out;
    }
    if (type == QLatin1String("assignment")) {
        QList<Fact> out{{QStringLiteral("المطلوب"), str("title")},
                        {QStringLiteral("الموعد النهائي"), stamp(r["dueAt"], QStringLiteral("dd/MM HH:mm"))}};
        if (!str("note").isEmpty())
            out.append({QStringLiteral("تفاصيل"), str("note")});
        // The later step wins: doneAt hides acceptedAt, and without either the assignment counts
        // as not yet accepted.
        out.append({QStringLiteral("الحالة"), !str("doneAt").isEmpty()       ? QStringLiteral("أُنجز")
                                             : !str("acceptedAt").isEmpty() ? QStringLiteral("قبِله الموظف")
                                                                            : QStringLiteral("لم يقبله بعد")});
        return out;
    }
    if (type == QLatin1String("manual_attendance"))
        return {{QStringLiteral("النوع"), str("kind") == QLatin1String("out") ? QStringLiteral("خروج") : QStringLiteral("دخول")},
                {QStringLiteral("اليوم والوقت"), Bidi::rtl(day(r["date"]) + QStringLiteral(" · ") + Bidi::ltr(str("time")))},
                {QStringLiteral("السبب"), reason}};
    if (type == QLatin1String("visitor")) {
        // No exit stamp reads as not yet left, whereas a stamp that cannot be read gives the dash
        // from stamp().
        const QString out = str("visitorOutAt").isEmpty() ? QStringLiteral("لم يخرج بعد") : stamp(r["visitorOutAt"], QStringLiteral("HH:mm"));
        return {{QStringLiteral("الزائر"), str("visitorName")},
                {QStringLiteral("الهاتف"), str("visitorPhone").isEmpty() ? dash : Bidi::ltr(str("visitorPhone"))},
                {QStringLiteral("الجهة"), orDash(str("visitorOrg"))},
                {QStringLiteral("سبب الزيارة"), orDash(str("kind"))},
                {QStringLiteral("الدخول والخروج"), Bidi::rtl(stamp(r["createdAt"], QStringLiteral("HH:mm")) + QStringLiteral(" – ") + out)}};
    }
    // The remaining types and unknown ones end here, with the reason standing in for a missing
    // title.
    QList<Fact> out{{QStringLiteral("العنوان"), !str("title").isEmpty() ? str("title") : reason}};
    if (!str("note").isEmpty())
        out.append({QStringLiteral("التفاصيل"), str("note")});
    return out;
}

Plan plan(const J &r, const QDate &today)
{
    Plan out;
    const qint64 n = r["months"].integer();
    if (r["type"].str() != QLatin1String("advance") || n < 1)
        return out;
    // A monthlyDeduction in the request wins over the division. Without it, an amount of 1200 over
    // 4 months gives 300 for each cell. n is at least 1 here, so the divisor is not zero.
    const double each = !r["monthlyDeduction"].str().isEmpty() ? r["monthlyDeduction"].num() : r["amount"].num() / double(n);
    QDate start = today.addMonths(1);
    if (!start.isValid())
        start = today;
    // Dates are counted from start and not from the previous cell, so a short month does not shift
    // the later ones: after 31 January come 28 February in a common year and then 31 March. With n
    // of 8 the loop makes 6 cells and beyond becomes 2.
    for (qint64 i = 0; i < std::min<qint64>(n, 6); ++i) {
        QDate d = start.addMonths(int(i));
        if (!d.isValid())
            d = start;
        // month() is 0 for an invalid date; the clamp keeps the index between 0 and 11 even then.
        out.cells.append({Fmt::money(each), Fmt::monthNames[std::clamp(d.month(), 1, 12) - 1].toString()});
    }
    out.beyond = n > 6 ? int(n - 6) : 0;
    return out;
}

QString title(const J &r)
{
    // A typeLabel that came with the request wins over the local table.
    const QString label = r["typeLabel"].str().isEmpty() ? ReqType::meta(r["type"].str()).label : r["typeLabel"].str();
    return Bidi::rtl(QStringLiteral("طلب ") + Bidi::part(label));
}

QString subtitle(const J &r)
{
    if (!r["assignedBy"].str().isEmpty())
        return Bidi::rtl(QStringLiteral("تكليف من ") + Bidi::part(r["assignedBy"].str()));
    return Bidi::rtl(QStringLiteral("من التطبيق · ") + stamp(r["createdAt"], QStringLiteral("dd/MM/yyyy HH:mm")));
}

QString stageChip(const J &r)
{
    const QString text = ReqType::stage(r).text;
    // The prefix depends on the status and not on the waiting party, so a closed request shows its
    // bare stage.
    return r["status"].str() == QLatin1String("Pending") ? QStringLiteral("بانتظار ") + text : text;
}

QString who(const J &r)
{
    return Bidi::line({r["jobTitle"].str(), r["shopName"].str()});
}

QString waitingLine(const J &r)
{
    // The employee is handled first because the wording differs: the other parties are awaited for
    // a decision.
    if (r["waitingFor"].str() == QLatin1String("employee"))
        return QStringLiteral("بانتظار الموظف");
    return QStringLiteral("بانتظار قرار ") + ReqType::stage(r).text;
}

} // namespace RequestDetail
