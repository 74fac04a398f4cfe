/*
 * Creates a supplier or corrects one, and checks a new name against those already stored. Typing
 * leads through setName() and checkLater() to checkSimilar(), which asks the server and lets
 * warning() judge the reply; save() validates, then hands over to saving(). The check holds only a
 * weak pointer while it waits, so a closed form can go, whereas saving holds a shared one and
 * keeps the form until its reply is handled. Both need a form owned by a shared_ptr, which make()
 * provides. Results land in similar_, error_ and busy_, announced through changed().
 */
#include "SupplierFormModel.h"

#include "API.h"
#include "APIError.h"
#include "Fmt.h"

#include <QSet>
#include <QTextBoundaryFinder>

// Built during static initialisation, so initialisers in other source files must not rely on it.
// body() sends the category as text and does not check it against this list.
const QStringList SupplierFormModel::categories{
    QStringLiteral("أجهزة كهرومنزلية"), QStringLiteral("إلكترونيات"), QStringLiteral("أثاث"),
    QStringLiteral("أفرشة"), QStringLiteral("أواني منزلية"),
};

// Only the id of an edited supplier is kept; its fields are copied into the form, and a name
// passed along with it is ignored.
SupplierFormModel::SupplierFormModel(std::shared_ptr<API> api, std::optional<J> edit, std::optional<QString> name,
                                     bool forInvoice, Saved saved, Close close)
    : api(std::move(api)), editing(edit ? std::optional<QString>(edit->id()) : std::nullopt), forInvoice(forInvoice),
      saved(std::move(saved)), close(std::move(close))
{
    if (edit) {
        name_ = (*edit)["name"].str();
        phone = (*edit)["phone"].str();
        // The stored address may already include the city, as body() joins the two. It goes back
        // whole into this field and city stays empty, so saving again does not add the city twice.
        address = (*edit)["address"].str();
        rc = (*edit)["rc"].str();
        nif = (*edit)["nif"].str();
        category = (*edit)["category"].str();
    } else {
        name_ = PageModel::trimBlanks(name.value_or(QString()));
    }
}

std::shared_ptr<SupplierFormModel> SupplierFormModel::make(std::shared_ptr<API> api, std::optional<J> edit,
                                                           std::optional<QString> name, bool forInvoice, Saved saved,
                                                           Close close)
{
    // Deleted from the event loop: the screen showing it goes the same way, first.
    std::shared_ptr<SupplierFormModel> form(new SupplierFormModel(std::move(api), std::move(edit), std::move(name), forInvoice,
                                                                  std::move(saved), std::move(close)),
                                            [](SupplierFormModel *p) { p->deleteLater(); });
    // This cannot move into the constructor: weak_from_this() gives an empty pointer until a
    // shared_ptr owns the form, and the check would end at once.
    if (!form->editing && !form->name_.isEmpty())
        form->checkLater(true);
    return form;
}

QString SupplierFormModel::title() const
{
    return editing ? QStringLiteral("تعديل بيانات المورد") : QStringLiteral("مورد جديد");
}

QString SupplierFormModel::subtitle() const
{
    if (editing)
        return QStringLiteral("تُحفظ التغييرات في ملف المورد.");
    return forInvoice ? QStringLiteral("يُحفظ في قائمة الموردين ويُختار لهذه الفاتورة") : QStringLiteral("يُحفظ في قائمة الموردين");
}

QString SupplierFormModel::saveLabel() const
{
    // The invoice wording needs a new supplier as well: a correction keeps the plain label even
    // when opened for an invoice.
    return !editing && forInvoice ? QStringLiteral("احفظ واختره للفاتورة") : QStringLiteral("حفظ");
}

void SupplierFormModel::setName(const QString &text)
{
    // Unchanged text neither signals nor starts another check.
    if (text == name_)
        return;
    name_ = text;
    Q_EMIT changed();
    // An edited supplier is already stored, so its own name would set off the warning.
    if (!editing)
        checkLater(false);
}

void SupplierFormModel::checkLater(bool now)
{
    // The delayed call holds a weak pointer, so a check still pending does not keep a closed form
    // alive.
    std::weak_ptr<SupplierFormModel> weak = weak_from_this();
    similarTyping.run(now, [weak] { return checkSimilar(weak); });
}

QStringList SupplierFormModel::keptWords(const QString &name)
{
    QStringList kept;
    for (const QString &word : name.split(u' ', Qt::SkipEmptyParts)) {
        // Counts graphemes, not code units, so a letter with combining marks counts once. Each
        // boundary after the start adds one: "abc" gives 3 and is kept, "Co" gives 2 and is
        // dropped.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        int count = 0;
        while (graphemes.toNextBoundary() != -1)
            ++count;
        if (count >= 3)
            kept.append(word);
    }
    return kept;
}

// The whole list is searched for an equal name first, so an exact match is reported even when a
// merely similar supplier stands before it.
std::optional<QString> SupplierFormModel::warning(const QList<J> &suppliers, const QString &name)
{
    const auto say = [](const J &s) {
        return QStringLiteral("يشبه اسماً موجوداً: «") + s["name"].str() + QStringLiteral("». تأكد أنه مورد آخر.");
    };
    const QString wanted = PageModel::trimBlanks(name);
    for (const J &s : suppliers)
        if (PageModel::trimBlanks(s["name"].str()).compare(wanted, Qt::CaseInsensitive) == 0)
            return say(s);
    const QStringList kept = keptWords(name);
    // Two shared words are needed, or one if the name has only one kept word. "Nour Trading Oran"
    // needs 2: a stored "Nour Trading" shares 2 and is reported, "Nour Import" shares 1 and is
    // not.
    const qsizetype need = std::min<qsizetype>(2, kept.size());
    // Without this return a need of 0 would be met by the first supplier, whatever its name.
    if (need == 0)
        return std::nullopt;
    for (const J &s : suppliers) {
        const QStringList words = s["name"].str().split(u' ', Qt::SkipEmptyParts);
        const QSet<QString> theirs(words.begin(), words.end());
        QSet<QString> shared;
        for (const QString &w : kept)
            if (theirs.contains(w))
                shared.insert(w);
        if (shared.size() >= need)
            return say(s);
    }
    return std::nullopt;
}

QCoro::Task<> SupplierFormModel::checkSimilar(std::weak_ptr<SupplierFormModel> weak)
{
    auto form = weak.lock();
    if (!form)
        co_return;
    const QStringList kept = keptWords(form->name_);
    // A name with no word long enough is not looked up; a warning left from earlier text is
    // cleared straight away.
    if (kept.isEmpty()) {
        form->similar_.reset();
        Q_EMIT form->changed();
        co_return;
    }
    // The token marks this request as the newest, so a slow reply to earlier text can be
    // recognised and dropped below.
    const qint64 token = form->latest.next();
    const std::shared_ptr<API> api = form->api;
    // Lets go of the form for the length of the request, so it can be destroyed meanwhile; this is
    // why api was copied out first.
    form.reset();
    J reply;
    try {
        // Only the first kept word is sent, so "El Nour Trading" asks for "Nour"; the other words
        // are compared in warning().
        auto asking = api->get(QStringLiteral("api/suppliers?q=") + API::q(kept.first()));
        reply = co_await asking;
    } catch (...) {
        co_return;   // a failed check changes nothing
    }
    form = weak.lock();
    if (!form || !form->latest.isCurrent(token))
        co_return;
    // Judges the reply against the name as it is now, which may have changed since the request was
    // sent.
    form->similar_ = warning(reply.arr(), form->name_);
    Q_EMIT form->changed();
}

J SupplierFormModel::body() const
{
    // Empty parts are left out, so a missing address or city leaves no stray separator.
    QStringList place;
    for (const QString &part : {PageModel::trimBlanks(address), PageModel::trimBlanks(city)})
        if (!part.isEmpty())
            place.append(part);
    // The opening balance counts only for a new supplier: an edit sends 0 whatever the field
    // holds, and text that is not a number also becomes 0.
    return J(J::Object{
        {"name", J(PageModel::trimBlanks(name_))},
        {"phone", J(PageModel::trimBlanks(phone))},
        {"address", J(place.join(QStringLiteral("، ")))},
        {"rc", J(PageModel::trimBlanks(rc))},
        {"nif", J(PageModel::trimBlanks(nif))},
        {"category", J(PageModel::trimBlanks(category))},
        {"openingBalance", J(editing ? 0.0 : Fmt::number(opening).value_or(0))},
    });
}

void SupplierFormModel::save()
{
    // A second save while one is running is ignored, so a double click does not send the supplier
    // twice.
    if (busy_)
        return;
    if (PageModel::trimBlanks(name_).isEmpty()) {
        error_ = QStringLiteral("اكتب اسم المورد.");
        Q_EMIT changed();
        return;
    }
    busy_ = true;
    error_.reset();
    Q_EMIT changed();
    // The returned task is not kept: the coroutine runs on by itself, and the shared pointer in
    // its frame keeps the form alive until it ends.
    saving(shared_from_this());
}

QCoro::Task<> SupplierFormModel::saving(std::shared_ptr<SupplierFormModel> self)
{
    // Taken once before the request; what is typed during the wait is not part of this save.
    const J b = self->body();
    try {
        J reply;
        // An edit names its supplier by id, so repeating it reaches the same one. A repeated
        // create could add a second supplier, so creates go through create_, which stays with the
        // form between attempts.
        if (self->editing) {
            auto putting = self->api->put(QStringLiteral("api/suppliers/") + API::seg(*self->editing), b);
            reply = co_await putting;
        } else {
            // The reply may hold the supplier under "supplier".
            WriteOnce::Lookup lookup;
            lookup.within = [](const J &r) { return Write::named(r["supplier"]) ? r["supplier"] : r; };
            // A new supplier's balance is its opening balance, as the server counts it.
            Write::Shown opening = Write::Shown::echo(QStringLiteral("openingBalance"), QStringLiteral("balance"));
            opening.exact = false;
            lookup.shown = {Write::Shown::echo(QStringLiteral("name")), Write::Shown::echo(QStringLiteral("phone")),
                            Write::Shown::echo(QStringLiteral("address")), Write::Shown::echo(QStringLiteral("rc")),
                            Write::Shown::echo(QStringLiteral("nif")), Write::Shown::echo(QStringLiteral("category")),
                            opening};
            auto posting = self->create_.create(self->api, QStringLiteral("api/suppliers"), b, lookup, {}, [](const J &r) {
                return Write::named(r) || Write::named(r["supplier"]);
            });
            reply = co_await posting;
            if (self->create_.firstKept() || self->create_.unsureKept()) {
                // The server holds the supplier, as first sent or unsure which: the form stays
                // with the correction, which it may not hold, and names the supplier stored.
                const J held = Write::named(reply["supplier"]) ? reply["supplier"] : reply;
                QString name = held["name"].str();
                const QString first = self->create_.firstSent()["name"].str();
                // If the reply has no name, the first one sent is used only when it is certain:
                // that version was kept, or the first and last attempts had the same name. After
                // "Nour" and then "Noor" with an unsure outcome, the message names nobody.
                if (name.isEmpty() && (self->create_.firstKept() || first == self->create_.lastSent()["name"].str()))
                    name = first;
                if (!name.isEmpty())
                    name = QStringLiteral("«") + name + QStringLiteral("»");
                self->error_ = self->create_.firstKept()
                                   ? Write::firstSentText(self->create_.noun(), name)
                                   : Write::unsureText(self->create_.noun(), name,
                                                       QStringLiteral("تجده في قائمة الموردين."));
                // This path leaves before the common ending, so it must clear busy_ itself. saved
                // is not called, as the correction may not be stored.
                self->busy_ = false;
                Q_EMIT self->changed();
                co_return;
            }
        }
        // The reply is passed on as it came, so after a create the opener may find the supplier
        // under "supplier". The call stands inside the try, so an exception from the callback also
        // ends up as an error on the form.
        if (self->saved)
            self->saved(reply);
    } catch (const APIError &e) {
        self->error_ = e.message;
    } catch (...) {
        // Without this catch, any other exception would leave busy_ set and save() would refuse
        // every later attempt.
        self->error_ = QStringLiteral("حدث خطأ غير متوقع.");
    }
    // Runs after saved(), so the callback still sees the form as busy. Touching the form here is
    // fine even if the callback closed it, because self still owns it.
    self->busy_ = false;
    Q_EMIT self->changed();
}
