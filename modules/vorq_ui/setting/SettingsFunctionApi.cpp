#include "SettingsFunctionApi.h"

#include "SettingHandle.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorq {

SettingsFunctionApi::SettingsFunctionApi(QObject* parent)
    : QObject(parent)
{
}

SettingsFunctionApi::~SettingsFunctionApi() = default;

QLabel* SettingsFunctionApi::createSubTitleLabel(QString text)
{
    return SettingHandle::createSubTitleLabel(text);
}

QLabel* SettingsFunctionApi::createAdapterTxtLabel(QString text, QFont font, QString objectName)
{
    return SettingHandle::createAdapterTxtLabel(text, font, objectName);
}

QLabel* SettingsFunctionApi::createStrechTxtLabel(QString text, QFont font, QString objectName)
{
    return SettingHandle::createAdapterTxtLabel(text, font, objectName);
}

QCheckBox* SettingsFunctionApi::createDefaultCheckBox(QString text)
{
    QCheckBox* box = SettingHandle::createDefaultCheckBox(text);
    const int edge = DpiTool::scaleDefault(16);
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator{width: %1px; height: %2px;}").arg(edge).arg(edge));
    return box;
}

QRadioButton* SettingsFunctionApi::createDefaultRadio(QString text)
{
    return SettingHandle::createDefaultRadio(text);
}

PushButton* SettingsFunctionApi::createLocationBtn(QString text)
{
    return SettingHandle::createLocationBtn(text);
}

QHBoxLayout* SettingsFunctionApi::createRadioAndBtn(QRadioButton* radio, QPushButton* button)
{
    return SettingHandle::createRadioAndBtn(radio, button);
}

void SettingsFunctionApi::initCheckBoxState(int state, QCheckBox* box)
{
    SettingHandle::initCheckBoxState(state, box);
}

QHBoxLayout* SettingsFunctionApi::createRow(int spacing, int left)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(spacing));
    layout->setContentsMargins(DpiTool::scaleDefault(left), 0, 0, 0);
    return layout;
}

QVBoxLayout* SettingsFunctionApi::createColumn(int spacing, int left)
{
    auto* layout = new QVBoxLayout;
    layout->setSpacing(DpiTool::scaleDefault(spacing));
    layout->setContentsMargins(DpiTool::scaleDefault(left), 0, 0, 0);
    return layout;
}

QFont SettingsFunctionApi::defaultFont()
{
    return UiUtils::getDefaultFont(12, 50);
}

} // namespace vorq
