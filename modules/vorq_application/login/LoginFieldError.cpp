#include "LoginFieldError.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace vorq {

QLabel* LoginFieldError::make(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("loginErrorLabel"));
    label->hide();
    return label;
}

void LoginFieldError::show(QLineEdit* field, QLabel* label, const QString& text)
{
    label->move(field->geometry().topLeft() + QPoint(4, field->height()));
    label->show();
    label->raise();
    UiUtils::setPlainText(label, text);
    field->setProperty("errorStatus", true);
    UiUtils::updateStyle(field);
}

void LoginFieldError::clear(QLineEdit* field, QLabel* label)
{
    label->hide();
    field->setProperty("errorStatus", false);
    UiUtils::updateStyle(field);
}

void LoginFieldError::adjustForDpi(QLineEdit* field, QLabel* label)
{
    if (field->layout())
        field->layout()->setContentsMargins(0, 0, DpiTool::scaleDefault(20), 0);
    label->setFont(UiUtils::getDefaultFont(11, 50));
    label->setFixedSize(DpiTool::scaleDefault(QSize(324, 16)));
    field->setFixedHeight(DpiTool::scaleDefault(32));
}

} // namespace vorq
