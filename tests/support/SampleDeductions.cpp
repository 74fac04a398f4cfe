// Sample area: postal deductions. Nine months of results (the newest under review with lines of
// every outcome and action, the others approved), the post's text files ("POST" at their start;
// any other text is refused as no post file), the column-mapped import, the approval, the
// month's report, the action lists (one over a hundred rows), and customers' deduction years.
#include "SampleServer.h"

#include <QUrlQuery>

#include <memory>

namespace {

using Params = SampleServer::Params;

// Both import routes answer with this month: import-post in every accepted case, import when the
// posted month is unknown. It has to equal the first month built in install, 2026-11, or a reply
// would point at a month the month route answers with 404.
const QString reviewMonth = QStringLiteral("2026-11");
// Lines and action rows pick from this list by row number modulo its size. The order matters too:
// customerYear returns a filled year for the first two ids only, so the list needs at least two
// entries.
const QStringList customerIds{
    QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0101"),
    QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0102"), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0103"),
    QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0104")};
// There are eight names and makeLines also chooses outcomes by row number modulo eight, so within
// its lines a name goes with one outcome: the second name is rejected every time, the third gets
// the other code. Adding or removing a name ends that pairing.
const QStringList names{QStringLiteral("محمد بن يحيى"), QStringLiteral("فاطمة عمراني"), QStringLiteral("عبد القادر بلقاسم"),
                        QStringLiteral("خديجة زروقي"), QStringLiteral("رشيد مسعودي"), QStringLiteral("نادية شريف"),
                        QStringLiteral("كريم لعربي"), QStringLiteral("سميرة بوعلام")};

// Callers wrap each value in J themselves, because the pairs must already have that type for the
// list to be accepted.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The count and amount pair in which monthObject reports each of its totals.
J group(int count, double amount)
{
    return obj({{QStringLiteral("count"), J(count)}, {QStringLiteral("amount"), J(amount)}});
}

// One instance is made by install and shared by the route handlers, so a match or an approval made
// through one route shows in the next reply of another. The three maps are keyed by the same month
// strings and filled together; a month missing from them reads as an empty status, no lines and no
// files.
struct State
{
    // The hashes below keep no order, so the list of months is served from here.
    QList<QString> months;                  // newest first
    QHash<QString, QString> status;         // month -> "Review" / "Approved"
    QHash<QString, J::Array> lines;         // month -> lines
    QHash<QString, J::Array> files;
    int uploads = 0;
};

// Builds a month's lines from the row number alone, so the same month gives the same lines on each
// run. Outcomes repeat every 8 rows and actions every 13; as the two cycles drift apart, actions
// land on different outcomes. Row 9, for instance, is both rejected and a refund, while row 3 is
// collected and waits for a link.
J::Array makeLines(const QString &month, bool review)
{
    J::Array out;
    // 52 rows are four full rounds of the 13-row action cycle, so each of the four actions occurs
    // four times and 16 lines wait for review. Outcomes come to 38 collected, 7 rejected and 7
    // other. The 24 rows of an approved month give 18, 3 and 3.
    const int n = review ? 52 : 24;
    for (int i = 1; i <= n; ++i) {
        const int k = i % 8;
        QString outcome = QStringLiteral("collected");
        QString outcomeLabel = QStringLiteral("اقتُطع");
        QString action;
        QString issue;
        if (k == 1) {
            outcome = QStringLiteral("rejected");
            outcomeLabel = QStringLiteral("رُفض: لا رصيد");
        } else if (k == 2) {
            outcome = QStringLiteral("other");
            outcomeLabel = QStringLiteral("رمز آخر (07)");
        }
        if (review) {
            // Rows 3, 16, 29 and 42 ask for a link, and the next three branches pick their rows
            // the same way. Approved months skip this block, so their lines carry no action and
            // count as matched.
            if (i % 13 == 3) {
                action = QStringLiteral("link");
                issue = QStringLiteral("حساب غير معروف");
            } else if (i % 13 == 5) {
                action = QStringLiteral("pick");
                issue = QStringLiteral("عدة أقساط مطابقة");
            } else if (i % 13 == 7) {
                action = QStringLiteral("find");
                issue = QStringLiteral("بلا أمر مسجل");
            } else if (i % 13 == 9) {
                action = QStringLiteral("refund");
                issue = QStringLiteral("اقتطاع زائد");
            }
        }
        // The same index gives the account number and, on refund lines, the customer id, so those
        // two agree on a line.
        const int c = i % customerIds.size();
        // The id includes the month, which keeps it unique across months; the match route depends
        // on that, as it searches them all. Row 7 of 2026-11 becomes id 2026-11-l7, batch
        // b-2026-11-1, account "007712559 17", amount 3500 + 2 * 1250 = 6000 and customer account
        // A-1102. The reference is null on rows 4, 15, 26 and so on.
        J::Object line{{QStringLiteral("id"), J(QStringLiteral("%1-l%2").arg(month).arg(i))},
                       {QStringLiteral("batchId"), J(QStringLiteral("b-%1-%2").arg(month).arg(i % 3 == 0 ? 2 : 1))},
                       {QStringLiteral("rowNo"), J(i)},
                       {QStringLiteral("accountNumber"), J(QStringLiteral("00%1 %2").arg(7712300 + i * 37).arg(10 + i % 89))},
                       {QStringLiteral("name"), J(names.at(i % names.size()))},
                       {QStringLiteral("reference"), i % 11 == 4 ? J() : J(QStringLiteral("R-%1").arg(4100 + i))},
                       {QStringLiteral("amount"), J(double(3500 + (i % 5) * 1250))},
                       {QStringLiteral("outcome"), J(outcome)},
                       {QStringLiteral("outcomeLabel"), J(outcomeLabel)},
                       {QStringLiteral("customerAccountNo"), J(QStringLiteral("A-%1").arg(1100 + c))}};
        // A line with an action gets no customerName, and needsReview relies on that gap. Only a
        // refund already knows its customer, so it alone carries the customer id, yet it still
        // counts as needing review. Lines without an action get a customer, an invoice and an
        // installment from 1 to 12.
        if (!action.isEmpty()) {
            line.insert(QStringLiteral("action"), J(action));
            line.insert(QStringLiteral("issue"), J(issue));
            if (action == QLatin1String("refund"))
                line.insert(QStringLiteral("customerAccountId"), J(customerIds.at(c)));
        } else {
            line.insert(QStringLiteral("customerName"), J(names.at(i % names.size())));
            line.insert(QStringLiteral("invoiceNo"), J(QStringLiteral("F-%1").arg(200 + i)));
            line.insert(QStringLiteral("installmentSeq"), J(1 + i % 12));
        }
        out.append(J(line));
    }
    return out;
}

// A line waits while it has an action and no customer name. Members that were never inserted must
// read as empty text for this to work. The match route removes the action and sets the name, so a
// matched line drops out of the review tab and the review count together.
bool needsReview(const J &line)
{
    return !line["action"].str().isEmpty() && line["customerName"].str().isEmpty();
}

// Everything is counted anew from the stored lines at each call, so a manual match or an approval
// shows at once without any totals to keep in step. Each line is counted twice over: once by
// outcome and once as either review or matched, so both sets add up to the number of lines.
J monthObject(const State &st, const QString &m)
{
    const J::Array lines = st.lines.value(m);
    int collected = 0, rejected = 0, review = 0, other = 0, matched = 0;
    double collectedAmount = 0, rejectedAmount = 0, otherAmount = 0;
    for (const J &l : lines) {
        const QString o = l["outcome"].str();
        if (o == QLatin1String("rejected")) {
            ++rejected;
            rejectedAmount += l["amount"].num();
        } else if (o == QLatin1String("other")) {
            ++other;
            otherAmount += l["amount"].num();
        } else {
            // Any outcome other than the two named above is counted as collected, so a new outcome
            // value needs its own branch here.
            ++collected;
            collectedAmount += l["amount"].num();
        }
        if (needsReview(l))
            ++review;
        else
            ++matched;
    }
    // The action cards belong to a month under review; once it is approved the same call returns
    // an empty list of actions.
    const bool isReview = st.status.value(m) == QLatin1String("Review");
    J::Array actions;
    if (isReview) {
        // The count of 230 is written again as the total in actionRows, as is the 12 of the next
        // card. Change them together, or a card will promise a different number of rows than its
        // list returns.
        actions.append(obj({{QStringLiteral("key"), J("nodebt")}, {QStringLiteral("tone"), J("late")},
                            {QStringLiteral("title"), J(QStringLiteral("رُفضت لعدم الرصيد"))},
                            {QStringLiteral("subtitle"), J(QStringLiteral("تُعاد في الشهر القادم"))},
                            {QStringLiteral("count"), J(230)},
                            {QStringLiteral("detail"), J(QStringLiteral("حسابات بلا رصيد يوم الاقتطاع: اتصل بالعملاء قبل إعادة الأمر."))},
                            {QStringLiteral("buttonLabel"), J(QStringLiteral("قائمة الاتصال"))}}));
        actions.append(obj({{QStringLiteral("key"), J("noorder")}, {QStringLiteral("tone"), J("gold")},
                            {QStringLiteral("title"), J(QStringLiteral("أقساط بلا أمر"))},
                            {QStringLiteral("subtitle"), J(QStringLiteral("لم يصل أمرها إلى البريد"))},
                            {QStringLiteral("count"), J(12)},
                            {QStringLiteral("detail"), J(QStringLiteral("أرسل أوامر جديدة للبريد لهذه الأقساط."))},
                            {QStringLiteral("buttonLabel"), J(QStringLiteral("إرسال الأوامر"))}}));
        // With a count of zero this card has an empty list behind it: actionRows has no case for
        // its key and falls through to a total of 0.
        actions.append(obj({{QStringLiteral("key"), J("finished")}, {QStringLiteral("tone"), J("part")},
                            {QStringLiteral("title"), J(QStringLiteral("أوامر منتهية"))},
                            {QStringLiteral("subtitle"), J(QStringLiteral("يجب إيقافها لدى البريد"))},
                            {QStringLiteral("count"), J(0)},
                            {QStringLiteral("detail"), J(QStringLiteral("فواتير سُدّدت كاملة وما زال أمرها سارياً."))},
                            {QStringLiteral("buttonLabel"), J(QStringLiteral("طلب الإيقاف"))}}));
    }
    const QString year = m.left(4);
    // Expected is the sum of the other four groups, so its extra 4 lines and 14000 must follow the
    // noOrder group. A fresh review month gives 52 + 4 = 56 lines and 310750 + 14000 = 324750. The
    // matched count is scaled by 27 for autoMatched: 36 matched lines show as 972, and one manual
    // match raises that to 999.
    return obj({{QStringLiteral("month"), J(m)},
                {QStringLiteral("label"), J(QString())},
                {QStringLiteral("status"), J(st.status.value(m))},
                {QStringLiteral("totalLines"), J(int(lines.size()))},
                {QStringLiteral("collectedLines"), J(collected)},
                {QStringLiteral("rejectedLines"), J(rejected)},
                {QStringLiteral("reviewLines"), J(review)},
                {QStringLiteral("autoMatched"), J(matched * 27)},
                {QStringLiteral("files"), J(st.files.value(m))},
                {QStringLiteral("actions"), J(actions)},
                {QStringLiteral("expected"), group(int(lines.size()) + 4, collectedAmount + rejectedAmount + otherAmount + 14000)},
                {QStringLiteral("collected"), group(collected, collectedAmount)},
                {QStringLiteral("rejected"), group(rejected, rejectedAmount)},
                {QStringLiteral("otherCode"), group(other, otherAmount)},
                {QStringLiteral("noOrder"), group(4, 14000)},
                {QStringLiteral("year"), J(year)}});
}

// The short form for the list of months: it gives the number of files, where monthObject gives the
// files themselves.
J summary(const State &st, const QString &m)
{
    return obj({{QStringLiteral("month"), J(m)},
                {QStringLiteral("status"), J(st.status.value(m))},
                {QStringLiteral("files"), J(int(st.files.value(m).size()))}});
}

// Rows are generated on demand and not stored. Pages count from 1 and hold up to 100 rows, and the
// caller has to keep page at 1 or above. An unknown key gives a total of 0 and no rows.
J actionRows(const QString &key, int page)
{
    const int total = key == QLatin1String("nodebt") ? 230 : key == QLatin1String("noorder") ? 12 : 0;
    J::Array items;
    // For the 230 rows of nodebt, page 3 runs from 201 to 230 and gives 30 rows; page 4 would
    // start at 301, past the total, so the loop does not run. The total in the reply stays 230 on
    // every page.
    for (int i = (page - 1) * 100 + 1; i <= std::min(total, page * 100); ++i) {
        // Row 3 has a name with double quotes inside, which a consumer must escape when it writes
        // the rows out as delimited text. Amounts step by 1250.5, so some have a fraction: row 3
        // comes to 3500 + 3 * 1250.5 = 7251.5. Every seventh row has a note.
        items.append(obj({{QStringLiteral("fullName"), J(i == 3 ? QStringLiteral("سعيد \"الأستاذ\" قاسمي") : names.at(i % names.size()))},
                          {QStringLiteral("accountNo"), J(QStringLiteral("A-%1").arg(1100 + i))},
                          {QStringLiteral("deductionAccountNumber"), J(QStringLiteral("00%1").arg(7712300 + i * 37))},
                          {QStringLiteral("reference"), J(QStringLiteral("R-%1").arg(4100 + i))},
                          {QStringLiteral("amount"), J(3500.0 + (i % 4) * 1250.5)},
                          {QStringLiteral("note"), J(i % 7 == 0 ? QStringLiteral("رفض متكرر، يفضل الاتصال") : QString())},
                          {QStringLiteral("customerAccountId"), J(customerIds.at(i % customerIds.size()))}}));
    }
    return obj({{QStringLiteral("items"), J(items)}, {QStringLiteral("total"), J(total)}});
}

// The first two customers share the same year, attempts and orders and differ only in the reason:
// the first has a refusal for lack of funds, the second another postal code. Any other id, known
// or not, gets just hasData set to false.
J customerYear(const QString &id)
{
    if (id != customerIds.first() && id != customerIds.at(1))
        return obj({{QStringLiteral("hasData"), J(false)}});
    const bool rejected = id == customerIds.first();
    // Position is the month, January first, and the labels below follow the same order. Both loops
    // index these lists directly, so each must keep twelve entries.
    const QStringList statuses{QStringLiteral("ok"), QStringLiteral("retry"), QStringLiteral("partial"), QStringLiteral("rejected"),
                               QStringLiteral("other"), QStringLiteral("ok"), QStringLiteral("none"), QStringLiteral("ok"),
                               QStringLiteral("idle"), QStringLiteral("rejected"), QStringLiteral("waiting"), QStringLiteral("future")};
    const QStringList labels{QStringLiteral("جانفي"), QStringLiteral("فيفري"), QStringLiteral("مارس"), QStringLiteral("أفريل"),
                             QStringLiteral("ماي"), QStringLiteral("جوان"), QStringLiteral("جويلية"), QStringLiteral("أوت"),
                             QStringLiteral("سبتمبر"), QStringLiteral("أكتوبر"), QStringLiteral("نوفمبر"), QStringLiteral("ديسمبر")};
    J::Array months;
    for (int i = 0; i < 12; ++i) {
        const QString s = statuses.at(i);
        // This text stands for the ok status, which has no branch of its own; a new status without
        // a branch would get it too.
        QString caption = QStringLiteral("في الموعد");
        if (s == QLatin1String("retry"))
            caption = QStringLiteral("بعد محاولتين");
        else if (s == QLatin1String("partial"))
            caption = QStringLiteral("جزئي 2,000 من 5,000");
        else if (s == QLatin1String("rejected"))
            caption = QStringLiteral("لا رصيد · 3 محاولات");
        else if (s == QLatin1String("other"))
            caption = QStringLiteral("رمز 07");
        else if (s == QLatin1String("none"))
            caption = QStringLiteral("لم يُقدَّم أمر");
        else if (s == QLatin1String("idle"))
            caption = QStringLiteral("—");
        else if (s == QLatin1String("waiting"))
            caption = QStringLiteral("بانتظار ملف البريد");
        else if (s == QLatin1String("future"))
            caption = QStringLiteral("لم يحن بعد");
        // Here paid means the full 5000 was taken. A partial month is left out and gets its 2000
        // separately below, and it shows no day. The attempts loop uses a wider meaning that
        // includes partial.
        const bool paid = s == QLatin1String("ok") || s == QLatin1String("retry");
        // The month is padded to two digits, so index 0 gives 2026-01. The day of a paid month is
        // 24 + i % 4, such as 25 for February.
        months.append(obj({{QStringLiteral("month"), J(QStringLiteral("2026-%1").arg(i + 1, 2, 10, QLatin1Char('0')))},
                           {QStringLiteral("label"), J(labels.at(i))},
                           {QStringLiteral("status"), J(s)},
                           {QStringLiteral("collected"), J(paid ? 5000.0 : s == QLatin1String("partial") ? 2000.0 : 0.0)},
                           {QStringLiteral("expected"), J(5000.0)},
                           {QStringLiteral("caption"), J(caption)},
                           {QStringLiteral("day"), J(paid ? QStringLiteral("يوم %1").arg(24 + i % 4) : QString())}}));
    }
    J::Array attempts;
    // Runs backwards to list the newest attempts first, and starts at index 10 because December,
    // the future month, has had none.
    for (int i = 10; i >= 0; --i) {
        // A refused month reports three copies within one entry, in line with the three attempts
        // named in its caption.
        const int copies = statuses.at(i) == QLatin1String("rejected") ? 3 : 1;
        // Indexes 9, 6, 3 and 0 give two entries, the second under another reference, so the
        // eleven months make 15 attempts.
        for (int c = 0; c < (i % 3 == 0 ? 2 : 1); ++c) {
            const QString s = statuses.at(i);
            // Partial counts as paid here, so a partial month appears as a collected attempt with
            // a date and an entry in the accounts.
            const bool paid = s == QLatin1String("ok") || s == QLatin1String("retry") || s == QLatin1String("partial");
            // October, index 9, gives two rejected entries with 3 copies, no deduction date and a
            // file name ending in 202610.txt. Months whose status is neither paid nor rejected,
            // such as waiting, come out with the outcome other.
            attempts.append(obj({{QStringLiteral("month"), J(QStringLiteral("2026-%1").arg(i + 1, 2, 10, QLatin1Char('0')))},
                                 {QStringLiteral("monthLabel"), J(labels.at(i))},
                                 {QStringLiteral("reference"), J(c == 0 ? QStringLiteral("R-4107") : QStringLiteral("R-5120"))},
                                 {QStringLiteral("amount"), J(paid ? 5000.0 : 5000.0)},
                                 {QStringLiteral("copies"), J(copies)},
                                 {QStringLiteral("outcome"), J(paid ? QStringLiteral("collected") : s == QLatin1String("rejected") ? QStringLiteral("rejected") : QStringLiteral("other"))},
                                 {QStringLiteral("outcomeLabel"), J(paid ? QStringLiteral("اقتُطع") : s == QLatin1String("rejected") ? QStringLiteral("رُفض: لا رصيد") : QStringLiteral("لم يُقدَّم"))},
                                 {QStringLiteral("deductedOn"), paid ? J(QStringLiteral("2026-%1-25").arg(i + 1, 2, 10, QLatin1Char('0'))) : J()},
                                 {QStringLiteral("inAccounts"), J(paid)},
                                 {QStringLiteral("accountsLabel"), J(paid ? QStringLiteral("دفعة مسجلة") : QStringLiteral("غير مسجل"))},
                                 {QStringLiteral("fileName"), J(QStringLiteral("RESULTAT_CCP_NORD_2026%1.txt").arg(i + 1, 2, 10, QLatin1Char('0')))}}));
        }
    }
    J reason;
    if (rejected)
        reason = obj({{QStringLiteral("key"), J("rejected")},
                      {QStringLiteral("title"), J(QStringLiteral("رفض البريد الاقتطاع لعدم كفاية الرصيد"))},
                      {QStringLiteral("detail"), J(QStringLiteral("رُفض أمر أكتوبر ثلاث مرات. آخر محاولة 28/10/2026."))}});
    else
        reason = obj({{QStringLiteral("key"), J("other")}, {QStringLiteral("title"), J(QStringLiteral("رمز بريد آخر (07)"))}});
    // The stats and the orders are fixed values; editing the statuses above changes the months and
    // attempts but not these.
    return obj({{QStringLiteral("hasData"), J(true)},
                {QStringLiteral("year"), J(2026)},
                {QStringLiteral("reason"), reason},
                {QStringLiteral("stats"), obj({{QStringLiteral("monthsCollected"), J(7)}, {QStringLiteral("monthsPresented"), J(10)},
                                               {QStringLiteral("collectedAmount"), J(37000.0)}, {QStringLiteral("averageDay"), J(25)},
                                               {QStringLiteral("lastSuccess"), J(QStringLiteral("2026-08-26"))}})},
                {QStringLiteral("months"), J(months)},
                {QStringLiteral("orders"), J(J::Array{
                     obj({{QStringLiteral("active"), J(true)}, {QStringLiteral("invoiceNo"), J("F-231")}, {QStringLiteral("reference"), J("R-4107")},
                          {QStringLiteral("firstMonth"), J("2026-01")}, {QStringLiteral("postalAccountName"), J(QStringLiteral("CCP الشمال"))},
                          {QStringLiteral("monthlyAmount"), J(5000.0)}}),
                     obj({{QStringLiteral("active"), J(false)}, {QStringLiteral("carried"), J(true)}, {QStringLiteral("reference"), J("R-3980")},
                          {QStringLiteral("stateLabel"), J(QStringLiteral("موقوف منذ 12/2025"))}, {QStringLiteral("postalAccountName"), J(QStringLiteral("CCP الشمال"))},
                          {QStringLiteral("monthlyAmount"), J(3500.0)}})})},
                {QStringLiteral("attempts"), J(attempts)}});
}

// Reads a plain text field from a multipart form body. The marker includes the blank line right
// after the name, so a part with anything more in its headers, such as a file name, is not found.
// A body holding name="month", a blank line and 2026-10 gives "2026-10"; a missing field gives an
// empty string.
QString field(const QByteArray &body, const QByteArray &name)
{
    const QByteArray marker = "name=\"" + name + "\"\r\n\r\n";
    const qsizetype at = body.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype from = at + marker.size();
    return QString::fromUtf8(body.mid(from, body.indexOf("\r\n", from) - from));
}

// Returns only the first 8 bytes of the uploaded file, enough for the check of its opening word in
// import-post. Without a file part the result is empty, so that check fails and the upload is
// refused.
QByteArray fileContent(const QByteArray &body)
{
    const qsizetype at = body.indexOf("name=\"file\"");
    if (at < 0)
        return {};
    // The search for the blank line starts at the part's name, which skips the rest of its
    // headers, file name and content type included; the 4 steps over the two line ends themselves.
    const qsizetype from = body.indexOf("\r\n\r\n", at) + 4;
    return body.mid(from, 8);
}

// Fills the state first, then registers the routes over it. Handlers hold the state by shared
// pointer, which keeps it alive after this function returns, but they hold the server by
// reference, so the server must outlive them. Each handler asks requireUser first and returns its
// refusal before touching any data.
void install(SampleServer &s)
{
    auto st = std::make_shared<State>();
    // Counts down from 2026-11 at index 0 to 2026-03 at index 8, which puts the newest month
    // first. Only index 0 is under review, and the status and the lines must use the same test for
    // that.
    for (int i = 0; i < 9; ++i) {
        const QString m = QStringLiteral("2026-%1").arg(11 - i, 2, 10, QLatin1Char('0'));
        st->months.append(m);
        st->status.insert(m, i == 0 ? QStringLiteral("Review") : QStringLiteral("Approved"));
        st->lines.insert(m, makeLines(m, i == 0));
        J::Array files;
        for (const auto &[acc, n] : QList<std::pair<QString, int>>{{QStringLiteral("CCP الشمال"), 1}, {QStringLiteral("CCP الجنوب"), 2}}) {
            // The line counts and sums are fixed and do not come from makeLines. The second
            // placeholder is used twice in the upload time, so the first file of 2026-11 gets
            // 2026-11-02T09:12:00Z and the second 2026-11-03T09:13:00Z.
            files.append(obj({{QStringLiteral("fileName"), J(QStringLiteral("RESULTAT_%1_%2.txt").arg(n == 1 ? "NORD" : "SUD").arg(m))},
                              {QStringLiteral("postalAccountName"), J(acc)},
                              {QStringLiteral("lines"), J(n == 1 ? 1234.0 : 812.0)},
                              {QStringLiteral("collected"), J(n == 1 ? 1250000.0 : 640500.0)},
                              {QStringLiteral("status"), J(st->status.value(m))},
                              {QStringLiteral("uploadedAt"), J(QStringLiteral("%1-0%2T09:1%2:00Z").arg(m).arg(n + 1))},
                              {QStringLiteral("uploadedBy"), J(QStringLiteral("أمينة"))}}));
        }
        st->files.insert(m, files);
    }

    const auto perm = QStringLiteral("deductions.manage");

    s.route("GET", QStringLiteral("api/deductions/months"), [&s, st, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        J::Array out;
        for (const QString &m : st->months)
            out.append(summary(*st, m));
        return fake::Reply::json(J(out));
    });

    s.route("GET", QStringLiteral("api/deductions/month/{m}"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString m = p[QStringLiteral("m")];
        // Needed because monthObject does not fail on an unknown month: it would return one with
        // an empty status and zero lines.
        if (!st->status.contains(m))
            return SampleServer::error(404, QStringLiteral("الشهر غير موجود."), QStringLiteral("not_found"));
        return fake::Reply::json(monthObject(*st, m));
    });

    // Filters by tab, then by search text, then cuts out the page. An unknown month is not refused
    // here; it gives no items and a total of 0.
    s.route("GET", QStringLiteral("api/deductions/month/{m}/lines"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString tab = r.query.queryItemValue(QStringLiteral("tab"));
        // Full decoding turns percent escapes back into characters, so Arabic names and spaces
        // compare with the stored text.
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        // A missing or non-numeric value converts to 0 and is raised to 1. A request without
        // pageSize therefore gets a single row per page.
        const int page = std::max(1, r.query.queryItemValue(QStringLiteral("page")).toInt());
        const int size = std::max(1, r.query.queryItemValue(QStringLiteral("pageSize")).toInt());
        J::Array matching;
        for (const J &l : st->lines.value(p[QStringLiteral("m")])) {
            const QString o = l["outcome"].str();
            if (tab == QLatin1String("collected") && o != QLatin1String("collected"))
                continue;
            // The rejected tab takes everything that was not collected, the other code included:
            // 14 lines in the review month, 7 of each. A missing or unknown tab lets all lines
            // through.
            if (tab == QLatin1String("rejected") && o == QLatin1String("collected"))
                continue;
            // Review cuts across outcomes, so a line can be in this tab and in one of the other
            // two; row 3 is also in the collected tab.
            if (tab == QLatin1String("review") && !needsReview(l))
                continue;
            // A line stays if any one of the three fields contains the text. The comparison is
            // case-sensitive.
            if (!q.isEmpty() && !l["name"].str().contains(q) && !l["accountNumber"].str().contains(q) && !l["reference"].str().contains(q))
                continue;
            matching.append(l);
        }
        // The total counts all matching lines, not just this page, so the caller can work out how
        // many pages there are. Page 2 of size 20 skips the first 20.
        return fake::Reply::json(obj({{QStringLiteral("items"), J(matching.mid((page - 1) * size, size))},
                                      {QStringLiteral("total"), J(int(matching.size()))}}));
    });

    // Ties a line to a customer by hand. The line id alone finds it, across all months; the batch
    // in the path plays no part.
    s.route("POST", QStringLiteral("api/deductions/{batch}/lines/{line}/match"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString customer = r.json()["customerAccountId"].str();
        for (auto it = st->lines.begin(); it != st->lines.end(); ++it) {
            // The reference matters: the assignment below must reach the stored line, or the match
            // would be lost after this reply.
            for (J &l : *it) {
                if (l.id() != p[QStringLiteral("line")])
                    continue;
                J::Object o = l.rawObj();
                // Dropping the action and its issue and setting a customer name takes the line off
                // the review list. The name is a fixed text whichever customer was sent.
                o.remove(QStringLiteral("action"));
                o.remove(QStringLiteral("issue"));
                o.insert(QStringLiteral("customerAccountId"), J(customer));
                o.insert(QStringLiteral("customerName"), J(QStringLiteral("عميل مربوط يدوياً")));
                l = J(o);
                return fake::Reply::json(l);
            }
        }
        return SampleServer::error(404, QStringLiteral("السطر غير موجود."), QStringLiteral("not_found"));
    });

    s.route("POST", QStringLiteral("api/deductions/month/{m}/approve"), [&s, st, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString m = p[QStringLiteral("m")];
        // An unknown month reads as an empty status, so it gets this same 409 and not a 404. Lines
        // still waiting for review do not hold the approval back.
        if (st->status.value(m) != QLatin1String("Review"))
            return SampleServer::error(409, QStringLiteral("الشهر معتمد من قبل."), QStringLiteral("already_approved"));
        st->status.insert(m, QStringLiteral("Approved"));
        return fake::Reply::json(monthObject(*st, m));
    });

    s.route("GET", QStringLiteral("api/deductions/month/{m}/report"), [&s, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::raw(QByteArray("PK\x03\x04 sample workbook", 23), 200,
                                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });

    s.route("GET", QStringLiteral("api/deductions/month/{m}/actions/{key}"), [&s, perm](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // actionRows needs a page of at least 1, so a missing or invalid page becomes the first
        // one. The month in the path has no effect on the rows.
        return fake::Reply::json(actionRows(p[QStringLiteral("key")], std::max(1, r.query.queryItemValue(QStringLiteral("page")).toInt())));
    });

    s.route("POST", QStringLiteral("api/deductions/import-post"), [&s, st, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        // The match is exact and in capitals, and a request without a file part fails it as well.
        if (!fileContent(r.body).startsWith("POST"))
            return SampleServer::error(400, QStringLiteral("الملف ليس ملف نتيجة البريد."), QStringLiteral("not_post_file"));
        ++st->uploads;
        // The reply is a list with one result, unlike the single object returned by the
        // column-mapped import. The figures are fixed, and no lines are added to the month.
        return fake::Reply::json(J(J::Array{obj({{QStringLiteral("lineCount"), J(812)}, {QStringLiteral("matched"), J(790)},
                                                 {QStringLiteral("excess"), J(4)}, {QStringLiteral("month"), J(reviewMonth)}})}));
    });

    // The uploaded file is not read; any permitted request gets the same six column names.
    s.route("POST", QStringLiteral("api/deductions/columns"), [&s, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        J::Array headers;
        for (const char *h : {"N° CCP", "Nom et prénom", "Référence", "Montant", "Date", "Statut"})
            headers.append(J(QString::fromUtf8(h)));
        return fake::Reply::json(obj({{QStringLiteral("headers"), J(headers)}}));
    });

    s.route("POST", QStringLiteral("api/deductions/import"), [&s, st, perm](const fake::Request &r, const Params &) {
        const auto caller = s.requireUser(r, perm);
        if (!caller.ok())
            return *caller.refusal;
        const QString month = field(r.body, "month");
        // A known month is echoed back, such as 2026-10; a missing or unknown one, such as
        // 2025-10, is answered as 2026-11. The stored lines stay as they are.
        return fake::Reply::json(obj({{QStringLiteral("lineCount"), J(1452)}, {QStringLiteral("matched"), J(1200)},
                                      {QStringLiteral("excess"), J(14)}, {QStringLiteral("month"), J(st->status.contains(month) ? month : reviewMonth)}}));
    });

    // This route asks for the right to view customers, not the one for managing deductions. An
    // unknown id gets a reply without data, not an error.
    s.route("GET", QStringLiteral("api/customers/{id}/deductions"), [&s](const fake::Request &r, const Params &p) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.view"));
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(customerYear(p[QStringLiteral("id")]));
    });
}

} // namespace

// The install function is in an unnamed namespace, so it can share its name with that of another
// area, and this line has to stay in the same file to reach it.
TERAVO_SAMPLE_AREA(deductions, install);
