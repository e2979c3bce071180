#pragma once

#include "vorq_ui_base_export.h"

#include <QLineEdit>

namespace vorq {

// The single-line text field of the workbench: reports focus changes and edits through
// the library's menu.
class VORQ_UI_BASE_EXPORT LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);

signals:
    // After the base handling: true on focus in, false on focus out.
    void sigFocus(bool bFocusIn);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace vorq
