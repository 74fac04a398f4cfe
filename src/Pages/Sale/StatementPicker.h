#pragma once

#include "controls/FilePicker.h"

#include <QtQml/qqmlregistration.h>

// The sale page's file picker: while one lives, SaleModel::pickFiles asks the kit's picker seam,
// so the statement card's request reaches the page's file chooser.
class StatementPicker : public FilePicker
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit StatementPicker(QObject *parent = nullptr);
};
