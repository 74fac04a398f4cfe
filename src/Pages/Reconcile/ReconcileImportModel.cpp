/*
 * Takes a spreadsheet from the user to the server's import in two steps. Loading a file sends it
 * for its headers, then proposes a column for each field and a postal account, which the user may
 * change through the setters. Importing sends the same bytes with the mapping, clears the file on
 * success and hands the reply to the owning page. File, headers, columns and account are replaced
 * together, and a token drops the reply of a file that a later one has overtaken.
 */
#include "ReconcileImportModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "ReconcileFiles.h"
#include "ReconcileModel.h"
#include "ShellModel.h"


const QString ReconcileImportModel::missingText =
    QStringLiteral("اختر الملف والحساب البريدي، وحدد عمود الحساب وعمود المبلغ على الأقل.");

// In the order of the fields: account, name, reference, amount, date, status.
const QList<QStringList> ReconcileImportModel::keywords{
    {QStringLiteral("ccp"), QStringLiteral("compte"), QStringLiteral("account"), QStringLiteral("حساب")},
    {QStringLiteral("nom"), QStringLiteral("name"), QStringLiteral("اسم")},
    {QStringLiteral("ref"), QStringLiteral("مرجع")},
    {QStringLiteral("montant"), QStringLiteral("amount"), QStringLiteral("مبلغ")},
    {QStringLiteral("date"), QStringLiteral("تاريخ")},
    {QStringLiteral("etat"), QStringLiteral("statut"), QStringLiteral("status"), QStringLiteral("حالة")},
};

// The month starts as the current one by the program's clock, in the form the server's month field
// takes.
ReconcileImportModel::ReconcileImportModel(ShellModel *shell)
    : shell_(shell), month_(Fmt::out(Clock::now(), QStringLiteral("yyyy-MM")))
{
}

std::shared_ptr<API> ReconcileImportModel::api() const
{
    // A task that outlives the shell or its session ends as cancelled here.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

void ReconcileImportModel::setPostalAccount(const QString &v)
{
    if (v == postalAccount_)
        return;
    postalAccount_ = v;
    Q_EMIT changed();
}

void ReconcileImportModel::setMonth(const QString &v)
{
    if (v == month_)
        return;
    month_ = v;
    Q_EMIT changed();
}

// The index follows the order of keywords: 0 account, 1 name, 2 reference, 3 amount, 4 date, 5
// status. The check for an equal value keeps a two-way binding from signalling without end.
void ReconcileImportModel::setColumn(int i, const QString &v)
{
    if (columns_[i] == v)
        return;
    columns_[i] = v;
    Q_EMIT changed();
}

QVariantList ReconcileImportModel::accountOptions() const
{
    QVariantList out;
    for (const J &a : postalAccounts_)
        out.append(QVariant(QVariantList{a.id(), a["name"].str()}));
    return out;
}

QVariantList ReconcileImportModel::columnOptions() const
{
    // Each option is a pair of value and caption. The first has an empty value, which lets the
    // user leave a field without a column.
    QVariantList out{QVariant(QVariantList{QString(), QStringLiteral("—")})};
    for (const QString &h : headers_)
        out.append(QVariant(QVariantList{h, h}));
    return out;
}

// Letter case ignored without a locale; accents are letters of their own.
QString ReconcileImportModel::guess(const QStringList &words, const QStringList &headers)
{
    // Headers are the outer loop, so the file's order wins over the keywords' order: with "Compte"
    // before "CCP" the account gets "Compte", though "ccp" is the first keyword. A keyword may sit
    // anywhere in the header, so "Montant DA" is found by "montant".
    for (const QString &h : headers) {
        for (const QString &w : words) {
            if (h.contains(w, Qt::CaseInsensitive))
                return h;
        }
    }
    return {};
}

QString ReconcileImportModel::proposeAccount(const QString &fileName, const J::Array &accounts)
{
    const QString file = fileName.toLower();
    for (const J &a : accounts) {
        const QString name = a["name"].str().toLower();
        // An account without a name is passed over, since any file name contains the empty string
        // and it would always win.
        if (!name.isEmpty() && file.contains(name))
            return a.id();
    }
    return accounts.isEmpty() ? QString() : accounts.first().id();
}

void ReconcileImportModel::load(const QString &name, const QByteArray &data)
{
    // The token is taken when the file is chosen, not when its request starts, so the file chosen
    // last wins whatever order the replies come in.
    const qint64 token = loads_.next();
    run([this, name, data, token] { return loading(name, data, token); });
}

// The file, its headers, the columns and the account change together, with this file's own
// header reply: a failed or overtaken request leaves the previous file whole.
QCoro::Task<> ReconcileImportModel::loading(QString name, QByteArray data, qint64 token)
{
    auto client = api();
    // The accounts are fetched once and then kept for later files.
    if (postalAccounts_.isEmpty()) {
        auto getting = client->get(QStringLiteral("api/setup"));
        const J setup = co_await getting;
        // Tested again after the wait, because another load may have filled the list meanwhile.
        if (postalAccounts_.isEmpty()) {
            postalAccounts_ = setup.kind() == J::Kind::Obj ? setup["postalAccounts"].arr() : J::Array{};
            Q_EMIT changed();
        }
    }
    auto posting = client->postForm(QStringLiteral("api/deductions/columns"), {}, API::FormFile{QStringLiteral("file"), name, data});
    const J reply = co_await posting;
    // A later file has been chosen; nothing of this one may touch the members below.
    if (!loads_.isCurrent(token))
        co_return;
    fileName_ = name;
    bytes_ = data;
    headers_ = reply["headers"].strings();
    // keywords and columns_ share one order, so index 3 pairs the amount's words with the amount's
    // column.
    for (int i = 0; i < 6; ++i)
        columns_[i] = guess(keywords[i], headers_);
    postalAccount_ = proposeAccount(name, postalAccounts_);
    Q_EMIT changed();
}

void ReconcileImportModel::pickFile()
{
    const auto self = std::static_pointer_cast<ReconcileImportModel>(shared_from_this());
    // The model is a parameter, not a capture, so the coroutine's frame keeps it alive while the
    // panel is open.
    [](std::shared_ptr<ReconcileImportModel> model) -> QCoro::Task<> {
        try {
            auto asking = ReconcileFiles::choose(QStringLiteral("اختر ملف نتيجة الاقتطاع"),
                                                 {QStringLiteral("Excel / CSV (*.xlsx *.csv)")}, false);
            const QList<QUrl> urls = co_await asking;
            if (urls.isEmpty())
                co_return;
            QByteArray bytes;
            if (!ReconcileFiles::read(urls.first(), bytes))
                co_return;
            model->load(ReconcileFiles::fileName(urls.first()), bytes);
        } catch (...) {
        }
    }(self);
}

QByteArray ReconcileImportModel::mapping() const
{
    J::Object m;
    m.insert(QStringLiteral("accountColumn"), J(columns_[0]));
    m.insert(QStringLiteral("nameColumn"), J(columns_[1]));
    m.insert(QStringLiteral("referenceColumn"), J(columns_[2]));
    m.insert(QStringLiteral("amountColumn"), J(columns_[3]));
    m.insert(QStringLiteral("dateColumn"), J(columns_[4]));
    // A missing status column goes out as null, unlike the other fields, which go out as empty
    // text.
    m.insert(QStringLiteral("statusColumn"), columns_[5].isEmpty() ? J() : J(columns_[5]));
    m.insert(QStringLiteral("headerRow"), J(1.0));
    return J(m).toJson();
}

void ReconcileImportModel::importFile()
{
    // One import at a time, whichever way it is asked for.
    if (isBusy())
        return;
    // Only the account and amount columns are required; name, reference, date and status may stay
    // empty.
    if (!bytes_ || !fileName_ || postalAccount_.isEmpty() || accountColumn().isEmpty() || amountColumn().isEmpty()) {
        setError(missingText);
        return;
    }
    run([this] { return importing(); });
}

QCoro::Task<> ReconcileImportModel::importing()
{
    // Local copies, so that a file loaded during the request does not change what this import
    // sends.
    const QByteArray data = *bytes_;
    const QString name = *fileName_;
    auto client = api();
    auto posting = create_.createForm(client, QStringLiteral("api/deductions/import"),
                                    {{QStringLiteral("postalAccountId"), postalAccount_},
                                     {QStringLiteral("month"), month_},
                                     {QStringLiteral("mapping"), QString::fromUtf8(mapping())}},
                                    API::FormFile{QStringLiteral("file"), name, data}, {}, WriteOnce::anyReply);
    const J reply = co_await posting;
    // A summary shows nothing of the form: a corrected retry cannot tell which try the server
    // imported.
    const QString note = create_.firstKept()    ? Write::firstSentNote(create_.noun())
                         : create_.unsureKept() ? Write::unsureNote(create_.noun(), QStringLiteral("الملخص أدناه لما استورده الخادم."))
                                                : QString();
    // Reached only after a successful reply: a failed import throws above and leaves the file and
    // mapping in place for another try.
    fileName_.reset();
    bytes_.reset();
    Q_EMIT changed();
    // The page owns this model, so the link back is weak to avoid a cycle; locking it keeps the
    // page alive through its reload.
    if (const auto page = owner.lock()) {
        auto done = page->imported(reply, note);
        co_await done;
    }
}

QString ReconcileImportModel::fileShown() const
{
    return Bidi::file(fileNameText());
}
