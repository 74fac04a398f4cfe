#pragma once

#include "controls/FilePicker.h"

#include <QtQml/qqmlregistration.h>

// The pages' file picker: while one lives, a model's request through the shared hook
// (FilePicks::pickFiles) reaches the kit's picker seam and so the screen's file chooser. The
// sale page's StatementPicker installs the same hook.
//
//   FileChooser { picker: DocumentPicker { } }
class DocumentPicker : public FilePicker
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DocumentPicker(QObject *parent = nullptr);
};
