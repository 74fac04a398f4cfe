// Sample area: the journal. Six months up to the current one, each with entries made by
// vouchers, postal deductions and hand, some cancelled; the two oldest months locked. The trial
// balance is summed from the month's entries that stand, so a posted manual entry shows there.
#include "SampleServer.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <memory>

namespace {

using Params = SampleServer::Params;

// One side of an entry. The seeded lines fill either debit or credit and leave the other at 0; a
// manual line is kept as it was sent.
struct Line
{
    QString code;
    double debit = 0;
    double credit = 0;
};

struct Entry
{
    QString no;
    QString description;
    // ISO text in UTC, with the time of day.
    QString date;
    QString source;      // voucher, deduction, manual
    QString createdBy;
    QString status;      // Posted, Cancelled
    QList<Line> lines;
};

// A period and its entries. The lock is tested when a manual entry arrives; reading a locked month
// is not restricted.
struct Month
{
    // Written yyyy-MM; findMonth looks a period up by this exact text.
    QString month;
    bool locked = false;
    // Who locked the month; emptied when it is opened again.
    QString by;
    QString reason;
    QList<Entry> entries; // newest first
};

struct Journal
{
    // The order here is also the order of the rows in the trial balance and in the account list.
    QList<std::pair<QString, QString>> accounts; // code, name
    QList<Month> months;                          // newest first
    // Shared by all months. The seed uses 139 numbers, JV-5001 to JV-5139, so the first manual
    // entry becomes JV-5140.
    int nextNo = 5001;
};

// A code outside the list gives an empty name.
QString accountName(const Journal &j, const QString &code)
{
    for (const auto &[c, n] : j.accounts)
        if (c == code)
            return n;
    return {};
}

// Any source other than the two tested ones is labelled as manual.
QString sourceLabel(const QString &source)
{
    if (source == QLatin1String("voucher"))
        return QStringLiteral("سند");
    if (source == QLatin1String("deduction"))
        return QStringLiteral("اقتطاع بريدي");
    return QStringLiteral("يدوي");
}

// Only the debit side is summed for total. The credit side comes to the same figure, as the seeded
// entries are made of equal pairs and the manual ones are checked for balance.
J entryJson(const Journal &j, const Entry &e)
{
    J::Array lines;
    double total = 0;
    for (const Line &l : e.lines) {
        total += l.debit;
        lines.append(J(J::Object{{"accountCode", J(l.code)}, {"accountName", J(accountName(j, l.code))},
                                 {"debit", J(l.debit)}, {"credit", J(l.credit)}}));
    }
    return J(J::Object{{"no", J(e.no)}, {"description", J(e.description)}, {"date", J(e.date)},
                       {"source", J(e.source)}, {"sourceLabel", J(sourceLabel(e.source))},
                       {"createdBy", J(e.createdBy)}, {"status", J(e.status)}, {"total", J(total)},
                       {"lines", J(lines)}});
}

// Follows the real clock, so the seeded months move along with the day on which the program is
// started.
QString currentMonth()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
}

void build(Journal &j)
{
    j.accounts = {{QStringLiteral("411"), QStringLiteral("العملاء")},
                  {QStringLiteral("401"), QStringLiteral("الموردون")},
                  {QStringLiteral("512"), QStringLiteral("البنك")},
                  {QStringLiteral("513"), QStringLiteral("الحساب البريدي")},
                  {QStringLiteral("530"), QStringLiteral("الصندوق")},
                  {QStringLiteral("607"), QStringLiteral("مشتريات البضائع")},
                  {QStringLiteral("631"), QStringLiteral("أجور المستخدمين")},
                  {QStringLiteral("626"), QStringLiteral("مصاريف البريد والاتصال")},
                  {QStringLiteral("700"), QStringLiteral("مبيعات البضائع")}};
    // The first of the month is needed because the entry dates below are counted as days from it.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QStringList people = {QStringLiteral("سليمة بن علي"), QStringLiteral("كمال حداد"), QStringLiteral("المدير")};
    // Runs from the current month backwards, which puts the newest month first in the list.
    for (int back = 0; back < 6; ++back) {
        const QDate start = first.addMonths(-back);
        Month m;
        m.month = start.toString(QStringLiteral("yyyy-MM"));
        if (back >= 4) {
            m.locked = true;
            m.by = QStringLiteral("المدير");
            // Of the two locked months, only the oldest carries a reason, so both forms are
            // present.
            m.reason = back == 5 ? QStringLiteral("إقفال شهري") : QString();
        }
        // The current month has entries up to today only; the others fill their month.
        const int days = back == 0 ? QDate::currentDate().day() : start.daysInMonth();
        // The current month gets 34 entries, more than one page of 30, so its second page holds 4.
        // The others get from 15 in the last month to 27 in the oldest.
        const int count = back == 0 ? 34 : 12 + back * 3;
        for (int i = 0; i < count; ++i) {
            Entry e;
            e.no = QStringLiteral("JV-%1").arg(j.nextNo++);
            // Steps of seven days wrap round within the month, so the dates are not in order. With
            // 30 days, i = 5 gives 35 % 30 = 5, the 6th of the month.
            const QDate day = start.addDays((i * 7) % days);
            e.date = QDateTime(day, QTime(10, 0), QTimeZone::utc()).toString(Qt::ISODate);
            e.createdBy = people[i % people.size()];
            // Hits i = 5, 16 and 27, so the current month has three cancelled entries.
            e.status = i % 11 == 5 ? QStringLiteral("Cancelled") : QStringLiteral("Posted");
            // For i = 4 this is 1500 * 5 + 1 * 250.5 = 7750.5; that entry is a deduction, which
            // books four times as much, 31002.
            const double amount = 1500.0 * ((i % 7) + 1) + (i % 3) * 250.5;
            // The remainder chooses source, text and accounts together. Each case books the same
            // sum once as debit and once as credit, which keeps the trial balance even.
            switch (i % 3) {
            case 0:
                e.source = QStringLiteral("voucher");
                e.description = QStringLiteral("سند قبض: تحصيل قسط");
                e.lines = {{QStringLiteral("530"), amount, 0}, {QStringLiteral("411"), 0, amount}};
                break;
            case 1:
                e.source = QStringLiteral("deduction");
                e.description = QStringLiteral("اقتطاعات بريد الجزائر");
                e.lines = {{QStringLiteral("513"), amount * 4, 0}, {QStringLiteral("411"), 0, amount * 4}};
                break;
            default:
                e.source = QStringLiteral("manual");
                e.description = QStringLiteral("إثبات أجور الشهر");
                e.lines = {{QStringLiteral("631"), amount * 10, 0}, {QStringLiteral("512"), 0, amount * 10}};
                break;
            }
            // Put in front, so the highest number of the month comes first.
            m.entries.prepend(e);
        }
        j.months.append(m);
    }
}

// The pointer leads into the stored list, so changes made through it last. It stays valid because
// no month is added after build. An unknown or empty month gives null.
Month *findMonth(Journal &j, const QString &month)
{
    for (Month &m : j.months)
        if (m.month == month)
            return &m;
    return nullptr;
}

// Builds the whole reply for the page. The source filter and the page number affect entries and
// total only; periods, accounts and the trial balance are the same on each page. The page must be
// 1 or higher.
J journalReply(Journal &j, const QString &month, const QString &source, int page)
{
    // All periods are sent whichever month is asked for, each with its full number of entries,
    // cancelled ones included.
    J::Array periods;
    for (const Month &m : j.months)
        periods.append(J(J::Object{{"month", J(m.month)}, {"locked", J(m.locked)}, {"by", J(m.by)},
                                   {"reason", J(m.reason)}, {"entries", J(qint64(m.entries.size()))}}));
    J::Array entries;
    J::Array trial;
    qint64 total = 0;
    // An unknown month is no error here: entries and trial stay empty and total stays 0, while
    // periods and accounts are still sent.
    if (const Month *m = findMonth(j, month)) {
        // Holds pointers to avoid copying entries; they are good for this call, as nothing here
        // changes the month.
        QList<const Entry *> matching;
        for (const Entry &e : m->entries)
            if (source.isEmpty() || e.source == source)
                matching.append(&e);
        total = matching.size();
        // Page 2 covers indexes 30 to 59, cut off at the end of the list: with 34 matches it sends
        // 30 to 33.
        for (qsizetype i = qsizetype(page - 1) * 30; i < matching.size() && i < qsizetype(page) * 30; ++i)
            entries.append(entryJson(j, *matching[i]));
        // Goes through the whole month and not through matching, so neither filter nor page can
        // throw the two sides out of balance.
        for (const auto &[code, name] : j.accounts) {
            double debit = 0;
            double credit = 0;
            for (const Entry &e : m->entries) {
                if (e.status == QLatin1String("Cancelled"))
                    continue;
                for (const Line &l : e.lines)
                    if (l.code == code) {
                        debit += l.debit;
                        credit += l.credit;
                    }
            }
            // Accounts without any movement in the month are left out.
            if (debit != 0 || credit != 0)
                trial.append(J(J::Object{{"code", J(code)}, {"name", J(name)}, {"debit", J(debit)}, {"credit", J(credit)}}));
        }
    }
    J::Array accounts;
    for (const auto &[code, name] : j.accounts)
        accounts.append(J(J::Object{{"code", J(code)}, {"name", J(name)}}));
    return J(J::Object{{"entries", J(entries)}, {"total", J(total)}, {"periods", J(periods)},
                       {"trial", J(trial)}, {"accounts", J(accounts)}});
}

void install(SampleServer &server)
{
    // The three routes share this one journal, which stays alive through the pointer copied into
    // each of them.
    auto journal = std::make_shared<Journal>();
    build(*journal);
    SampleServer *sp = &server;
    const QString right = QStringLiteral("journals.manage");

    server.route("GET", QStringLiteral("api/finance/journal"), [sp, journal, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        const auto value = [&](const char *key) { return r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
        // A page that is missing or not a number converts to 0 and becomes 1.
        return fake::Reply::json(journalReply(*journal, value("month"), value("source"), std::max(1, value("page").toInt())));
    });

    // A manual entry goes into today's month, which must be open; debit and credit must agree.
    server.route("POST", QStringLiteral("api/finance/journal"), [sp, journal, right](const fake::Request &r, const Params &) {
        const auto caller = sp->requireUser(r, right);
        if (!caller.ok())
            return *caller.refusal;
        // The months are made once at start. If the program runs on into a new month, nothing is
        // found for it and the answer is 404.
        Month *m = findMonth(*journal, currentMonth());
        if (!m)
            return SampleServer::error(404, QStringLiteral("الشهر غير موجود."), QStringLiteral("not_found"));
        if (m->locked)
            return SampleServer::error(409, QStringLiteral("الشهر مقفل، لا يُقبل فيه قيد."), QStringLiteral("period_locked"));
        const J body = r.json();
        Entry e;
        double debit = 0;
        double credit = 0;
        // The lines are collected and summed in a local entry, so a refusal below leaves the
        // journal as it was.
        for (const J &l : body["lines"].arr()) {
            e.lines.append({l["accountCode"].str(), l["debit"].num(), l["credit"].num()});
            debit += l["debit"].num();
            credit += l["credit"].num();
        }
        // The sums are compared in whole hundredths, since doubles may differ in the last digits:
        // 0.1 + 0.2 is not exactly 0.3, yet both round to 30. The test on debit also turns away an
        // entry made of zeros.
        if (e.lines.size() < 2 || std::llround(debit * 100) != std::llround(credit * 100) || debit <= 0)
            return SampleServer::error(400, QStringLiteral("القيد غير متوازن."), QStringLiteral("unbalanced"));
        // The number is drawn after the checks, so refused entries leave no gap.
        e.no = QStringLiteral("JV-%1").arg(journal->nextNo++);
        e.description = body["description"].str();
        e.date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        e.source = QStringLiteral("manual");
        e.createdBy = caller.user["fullName"].str();
        e.status = QStringLiteral("Posted");
        // The front keeps the newest first. The next trial balance includes the entry, because it
        // is summed on each request.
        m->entries.prepend(e);
        return fake::Reply::json(entryJson(*journal, e));
    });

    server.route("POST", QStringLiteral("api/finance/periods"), [sp, journal](const fake::Request &r, const Params &) {
        // Closing and reopening ask for a right of their own, apart from the one for reading and
        // writing entries.
        const auto caller = sp->requireUser(r, QStringLiteral("periods.close"));
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        Month *m = findMonth(*journal, body["month"].str());
        if (!m)
            return SampleServer::error(404, QStringLiteral("الشهر غير موجود."), QStringLiteral("not_found"));
        const bool lock = body["lock"].boolean();
        // Only reopening needs a reason; a lock is accepted without one. Spaces alone do not
        // count.
        if (!lock && body["reason"].str().trimmed().isEmpty())
            return SampleServer::error(400, QStringLiteral("سبب إعادة الفتح مطلوب."), QStringLiteral("reason_required"));
        m->locked = lock;
        m->by = lock ? caller.user["fullName"].str() : QString();
        m->reason.clear();
        return fake::Reply::json(J(J::Object{{"month", J(m->month)}, {"locked", J(m->locked)}}));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(journal, install);
