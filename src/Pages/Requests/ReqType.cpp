/*
 * Turns a request's JSON into short Arabic texts and looks for the screen. A fixed table maps a
 * type key to its label, icon and colours, and meta() searches it. details() picks fields by type,
 * formats them with the small helpers at the top and hands the parts to join(), which drops the
 * missing ones. stage() maps the status and the waiting party to a text and a colour. The
 * functions keep nothing between calls apart from the table, so they can be called in any order.
 */
#include "ReqType.h"

#include "Bidi.h"
#include "Fmt.h"

namespace ReqType {

namespace {

// The fallback colours of meta() have the same values as the grey pair in the table's visitor and
// other rows, so an unknown type looks like those two.
const QColor grey(0x68, 0x73, 0x87);
const QColor greyBg(0xEE, 0xF1, 0xF5);

QColor hex(const QString &text)
{
    return QColor::fromString(text);
}

// Picks the Arabic form that agrees with the number: 1 and 2 have their own forms, 3 to 10 take
// the plural, and the rest, such as 0 or 11, take the accusative singular. The caller writes the
// number itself.
QString dayWord(qint64 n)
{
    if (n == 1)
        return QStringLiteral("يوم");
    if (n == 2)
        return QStringLiteral("يومان");
    if (n >= 3 && n <= 10)
        return QStringLiteral("أيام");
    return QStringLiteral("يوماً");
}

// Returns the words for one and two months without a digit. For other counts it splits the text of
// Fmt::months at the first space and isolates the part before it; a text without a space is
// returned as it came.
QString monthsPhrase(qint64 m)
{
    if (m == 1)
        return QStringLiteral("شهر");
    if (m == 2)
        return QStringLiteral("شهران");
    const QString text = Fmt::months(m);
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : Bidi::ltr(text.left(space)) + text.mid(space);
}

// An unknown or missing kind falls back to the general word for leave, so the summary still begins
// with a readable part.
QString leaveKind(const QString &kind)
{
    if (kind == QLatin1String("annual"))
        return QStringLiteral("سنوية");
    if (kind == QLatin1String("sick"))
        return QStringLiteral("مرضية");
    if (kind == QLatin1String("exceptional"))
        return QStringLiteral("استثنائية");
    return QStringLiteral("إجازة");
}

// "dd/MM" isolated left to right; nothing for an empty text.
QString day(const J &v)
{
    const QString d = dm(v.opt());
    return d.isEmpty() ? d : Bidi::ltr(d);
}

QString ltr(const QString &text)
{
    return text.isEmpty() ? text : Bidi::ltr(text);
}

// A missing stamp and one that Fmt::isoDate cannot read both give a dash.
QString clock(const std::optional<QString> &stamp)
{
    const auto at = stamp ? Fmt::isoDate(*stamp) : std::nullopt;
    return at ? Bidi::ltr(Fmt::out(*at, QStringLiteral("HH:mm"))) : QStringLiteral("—");
}

} // namespace

const QList<Row> &all()
{
    // Built on the first call and then shared, so the returned reference stays valid while the
    // program runs. A new type needs a row here, and also a branch in details() unless the title
    // and note of its final case suit it.
    static const QList<Row> rows{
        {QStringLiteral("leave"), QStringLiteral("إجازة"), QStringLiteral("calendar-days"), QStringLiteral("#7C3AED"), QStringLiteral("#F0E9FE")},
        {QStringLiteral("exit"), QStringLiteral("إذن"), QStringLiteral("clock"), QStringLiteral("#2563EB"), QStringLiteral("#E7EEFD")},
        {QStringLiteral("mission"), QStringLiteral("مهمة"), QStringLiteral("briefcase"), QStringLiteral("#14417E"), QStringLiteral("#E7EDF8")},
        {QStringLiteral("assignment"), QStringLiteral("تكليف"), QStringLiteral("clipboard-check"), QStringLiteral("#0F766E"), QStringLiteral("#E1F3F1")},
        {QStringLiteral("advance"), QStringLiteral("سلفة"), QStringLiteral("banknote"), QStringLiteral("#15803D"), QStringLiteral("#E5F4EA")},
        {QStringLiteral("custody"), QStringLiteral("عهدة"), QStringLiteral("key-round"), QStringLiteral("#B8740B"), QStringLiteral("#FBF1DE")},
        {QStringLiteral("manual_attendance"), QStringLiteral("إعفاء بصمة"), QStringLiteral("fingerprint"), QStringLiteral("#2563EB"), QStringLiteral("#E7EEFD")},
        {QStringLiteral("visitor"), QStringLiteral("تسجيل زائر"), QStringLiteral("user-plus"), QStringLiteral("#687387"), QStringLiteral("#EEF1F5")},
        {QStringLiteral("other"), QStringLiteral("متنوع"), QStringLiteral("message-square"), QStringLiteral("#687387"), QStringLiteral("#EEF1F5")},
    };
    return rows;
}

Look meta(const QString &key)
{
    for (const Row &r : all())
        if (r.key == key)
            return {r.label, r.icon, hex(r.fg), hex(r.bg)};
    return {key, QStringLiteral("file-text"), grey, greyBg};
}

QString dm(const std::optional<QString> &text)
{
    if (!text || text->size() < 10)
        return {};
    // Cutting at ten characters drops the time of a full stamp: 2025-03-09T08:15 becomes
    // 2025-03-09, which splits into 2025, 03 and 09 and gives 09/03.
    const QString head = text->left(10);
    const QStringList pieces = head.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() == 3)
        return pieces[2] + u'/' + pieces[1];
    return head;
}

QString join(const QList<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const auto &p : parts)
        if (p && !p->isEmpty())
            kept.append(*p);
    return Bidi::rtl(kept.join(QStringLiteral(" · ")));
}

QString details(const J &r)
{
    const std::optional<QString> reason = r["reason"].opt();
    const QString type = r["type"].str();
    // opt() keeps a missing field absent for join(), while str() gives plain text for the tests on
    // emptiness and for building phrases.
    const auto opt = [&r](const char *key) { return r[key].opt(); };
    const auto str = [&r](const char *key) { return r[key].str(); };

    if (type == QLatin1String("leave")) {
        // A leave without a day count reads as one day. With days 3, date 2025-03-09 and endDate
        // 2025-03-11 the part holds 3, the plural word and the range from 09/03 to 11/03; without
        // an end date the start day stands alone.
        const qint64 n = str("days").isEmpty() ? 1 : r["days"].integer();
        const QString range = !str("endDate").isEmpty()
                                  ? QStringLiteral("من ") + day(r["date"]) + QStringLiteral(" إلى ") + day(r["endDate"])
                                  : day(r["date"]);
        return join({leaveKind(str("kind")), Bidi::ltr(QString::number(n)) + u' ' + dayWord(n) + u' ' + range, reason});
    }
    if (type == QLatin1String("exit"))
        return join({day(r["date"]) + QStringLiteral(" من ") + ltr(str("time")) + QStringLiteral(" إلى ") + ltr(str("timeTo")), reason});
    if (type == QLatin1String("mission")) {
        // The reason stands in for a missing place. When there is a place, the reason is not shown
        // in this summary.
        const std::optional<QString> first = !str("place").isEmpty() ? opt("place") : reason;
        QString when = day(r["date"]);
        if (!str("time").isEmpty())
            when += QStringLiteral(" · ") + ltr(str("time"));
        return join({first, when, opt("note")});
    }
    if (type == QLatin1String("assignment")) {
        // With no sender the whole phrase is absent, not just the name, so join() leaves no
        // dangling preposition.
        const std::optional<QString> by = str("assignedBy").isEmpty()
                                              ? std::nullopt
                                              : std::optional<QString>(QStringLiteral("من ") + Bidi::part(str("assignedBy")));
        return join({opt("title"), by, opt("note")});
    }
    if (type == QLatin1String("advance")) {
        const std::optional<QString> months = str("months").isEmpty()
                                                  ? std::nullopt
                                                  : std::optional<QString>(QStringLiteral("خصم على ") + monthsPhrase(r["months"].integer()));
        return join({Bidi::ltr(Fmt::money(r["amount"])), months, reason});
    }
    if (type == QLatin1String("custody")) {
        QStringList items;
        // Items are isolated one by one before the plus signs go between them, so an item in Latin
        // letters does not disturb the order of its neighbours.
        for (const QString &item : r["custodyItems"].strings())
            items.append(Bidi::part(item));
        const std::optional<QString> amount = str("amount").isEmpty() ? std::nullopt
                                                                      : std::optional<QString>(Bidi::ltr(Fmt::money(r["amount"])));
        return join({items.join(QStringLiteral(" + ")), amount});
    }
    if (type == QLatin1String("manual_attendance")) {
        // Anything but "out" reads as an entry, a missing kind included.
        const QString way = str("kind") == QLatin1String("out") ? QStringLiteral("خروج") : QStringLiteral("دخول");
        return join({way + u' ' + day(r["date"]) + QStringLiteral(" الساعة ") + ltr(str("time")), reason});
    }
    if (type == QLatin1String("visitor")) {
        QString times = clock(opt("createdAt"));
        // The second time is added once there is an exit stamp; until then the entry time stands
        // alone.
        if (r.has(QStringLiteral("visitorOutAt")) && !str("visitorOutAt").isEmpty())
            times += QStringLiteral(" – ") + clock(opt("visitorOutAt"));
        const auto named = [&r](const char *key) -> std::optional<QString> {
            const QString t = r[key].str();
            return t.isEmpty() ? std::nullopt : std::optional<QString>(Bidi::part(t));
        };
        return join({named("visitorName"), named("visitorOrg"), opt("kind"), times});
    }
    return join({opt("title"), !str("note").isEmpty() ? opt("note") : reason});
}

Stage stage(const J &r)
{
    const QString status = r["status"].str();
    // The closed statuses are tested before waitingFor is read, so a value left there does not
    // change the stage of a closed request.
    if (status == QLatin1String("Approved"))
        return {QStringLiteral("معتمد"), QColor(0x15, 0x80, 0x3D)};
    if (status == QLatin1String("Rejected"))
        return {QStringLiteral("مرفوض"), QColor(0xCF, 0x3A, 0x2C)};
    if (status == QLatin1String("Cancelled"))
        return {QStringLiteral("ملغى"), QColor(0x97, 0xA1, 0xB3)};
    const QColor part(0xB8, 0x74, 0x0B);
    const QString waiting = r["waitingFor"].str();
    if (waiting == QLatin1String("shop_manager"))
        return {QStringLiteral("مدير المحل"), part};
    if (waiting == QLatin1String("finance"))
        return {QStringLiteral("المالية"), part};
    if (waiting == QLatin1String("employee"))
        return {QStringLiteral("الموظف"), QColor(0x25, 0x63, 0xEB)};
    // Any other party, or none, ends here as the management stage.
    return {QStringLiteral("الإدارة"), part};
}

} // namespace ReqType
