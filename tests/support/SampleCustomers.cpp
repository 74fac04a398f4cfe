// Sample area: the customer search of the top bar and the count of files awaiting review.
#include "SampleServer.h"

namespace {

bool matchesQuery(const J &customer, const QString &q)
{
    if (q.isEmpty())
        return true;
    for (const char *key : {"fullName", "phone", "accountNo"}) {
        if (customer[key].str().contains(q, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void install(SampleServer &s)
{
    const J rows = s.data(QStringLiteral("customers"));

    s.route("GET", QStringLiteral("api/customers"), [&s, rows](const fake::Request &r, const SampleServer::Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.view"));
        if (!caller.ok())
            return *caller.refusal;
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        const int pageSize = qBound(1, r.query.queryItemValue(QStringLiteral("pageSize")).toInt(), 100);
        const int page = qMax(1, r.query.queryItemValue(QStringLiteral("page")).toInt());
        J::Array found;
        for (const J &c : rows.arr()) {
            if (matchesQuery(c, q))
                found.append(c);
        }
        const J::Array items = found.mid(qsizetype(page - 1) * pageSize, pageSize);
        return fake::Reply::json(J(J::Object{{QStringLiteral("items"), J(items)},
                                             {QStringLiteral("total"), J(qint64(found.size()))}}));
    });

    s.route("GET", QStringLiteral("api/customers/review/count"), [&s, rows](const fake::Request &r, const SampleServer::Params &) {
        const auto caller = s.requireUser(r, QStringLiteral("customers.approve"));
        if (!caller.ok())
            return *caller.refusal;
        qint64 n = 0;
        for (const J &c : rows.arr())
            n += c["status"].str() == QLatin1String("review") ? 1 : 0;
        return fake::Reply::json(J(n));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(customers, install);
