#include "StatementPicker.h"

#include "SaleModel.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace {

QList<QPointer<StatementPicker>> &pickers()
{
    static QList<QPointer<StatementPicker>> list;
    return list;
}

QCoro::Task<QList<QUrl>> pick(SaleModel::FilePick request)
{
    QPointer<StatementPicker> picker = StatementPicker::current();
    if (!picker || picker->asking())
        co_return {};
    // Asked from the event loop, once this request waits for the answer.
    QTimer::singleShot(0, picker.data(), [picker, request] {
        if (picker)
            Q_EMIT picker->requested(request.message, request.nameFilters);
    });
    picker->begin();
    const QList<QUrl> urls = co_await qCoro(picker.data(), &StatementPicker::finished);
    co_return urls;
}

} // namespace

StatementPicker::StatementPicker(QObject *parent) : QObject(parent)
{
    pickers().append(this);
    SaleModel::pickFiles = &pick;
}

StatementPicker::~StatementPicker()
{
    pickers().removeAll(this);
    pickers().removeAll(nullptr);
    if (asking_) {
        asking_ = false;
        Q_EMIT finished({});
    }
}

void StatementPicker::finish(const QList<QUrl> &urls)
{
    if (!asking_)
        return;
    asking_ = false;
    Q_EMIT finished(urls);
}

StatementPicker *StatementPicker::current()
{
    for (auto it = pickers().crbegin(); it != pickers().crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}
