// What the shops page's screen shows, in the shapes QML reads: texts composed (Arabic with
// Latin names, figures and times isolated part by part), colours as palette names.
#include "ShopsSetupModel.h"

#include "Bidi.h"
#include "Figures.h"
#include "Rtsp.h"

#include <cmath>

namespace {

// Value first, label second. Callers wrap the result in a QVariant before appending it:
// QVariantList::append also takes a list and would then splice both elements into the outer list,
// leaving a flat run instead of one entry per option.
QVariantList pair(const QVariant &value, const QString &label)
{
    return {value, label};
}

// Time of day only, without a date. checkCard() passes both the PC's and the recorder's clock
// through here, so the two read in the same form and can be compared by eye.
QString hms(const QDateTime &at)
{
    return Rtsp::local(at, QStringLiteral("HH:mm:ss"));
}

} // namespace

// One row per shop, in the order of shops_. The "s:" prefix keeps shop keys apart from the "w:"
// keys of warehouseRows(), and the page's selection is set with keys of the same form.
QVariantList ShopsSetupModel::shopRows() const
{
    QVariantList out;
    for (const J &s : shops_) {
        // recorderCard() takes its tone from the same dvrLine() call, so a shop's list row and its
        // card agree in colour.
        const auto [line, tone] = dvrLine(s);
        out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("s:") + s.id()},
                               {QStringLiteral("title"), s["name"].str()},
                               {QStringLiteral("sub"), line},
                               {QStringLiteral("tone"), tone}});
    }
    return out;
}

// Flattens the warehouses of every shop into one list, shop by shop; a shop without warehouses
// adds no row.
QVariantList ShopsSetupModel::warehouseRows() const
{
    QVariantList out;
    for (const J &s : shops_) {
        for (const J &w : s["warehouses"].arr()) {
            // Presence is tested, not the number: a missing or null latitude means the warehouse
            // shares its shop's location, while a latitude of 0 still counts as its own. Longitude
            // plays no part in the choice.
            const bool own = w.has(QStringLiteral("latitude")) && w["latitude"].kind() != J::Kind::Null;
            // The radius is shown only for a warehouse with its own location. The other branch
            // names the shop whose location applies, isolating the name because it may be Arabic
            // or Latin.
            const QString sub = own ? Bidi::line({QStringLiteral("الموقع محدد"),
                                                  Bidi::ltr(Fmt::figure(w["radiusMeters"].integer())) + QStringLiteral(" م")})
                                    : QStringLiteral("نفس موقع محل ") + Bidi::part(Fmt::capped(s["name"].str()));
            out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("w:") + w.id()},
                                   {QStringLiteral("title"), Fmt::capped(w["name"].str())},
                                   {QStringLiteral("sub"), sub},
                                   {QStringLiteral("tone"), own ? QStringLiteral("ok") : QStringLiteral("part")}});
        }
    }
    return out;
}

// Header of the chosen shop or warehouse; the map is empty when no shop is chosen, so readers must
// allow for missing keys. Both filled shapes carry the same five keys and differ in "kind".
QVariantMap ShopsSetupModel::detail() const
{
    const auto s = shop();
    if (!s)
        return {};
    // Must come before the shop branch: with a warehouse chosen, shop() still yields the shop it
    // belongs to, which the badge names. In the other order a warehouse would be shown as its
    // shop.
    if (const auto w = warehouse()) {
        return {{QStringLiteral("kind"), QStringLiteral("warehouse")},
                {QStringLiteral("title"), Fmt::capped((*w)["name"].str())},
                {QStringLiteral("badge"), QStringLiteral("grey")},
                {QStringLiteral("badgeText"), QStringLiteral("تابع لمحل ") + Bidi::part(Fmt::capped((*s)["name"].str()))},
                {QStringLiteral("line"), QString()}};
    }
    const bool active = (*s)["isActive"].boolean();
    // Name, count and code are isolated one by one and the whole is then set right to left.
    // Without that, a Latin code or a figure beside Arabic text and the dot separators could be
    // drawn in the wrong place.
    return {{QStringLiteral("kind"), QStringLiteral("shop")},
            {QStringLiteral("title"), QStringLiteral("محل ") + Bidi::part(Fmt::capped((*s)["name"].str()))},
            {QStringLiteral("badge"), active ? QStringLiteral("ok") : QStringLiteral("grey")},
            {QStringLiteral("badgeText"), active ? QStringLiteral("نشط") : QStringLiteral("متوقف")},
            {QStringLiteral("line"), Bidi::rtl(Bidi::part(Fmt::capped((*s)["wilaya"].str())) + QStringLiteral(" · ")
                                               + Bidi::ltr(Fmt::figure((*s)["employees"].integer()))
                                               + QStringLiteral(" موظفاً · رمز ") + Bidi::ltr(Fmt::capped((*s)["code"].str())))}};
}

// Keys are channel numbers as text, so the map sorts "10" before "2". Look cameras up by key
// rather than relying on the order of iteration.
QVariantMap ShopsSetupModel::cams() const
{
    // By channel: the first row of a channel is the one every control reaches.
    QVariantMap out;
    for (const CamRow &c : cameras) {
        const QString key = QString::number(c.channel);
        // Inserting again would replace the earlier entry, so this check is what lets the first
        // row win. With two rows for channel 3, the second is dropped.
        if (out.contains(key))
            continue;
        // A disabled camera is not marked as main even when mainChannel still points at it, so the
        // map may hold no main camera at all.
        const bool main = c.enabled && c.channel == mainChannel;
        // "name" stays as entered, even for a disabled camera, while "label" swaps in the "not
        // used" text.
        out.insert(key, QVariantMap{{QStringLiteral("channel"), c.channel},
                                    {QStringLiteral("badge"), QStringLiteral("CH ") + QString::number(c.channel)},
                                    {QStringLiteral("name"), c.name},
                                    {QStringLiteral("enabled"), c.enabled},
                                    {QStringLiteral("main"), main},
                                    {QStringLiteral("label"), c.enabled ? c.name : QStringLiteral("غير مستعملة")}});
    }
    return out;
}

QVariantList ShopsSetupModel::offsetOptionList() const
{
    QVariantList out;
    for (const auto &[m, label] : offsetOptions())
        out.append(QVariant(pair(m, label)));
    return out;
}

// Only the label is prepared for display; the value passes through untouched, so the brand chosen
// stays a plain key.
QVariantList ShopsSetupModel::brandOptions()
{
    QVariantList out;
    // "RTSP عام" reads right to left with its Latin word kept whole.
    for (const auto &[v, label] : brands())
        out.append(QVariant(pair(v, Bidi::words(label))));
    return out;
}

QVariantList ShopsSetupModel::retentionOptions()
{
    QVariantList out;
    for (const qint64 d : retentionChoices())
        out.append(QVariant(pair(d, QString::number(d) + QStringLiteral(" يوماً"))));
    return out;
}

// The values are plain keys without direction handling. clipLine() compares quality with "480p"
// exactly, so a change of that value has to be made in both places.
QVariantList ShopsSetupModel::qualityOptions()
{
    return {QVariant(pair(QStringLiteral("480p"), QStringLiteral("مضغوط ") + Bidi::ltr(QStringLiteral("480p")))),
            QVariant(pair(QStringLiteral("720p"), QStringLiteral("واضح ") + Bidi::ltr(QStringLiteral("720p"))))};
}

// Summary of the clip settings, built from the current before, after, quality and retention
// values. Any quality other than "480p" loses the "recommended" prefix and takes the "part"
// colour.
QVariantMap ShopsSetupModel::clipLine() const
{
    const bool light = quality == QLatin1String("480p");
    // Number and unit are isolated together. If clipEstimate() gives "12", right-to-left text
    // could otherwise show "12 MB" as "MB 12".
    const QString estimate = QStringLiteral("≈ ") + Bidi::ltr(clipEstimate() + QStringLiteral(" MB")) + QStringLiteral(" لكل بيع");
    return {{QStringLiteral("beforeText"), minutes(before)},
            {QStringLiteral("afterText"), minutes(after)},
            {QStringLiteral("text"), Bidi::rtl((light ? QStringLiteral("موصى به · ") : QString()) + estimate)},
            {QStringLiteral("color"), light ? QStringLiteral("ok") : QStringLiteral("part")},
            {QStringLiteral("retentionNote"), QStringLiteral("جهاز التسجيل يحتفظ بالتسجيلات قرابة ") + QString::number(retention)
                                                  + QStringLiteral(" يوماً. إذا انقطع الاتصال، يُسحب المقطع لاحقاً ما دام داخل هذه المدة.")}};
}

// A host made only of blanks counts as empty. Port, user and password are not looked at, and the
// answer stays false while checking_ is set.
bool ShopsSetupModel::canTest() const
{
    return !checking_ && !trimBlanks(host).isEmpty();
}

// Joins two sources: the title follows the brand held by the page, while pill, error, last contact
// and password flag come from the shop's record. Choosing another brand therefore changes the
// title before anything is saved, but not the status.
QVariantMap ShopsSetupModel::recorderCard() const
{
    // An empty J stands in when no shop is chosen, so the reads below need no check of their own.
    const J s = shop().value_or(J());
    const auto [line, tone] = dvrLine(s);
    const QString status = s["dvrStatus"].str();
    QString title = QStringLiteral("جهاز التسجيل غير مضبوط");
    QString subtitle = QStringLiteral("اختر نوع الجهاز وعنوانه على شبكة المحل");
    if (!brand.isEmpty()) {
        title = Bidi::rtl(QStringLiteral("جهاز التسجيل ") + Bidi::part(Bidi::words(brandLabel(brand))));
        const QString seen = s["dvrSeenAt"].str();
        // Three outcomes: a readable time is shown, an unreadable one becomes a dash, and a
        // recorder with no recorded contact falls back to the line from dvrLine().
        if (!seen.isEmpty()) {
            const auto at = Fmt::isoDate(seen);
            subtitle = Bidi::rtl(QStringLiteral("آخر اتصال من جهاز المحل ")
                                 + Bidi::ltr(at ? Fmt::out(*at, QStringLiteral("dd/MM HH:mm")) : QStringLiteral("—")));
        } else {
            subtitle = line;
        }
    }
    const QString error = s["dvrError"].str();
    // The map carries only whether a password is stored, not the password. The bullets in the hint
    // are a fixed text and say nothing about its length.
    const bool hasPassword = s["dvrHasPassword"].boolean();
    // Any status besides "ok" and "offline", an empty one included, reads as not tested. The error
    // strip needs both "offline" and a text, so an error left in the record is not shown beside a
    // connected recorder.
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("pill"), status == QLatin1String("ok")        ? QStringLiteral("متصل")
                                     : status == QLatin1String("offline") ? QStringLiteral("غير متصل")
                                                                          : QStringLiteral("لم يُختبر")},
            {QStringLiteral("errorStrip"), status == QLatin1String("offline") && !error.isEmpty() ? Bidi::words(error) : QString()},
            {QStringLiteral("hasPassword"), hasPassword},
            {QStringLiteral("passwordHint"), hasPassword ? QStringLiteral("••••••••  (اتركها فارغة للإبقاء)")
                                                          : QStringLiteral("كلمة مرور جهاز التسجيل")}};
}

// Turns the kept result of a connection check into a card, or an empty map when there is none. The
// loop builds the steps and also notes whether one of them warned, which the badge needs
// afterwards.
QVariantMap ShopsSetupModel::checkCard() const
{
    if (!check_)
        return {};
    const ConnectionCheck &c = *check_;
    const RecorderPull::CheckResult &r = c.r;
    bool warn = false;
    QVariantList steps;
    for (const RecorderPull::CheckStep &st : r.steps) {
        warn = warn || st.state == QLatin1String("warn");
        // These defaults serve "skip" and any state not matched below. The commas below join two
        // assignments into one statement, so both depend on the condition despite the missing
        // braces.
        QString icon = QStringLiteral("ellipsis");
        QString tone = QStringLiteral("idle");
        if (st.state == QLatin1String("ok"))
            icon = QStringLiteral("circle-check"), tone = QStringLiteral("ok");
        else if (st.state == QLatin1String("warn"))
            icon = QStringLiteral("triangle-alert"), tone = QStringLiteral("part");
        else if (st.state == QLatin1String("bad"))
            icon = QStringLiteral("circle-x"), tone = QStringLiteral("late");
        // A skipped step gets a fixed text saying the check stopped before it, in place of its
        // own. Only a bad step colours its text; a warning shows through icon and tone.
        steps.append(QVariantMap{
            {QStringLiteral("title"), st.title},
            {QStringLiteral("text"), st.state == QLatin1String("skip") ? QStringLiteral("لم يُفحص (توقف الاختبار قبله)")
                                                                       : Bidi::words(st.text)},
            {QStringLiteral("textTone"), st.state == QLatin1String("bad") ? QStringLiteral("late") : QStringLiteral("muted")},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("tone"), tone}});
    }
    QString badge = r.ok ? QStringLiteral("ok") : QStringLiteral("late");
    QString badgeText = r.ok ? QStringLiteral("ناجح") : QStringLiteral("فشل");
    // A warning changes the badge only of a check that succeeded. A failed check with a warning
    // still reads as failed.
    if (warn && r.ok)
        badge = QStringLiteral("Pending"), badgeText = QStringLiteral("يحتاج انتباه");
    // Rounded up, so 2.1 seconds reads as 3 and a check of 0.2 seconds as 1 instead of 0.
    const qint64 took = qint64(std::ceil(r.took));
    QStringList label{QStringLiteral("CH ") + QString::number(c.channel)};
    if (!c.cameraName.isEmpty())
        label << c.cameraName;
    // The snapshot travels inside the map as a base64 data URL, so no image file is needed.
    // Without a snapshot the string is empty rather than a bare prefix, which would be a source
    // with no picture in it.
    return {{QStringLiteral("line"), Bidi::rtl(QStringLiteral("من هذا الكمبيوتر · اليوم ") + Bidi::ltr(hms(r.pcClock))
                                               + QStringLiteral(" · استغرق ") + Bidi::ltr(QString::number(took))
                                               + QStringLiteral(" ثانية"))},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("badgeText"), badgeText},
            {QStringLiteral("picture"), c.snapshot.isEmpty() ? QString()
                                                             : QStringLiteral("data:image/jpeg;base64,")
                                                                   + QString::fromLatin1(c.snapshot.toBase64())},
            {QStringLiteral("label"), Bidi::line(label)},
            {QStringLiteral("recorderClock"), Bidi::ltr(r.recorderClock ? hms(*r.recorderClock) : QStringLiteral("—"))},
            {QStringLiteral("pcClock"), Bidi::ltr(hms(r.pcClock))},
            {QStringLiteral("steps"), steps}};
}

// "state" is in every result, the other keys only when it is "record", so it has to be read first.
QVariantMap ShopsSetupModel::storageCard() const
{
    // Without a record: the spinner while it is asked for, else the header alone.
    if (!storage_)
        return {{QStringLiteral("state"), storageLoading_ ? QStringLiteral("loading") : QStringLiteral("none")}};
    const J &s = *storage_;
    const double used = s["usedBytes"].num();
    // The floor of 1 keeps a quota of 0 from dividing by zero: 0 used of 0 gives 0 percent. It is
    // written 1.0 because std::max needs both arguments of one type.
    const double quota = std::max(s["quotaBytes"].num(), 1.0);
    const double percent = 100.0 * used / quota;
    // The same 90 is written out in the "rule" text below, so the two must change together. 45
    // used of 50 gives 90.0 and already counts as full; percent itself is not capped at 100.
    const bool full = percent >= 90.0;
    return {{QStringLiteral("state"), QStringLiteral("record")},
            {QStringLiteral("used"), sizeText(used)},
            {QStringLiteral("quota"), Bidi::rtl(QStringLiteral("من ") + Bidi::ltr(sizeText(quota)))},
            {QStringLiteral("percent"), percent},
            {QStringLiteral("percentText"), Fmt::whole(percent) + QStringLiteral("%")},
            {QStringLiteral("full"), full},
            {QStringLiteral("clips"), Bidi::rtl(QStringLiteral("كل المحلات معاً · ") + Bidi::ltr(QString::number(s["clips"].integer()))
                                                + QStringLiteral(" مقاطع (") + Bidi::ltr(QString::number(s["saleClips"].integer()))
                                                + QStringLiteral(" بيع، ") + Bidi::ltr(QString::number(s["watchClips"].integer()))
                                                + QStringLiteral(" متابعة)"))},
            {QStringLiteral("capacity"), Bidi::rtl(QStringLiteral("≈ ") + Bidi::ltr(Fmt::count(s["capacitySales"].num()))
                                                   + QStringLiteral(" عملية بيع ≈ ") + Bidi::ltr(Fmt::count(s["capacityDays"].num()))
                                                   + QStringLiteral(" يوماً بالمعدّل الحالي"))},
            {QStringLiteral("rule"), Bidi::rtl(QStringLiteral("عند الامتلاء يُحذف الأقدم · تنبيه عند 90% · حُذف ")
                                               + Bidi::ltr(QString::number(s["deletedLast30Days"].integer()))
                                               + QStringLiteral(" مقطعاً في آخر 30 يوماً"))}};
}

// The queue is part of the storage record, so it is filled once that record is there; until then
// the card holds a count of "0" and no rows.
QVariantMap ShopsSetupModel::queueCard() const
{
    QVariantList rows;
    const J::Array items = storage_ ? (*storage_)["queue"].arr() : J::Array();
    for (const J &q : items) {
        const QString status = q["status"].str();
        // Statuses other than "Failed" and "Pulling" keep the plain clock. "Pulling" changes the
        // icon alone and keeps the primary tone.
        QString icon = QStringLiteral("clock");
        QString tone = QStringLiteral("primary");
        if (status == QLatin1String("Failed"))
            icon = QStringLiteral("clock-alert"), tone = QStringLiteral("part");
        else if (status == QLatin1String("Pulling"))
            icon = QStringLiteral("loader");
        // The title falls back from invoice number to the item's own title, then to a generic one
        // by kind, where anything but "Watch" is called a sale.
        QString title = q["invoiceNo"].str();
        if (title.isEmpty())
            title = q["title"].str();
        if (title.isEmpty())
            title = QStringLiteral("مقطع ") + (q["kind"].str() == QLatin1String("Watch") ? QStringLiteral("متابعة") : QStringLiteral("بيع"));
        // Order is status, attempts, moment. The attempts are left out at 0, so an item not yet
        // tried has two parts and one tried twice has three. An unreadable moment becomes a dash,
        // so the last part is still there.
        QStringList parts{q["statusLabel"].str()};
        const qint64 attempts = q["attempts"].integer();
        if (attempts >= 1)
            parts << Bidi::ltr(QString::number(attempts)) + QStringLiteral(" محاولة");
        const auto at = Fmt::isoDate(q["momentAt"].str());
        parts << Bidi::ltr(at ? Fmt::out(*at, QStringLiteral("dd/MM HH:mm")) : QStringLiteral("—"));
        rows.append(QVariantMap{{QStringLiteral("key"), q.id()},
                                {QStringLiteral("icon"), icon},
                                {QStringLiteral("tone"), tone},
                                {QStringLiteral("title"), Bidi::words(title)},
                                {QStringLiteral("line"), Bidi::line(parts)},
                                {QStringLiteral("error"), Bidi::words(q["error"].str())}});
    }
    return {{QStringLiteral("count"), QString::number(rows.size())}, {QStringLiteral("rows"), rows}};
}
