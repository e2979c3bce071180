#pragma once

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace vorq {

// The error line under a login field: a label in the field's parent, shown just below the
// field, and the field's "errorStatus" look while it shows.
class LoginFieldError
{
public:
    static QLabel* make(QWidget* parent);
    static void show(QLineEdit* field, QLabel* label, const QString& text);
    static void clear(QLineEdit* field, QLabel* label);
    // The field's height and right margin and the label's font and size at the current scale.
    static void adjustForDpi(QLineEdit* field, QLabel* label);
};

} // namespace vorq
