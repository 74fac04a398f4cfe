/*
 * The constructor points SaleModel::pickFiles at a free function that passes a request's message,
 * filters and multiple flag to FilePicker::pick.
 */
#include "StatementPicker.h"

#include "SaleModel.h"

namespace {

QCoro::Task<QList<QUrl>> statementFiles(SaleModel::FilePick request)
{
    return FilePicker::pick(request.message, request.nameFilters, request.multiple);
}

} // namespace

StatementPicker::StatementPicker(QObject *parent) : FilePicker(parent)
{
    SaleModel::pickFiles = &statementFiles;
}
