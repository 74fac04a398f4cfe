/*
 * Turns status codes into badge colours and labels, and tells a badge how its parent places it.
 * The rows are compiled in as string literals; the first call to map() copies them into a hash
 * that lookup() and size() share from then on. lookup() answers C++ callers, and look() repacks
 * the same answer for QML. placing() touches none of this: it sorts the parent by the names of the
 * classes it inherits.
 */
#include "StatusBadgeMap.h"

#include "Figures.h"

namespace {

// Holds just pointers to literals, which lets the table be a compile-time constant; no QString is
// made before map() runs.
struct Entry {
    const char16_t *code;
    const char16_t *fg;
    const char16_t *bg;
    const char16_t *label;
};

// clang-format off
constexpr Entry rows[] = {
    {u"Paid",          u"#15803D", u"#E5F4EA", u"مسدد"},
    {u"PartiallyPaid", u"#B8740B", u"#FBF1DE", u"مسدد جزئياً"},
    {u"Due",           u"#2563EB", u"#E7EEFD", u"مستحق"},
    {u"AwaitingPost",  u"#2563EB", u"#E7EEFD", u"بانتظار البريد"},
    {u"Late",          u"#CF3A2C", u"#FCEAE7", u"متأخر"},
    {u"Upcoming",      u"#687387", u"#EEF1F5", u"قادم"},
    {u"Rescheduled",   u"#7C3AED", u"#F0E9FE", u"معاد جدولته"},
    {u"Cancelled",     u"#687387", u"#EEF1F5", u"ملغى"},
    {u"Regular",       u"#15803D", u"#E5F4EA", u"منتظمة"},
    {u"Completed",     u"#687387", u"#EEF1F5", u"مكتملة"},
    {u"Matched",       u"#15803D", u"#E5F4EA", u"مطابق"},
    {u"Suggested",     u"#14417E", u"#E7EDF8", u"اقتراح"},
    {u"Ambiguous",     u"#B8740B", u"#FBF1DE", u"مرشحون متعددون"},
    {u"Unknown",       u"#CF3A2C", u"#FCEAE7", u"لا يوجد تطابق"},
    {u"Rejected",      u"#687387", u"#EEF1F5", u"مرفوض"},
    {u"Excess",        u"#B8740B", u"#FBF1DE", u"سحب زائد"},
    {u"Pending",       u"#B8740B", u"#FBF1DE", u"معلّق"},
    {u"Approved",      u"#15803D", u"#E5F4EA", u"معتمد"},
    {u"Review",        u"#B8740B", u"#FBF1DE", u"قيد المراجعة"},
    {u"FollowUp",      u"#B8740B", u"#FBF1DE", u"متابَع"},
    {u"Notified",      u"#B8740B", u"#FBF1DE", u"تبليغ"},
    {u"Blacklisted",   u"#CF3A2C", u"#FCEAE7", u"محظور"},
    {u"BadDebt",       u"#CF3A2C", u"#FCEAE7", u"دين معدوم"},
    {u"Deceased",      u"#687387", u"#EEF1F5", u"متوفى"},
    {u"Sent",          u"#2563EB", u"#E7EEFD", u"في الطريق"},
    {u"Received",      u"#15803D", u"#E5F4EA", u"مستلم"},
    {u"Open",          u"#B8740B", u"#FBF1DE", u"مفتوح"},
    {u"Posted",        u"#15803D", u"#E5F4EA", u"مرحّل"},
    {u"Draft",         u"#687387", u"#EEF1F5", u"مسودة"},
    {u"InStock",       u"#15803D", u"#E5F4EA", u"في المخزن"},
    {u"InTransit",     u"#2563EB", u"#E7EEFD", u"في الطريق"},
    {u"Reserved",      u"#7C3AED", u"#F0E9FE", u"أمانة لعميل"},
    {u"Sold",          u"#687387", u"#EEF1F5", u"مباع"},
    {u"Lost",          u"#CF3A2C", u"#FCEAE7", u"مفقود"},
    {u"ok",            u"#15803D", u"#E5F4EA", u"متوفر"},
    {u"low",           u"#B8740B", u"#FBF1DE", u"ناقص في محل"},
    {u"out",           u"#CF3A2C", u"#FCEAE7", u"نفد"},
    {u"present",       u"#15803D", u"#E5F4EA", u"حاضر"},
    {u"late",          u"#B8740B", u"#FBF1DE", u"متأخر"},
    {u"absent",        u"#CF3A2C", u"#FCEAE7", u"غائب"},
    {u"leave",         u"#7C3AED", u"#F0E9FE", u"في إجازة"},
    {u"holiday",       u"#687387", u"#EEF1F5", u"عطلة"},
    {u"manual",        u"#2563EB", u"#E7EEFD", u"تحضير يدوي"},
    // Colour presets: the caller brings its own text.
    {u"gold",          u"#B8862A", u"#FBF1D6", u""},
    {u"blue",          u"#14417E", u"#E7EDF8", u""},
    {u"grey",          u"#687387", u"#EEF1F5", u""},
};
// clang-format on

} // namespace

const QHash<QString, StatusBadgeMap::Row> &StatusBadgeMap::map()
{
    static const QHash<QString, Row> table = [] {
        QHash<QString, Row> t;
        // Inserting a key twice replaces its value, so a repeated code would silently take the
        // last row's look and size() would fall below the number of rows.
        for (const Entry &e : rows)
            t.insert(QString::fromUtf16(e.code),
                     Row{QString::fromUtf16(e.fg), QString::fromUtf16(e.bg), QString::fromUtf16(e.label)});
        return t;
    }();
    return table;
}

int StatusBadgeMap::size()
{
    return int(map().size());
}

BadgeLook StatusBadgeMap::lookup(const QString &code)
{
    const auto it = map().constFind(code);
    // These numbers repeat the "grey" row (0x68, 0x73, 0x87 is #687387), so a change to that grey
    // has to be made here too. The presets do not come this way: they are found, and return an
    // empty label rather than their code.
    if (it == map().cend())
        return {QColor(0x68, 0x73, 0x87), QColor(0xEE, 0xF1, 0xF5), Fmt::capped(code)};   // a server's own code
    // The colour strings are parsed on each lookup: "#15803D" gives red 21, green 128, blue 61.
    return {QColor(it->fg), QColor(it->bg), it->label};
}

QVariantMap StatusBadgeMap::look(const QString &code) const
{
    const BadgeLook l = lookup(code);
    return {{u"fg"_qs, l.fg}, {u"bg"_qs, l.bg}, {u"label"_qs, l.label}};
}

int StatusBadgeMap::placing(const QQuickItem *holder)
{
    // With no parent to ask, the badge keeps its own width.
    if (!holder)
        return Laid;
    // This test has to come before the next one: a column layout also inherits QQuickLayout and
    // would be reported as Laid. The names are compared as text at run time, so a misspelt or
    // renamed class still compiles and ends up as Cell.
    if (holder->inherits("QQuickColumnLayout"))
        return Column;
    // Qt's layouts, its positioners (Row, Column, Flow, Grid) and the kit's own (Cols, Stack,
    // FlowRow) set the badge's width or read it to place what follows.
    if (holder->inherits("QQuickLayout") || holder->inherits("QQuickBasePositioner") || holder->inherits("ChildLayout"))
        return Laid;
    return Cell;
}
