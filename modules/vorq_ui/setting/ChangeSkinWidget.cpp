#include "ChangeSkinWidget.h"

#include "AppSetting.h"

#include "vorq_base/Logger.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>

#include <map>

namespace vorq {

ChangeSkinWidget::ChangeSkinWidget(QWidget* parent)
    : QWidget(parent)
    , m_life(std::make_shared<WeakFlag>())
{
    init();
}

ChangeSkinWidget::~ChangeSkinWidget()
{
    m_life.reset();
}

void ChangeSkinWidget::init()
{
    LOG_INFO("vorq::ChangeSkinWidget::init enter");
    initUi();
    LOG_INFO("vorq::ChangeSkinWidget::init leave");
}

PushButton* ChangeSkinWidget::createSkinBtn(const QString& objectName)
{
    auto* button = new PushButton;
    button->setObjectName(objectName);
    button->setFixedSize(DpiTool::scaleDefault(QSize(24, 24)));
    return button;
}

void ChangeSkinWidget::initUi()
{
    // Object name, the skin's index in the widget library's skin table and its name, the
    // settings page's: a swatch shows only its colour.
    struct Skin
    {
        const char* objectName;
        int id;
        const char* name;
    };
    const Skin skins[] = {
        {"MainBlueSkin", 0, QT_TR_NOOP("dominant hue")}, {"GeekBlueSkin", 4, QT_TR_NOOP("geek blue")},
        {"OrangeSkin", 1, QT_TR_NOOP("orange")},         {"PurpleSkin", 5, QT_TR_NOOP("purple")},
        {"GreenSkin", 2, QT_TR_NOOP("green")},           {"RedSkin", 3, QT_TR_NOOP("red")},
        {"BlackSkin", 6, QT_TR_NOOP("black")},
    };
    auto* group = new QButtonGroup(this);
    std::map<QString, PushButton*> buttons;
    for (const Skin& skin : skins) {
        PushButton* button = createSkinBtn(QLatin1String(skin.objectName));
        Accessibility::nameAndTipTranslated(button, staticMetaObject.className(), skin.name);
        group->addButton(button, skin.id);
        buttons[QLatin1String(skin.objectName)] = button;
    }
    setFixedSize(DpiTool::scaleDefault(QSize(252, 48)));
    auto* row = new QHBoxLayout(this);
    const int gap = DpiTool::scaleDefault(12);
    row->setSpacing(gap);
    row->setContentsMargins(gap, gap, gap, gap);
    for (const char* name :
         {"GeekBlueSkin", "BlackSkin", "MainBlueSkin", "OrangeSkin", "PurpleSkin", "GreenSkin", "RedSkin"})
        row->addWidget(buttons[QLatin1String(name)]);
    connect(group, &QButtonGroup::idClicked, group, [this](int id) { onSkinClicked(id); });
}

void ChangeSkinWidget::onSkinClicked(int skin)
{
    if (!m_life)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<ChangeSkinWidget> self(this);
    // The strip lives in a menu that may be gone before the store answers.
    AppSetting::instance()->changeSkinType(skin, [life, self](int code) {
        if (life.expired() || !self)
            return;
        if (code == -1)
            Toast::show(Toast::Error, tr("Setup failed!"), self, false, 2000);
        else
            Toast::show(Toast::Success, tr("Setup succeeded!"), self, false, 2000);
    });
    VORQCore::clickBuryingPoint("Tallo_ThemeChange_Click");
}

} // namespace vorq
