#pragma once

// A signed-in shell against a scripted server with the purchase routes, and purchase editors
// made on it. The autosave and search waits are cut down to a few milliseconds.

#include "../app/Harness.h"
#include "Await.h"
#include "PTyping.h"
#include "PurchaseInvoiceModel.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace purchase {

// The editor's searches wait this long after the last key (at PTyping's scale of 1).
inline constexpr int searchPauseMs = 300;

// Returns once a pause of `ms` (an autosave's, a search's), at the tests' scale, has run out and
// what it set off has started.
inline void pastPause(int ms)
{
    fake::pastDelay(int(std::lround(ms * PTyping::scale)));
}

inline const QString w1 = QStringLiteral("11111111-0000-4000-8000-000000000001");
inline const QString w2 = QStringLiteral("11111111-0000-4000-8000-000000000002");

inline J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

inline J arr(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

inline J supplier(const QString &id, const QString &name, double balance = 0)
{
    return obj({{"id", J(id)}, {"name", J(name)}, {"balance", J(balance)}});
}

inline J hit(const QString &itemId, const QString &name, std::optional<double> lastCost = 100, bool serial = false)
{
    J::Object o{{"itemId", J(itemId)}, {"name", J(name)}, {"code", J(itemId.toUpper())}, {"tracksSerial", J(serial)}};
    if (lastCost)
        o.insert(QStringLiteral("lastCost"), J(*lastCost));
    return J(o);
}

inline J saveReply(const QString &id, const QString &no)
{
    return obj({{"id", J(id)}, {"no", J(no)}});
}

struct Fixture
{
    Signed s;
    QString shopName = QStringLiteral("القبة");

    fake::FakeServer &server() { return s.server; }
    ShellModel *shell() const { return s.shell(); }

    bool start()
    {
        PTyping::scale = 0.02;   // 1500 ms → 30 ms, 300 ms → 6 ms
        server().on("GET", "api/purchases/warehouses",
                    fake::Reply::json(arr({obj({{"id", J(w1)}, {"shopName", J("المركزي")}}),
                                           obj({{"id", J(w2)}, {"shopName", J("القبة")}})})));
        server().on("GET", "api/purchases/summary", fake::Reply::json(obj({{"drafts", J(4)}})));
        server().on("GET", "api/suppliers", fake::Reply::json(arr({supplier("s1", "مؤسسة الأمل", 500)})));
        server().on("GET", "api/purchases/items", fake::Reply::json(obj({{"items", arr({hit("i1", "ثلاجة"), hit("i2", "غسالة", 0, true)})}})));
        server().on("POST", "api/purchases", fake::Reply::json(saveReply("p-new", "ACH-1")));
        server().on("PUT", "api/purchases/p-new", fake::Reply::json(saveReply("p-new", "ACH-1")));
        server().on("GET", "api/items/new-info", fake::Reply::json(obj({{"suggestedCode", J("IT-9")}})));
        const J u = obj({{"companyId", J("c1")}, {"permissions", strings({QStringLiteral("purchases.manage"), QStringLiteral("dashboard.view")})},
                         {"soon", strings({})}, {"fullName", J("مدير")}, {"shopId", J("shop-2")}, {"shopName", J(shopName)}});
        return s.start(u);
    }

    // An editor whose start has ended.
    std::shared_ptr<PurchaseInvoiceModel> open(std::optional<QString> openId = std::nullopt, bool fresh = false,
                                               std::optional<J> preset = std::nullopt)
    {
        auto m = PageModel::make<PurchaseInvoiceModel>(shell(), openId, fresh, preset);
        if (!QTest::qWaitFor([&] { return !m->isBusy(); }, 5000))
            QTest::qFail("the editor's start did not end", __FILE__, __LINE__);
        QTest::qWait(20);   // the drafts count
        return m;
    }

    // The shown draft made complete: supplier, warehouse (preset) and one priced line.
    static void complete(const std::shared_ptr<PurchaseInvoiceModel> &m)
    {
        m->current()->setSupplier(supplier("s1", "مؤسسة الأمل", 500));
        m->addHit(hit("i1", "ثلاجة"));
    }

    static quint32 scanS() { return PurchaseInvoiceModel::scanS; }
    static quint32 scanT() { return PurchaseInvoiceModel::scanT; }
    static quint32 scanN() { return PurchaseInvoiceModel::scanN; }

    int count(const QByteArray &method, const QString &path) { return server().count(method, path); }
};

} // namespace purchase
