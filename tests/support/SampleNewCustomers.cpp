#include "SampleNewCustomers.h"

#include <QMutexLocker>

std::shared_ptr<SampleNewCustomers> SampleNewCustomers::of(const SampleServer &server)
{
    // Keyed by the server; held by the routes that use it, so a server made later at the same
    // address starts empty.
    static QMutex guard;
    static QHash<const SampleServer *, std::weak_ptr<SampleNewCustomers>> stores;
    QMutexLocker lock(&guard);
    auto store = stores.value(&server).lock();
    if (!store) {
        store = std::make_shared<SampleNewCustomers>();
        stores.insert(&server, store);
    }
    return store;
}
