#pragma once

#include <QObject>

#include <memory>
#include <utility>

// An owner that lets its object go with deleteLater, never at once. A network reply may call
// back into its awaiter from inside one of its own calls: `abort()` emits `finished` before it
// returns, and a transfer time-out aborts from inside the reply's own timer. A coroutine resumed
// there may end, and whatever it owned goes with it; the reply, and the manager whose child it
// is, must outlive that call. Every reply and every network manager a task or client owns is
// held this way (`Later<QNetworkAccessManager>`), so the deletion waits for the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template <class T>
using Later = std::unique_ptr<T, DeleteLater>;

template <class T, class... Args>
Later<T> makeLater(Args &&...args)
{
    return Later<T>(new T(std::forward<Args>(args)...));
}
