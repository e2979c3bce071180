#include "FontSettingWidget.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/UiConstants.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/value.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kPaletteSize = 7;
const int kDefaultFontSize = 14;

Label* tipLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setText(text);
    label->setFont(UiUtils::getDefaultFont(14, 50));
    return label;
}

QHBoxLayout* rowWith(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

ChangeFontZavedWidget::ChangeFontZavedWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    setFixedSize(DpiTool::scaleDefault(214), DpiTool::scaleDefault(132));
    const Json::Value stored = FontSettingWidget::storedFontInfo();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(rowWith(tipLabel("CustomerTipsZaved", tr("customer font color: "), this)));
    layout->addSpacing(DpiTool::scaleDefault(6));
    m_customer = addRow(QStringLiteral("customer"), stored, layout);
    layout->addSpacing(DpiTool::scaleDefault(16));
    layout->addLayout(rowWith(tipLabel("WaiterTipsZaved", tr("waiter font color: "), this)));
    layout->addSpacing(DpiTool::scaleDefault(6));
    m_waiter = addRow(QStringLiteral("waiter"), stored, layout);
    layout->addSpacing(DpiTool::scaleDefault(6));
}

QButtonGroup* ChangeFontZavedWidget::group(const QString& role) const
{
    return role == QLatin1String("customer") ? m_customer : role == QLatin1String("waiter") ? m_waiter : nullptr;
}

QButtonGroup* ChangeFontZavedWidget::addRow(const QString& role, const Json::Value& stored, QVBoxLayout* layout)
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DpiTool::scaleDefault(6));
    // The skin's ring goes round the indicator's own size: the swatch with its ring is the
    // button's 22, a round one at every density, not 28 cut at the right.
    const int outer = DpiTool::scaleDefault(22);
    const int ring = DpiTool::scaleDefault(3);
    const QString indicator =
        QStringLiteral("QRadioButton::indicator{width: %1px; height: %1px; border-width: %2px; border-radius: %3px;}")
            .arg(outer - 2 * ring)
            .arg(ring)
            .arg(outer / 2);
    for (int i = 1; i <= kPaletteSize; ++i) {
        auto* button = new QRadioButton(this);
        button->setObjectName(QStringLiteral("FontZaved_%1").arg(i));
        // A swatch shows no words: a reader hears its place in the palette.
        button->setAccessibleName(tr("Colour %1").arg(i));
        button->setFixedSize(DpiTool::scaleDefault(22), DpiTool::scaleDefault(22));
        button->setStyleSheet(indicator);
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);

    const Json::Value& member = stored.isObject() ? stored[role.toStdString()] : Json::Value::nullSingleton();
    const QString colour = member.isObject() && member["zavedRgb"].isString()
                               ? QString::fromStdString(member["zavedRgb"].asString())
                               : QString();
    if (!colour.isEmpty()) {
        for (int i = 1; i <= kPaletteSize; ++i) {
            if (fontColourAt(i).compare(colour, Qt::CaseInsensitive) == 0) {
                group->button(i)->setChecked(true);
                break;
            }
        }
    }
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(group, &QButtonGroup::idToggled, this,
            [this, alive, role](int id, bool checked) {
                if (alive.expired() || !checked || id < 1 || id > kPaletteSize)
                    return;
                emit SigFontZavedChanged(QColor(fontColourAt(id)), role);
            });
    return group;
}

FontSettingWidget::FontSettingWidget(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FontSettingWidget"));
    setFixedSize(DpiTool::scaleDefault(214), DpiTool::scaleDefault(238));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(6), DpiTool::scaleDefault(6), DpiTool::scaleDefault(6));
    layout->setSpacing(0);
    layout->addLayout(rowWith(tipLabel("SettingFontTipsZaved", tr("setting font"), this)));
    layout->addSpacing(DpiTool::scaleDefault(6));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(1, 1, 1, 1);
    sizeRow->setSpacing(0);
    m_sizes = new ComboBoxWidget(this);
    m_sizes->setFixedSize(DpiTool::scaleDefault(80), DpiTool::scaleDefault(28));
    m_sizes->setSelectable(true);
    m_sizes->setCurTextFont(14);
    sizeRow->addWidget(m_sizes, 0, Qt::AlignVCenter);
    sizeRow->addSpacing(DpiTool::scaleDefault(6));
    m_bold = new PushButton(this);
    m_bold->setObjectName(QStringLiteral("SettingFontBold"));
    Accessibility::nameAndTipTranslated(m_bold, staticMetaObject.className(), QT_TR_NOOP("Bold"));
    m_bold->setCheckable(true);
    m_bold->setFixedSize(DpiTool::scaleDefault(17), DpiTool::scaleDefault(17));
    sizeRow->addWidget(m_bold, 0, Qt::AlignVCenter);
    sizeRow->addStretch();
    layout->addLayout(sizeRow);
    layout->addSpacing(DpiTool::scaleDefault(12));
    m_zaved = new ChangeFontZavedWidget(this);
    layout->addWidget(m_zaved);

    connect(m_sizes, &ComboBoxWidget::currentIndexChanged, this, &FontSettingWidget::slotFontSize);
    connect(m_bold, &QPushButton::clicked, this, &FontSettingWidget::slotFontBold);
    connect(m_zaved, &ChangeFontZavedWidget::SigFontZavedChanged, this, &FontSettingWidget::SigFontZavedChanged);
    loadFontInfo();
}

Json::Value FontSettingWidget::storedFontInfo()
{
    Json::Value info;
    const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>();
    if (!settings || !JSONUtils::parseJSON(settings->getFontInfo(), info))
        return Json::Value();
    return info;
}

int FontSettingWidget::fontSizeOf(const Json::Value& info)
{
    const int size = info.isObject() && info["size"].isInt() ? info["size"].asInt() : 0;
    return size >= 10 && size <= 30 ? size : kDefaultFontSize;
}

bool FontSettingWidget::fontBoldOf(const Json::Value& info)
{
    if (!info.isObject())
        return false;
    const Json::Value& bold = info["bold"];
    if (bold.isBool())
        return bold.asBool();
    if (bold.isNumeric())
        return bold.asDouble() != 0;
    if (bold.isString())
        return bold.asString() == "true" || bold.asString() == "TRUE";
    return false;
}

void FontSettingWidget::storeFontInfo(const Json::Value& info)
{
    if (const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>())
        settings->setFontInfo(JSONUtils::stringFromJSON(info));
}

void FontSettingWidget::loadFontInfo()
{
    const Json::Value info = storedFontInfo();
    m_sizes->setCurText(QString::number(fontSizeOf(info)));
    for (int size = 10; size <= 28; size += 2)
        m_sizes->addItem(QString::number(size));
    m_bold->setChecked(fontBoldOf(info));
}

void FontSettingWidget::slotFontSize()
{
    Json::Value info = storedFontInfo();
    if (!info.isObject())
        info = Json::Value(Json::objectValue);
    info["size"] = m_sizes->getCurText().toInt();
    storeFontInfo(info);
    emit SigFontSizeChanged();
}

void FontSettingWidget::slotFontBold()
{
    Json::Value info = storedFontInfo();
    if (!info.isObject())
        info = Json::Value(Json::objectValue);
    const bool bold = !fontBoldOf(info);
    m_bold->setChecked(bold);
    info["bold"] = bold ? 1 : 0;
    storeFontInfo(info);
    emit SigFontSizeChanged();
}

} // namespace vorq
