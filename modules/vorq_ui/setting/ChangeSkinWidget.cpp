#include "ChangeSkinWidget.h"

#include "AppSetting.h"
#include "SkinNames.h"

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

#include <vector>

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
    auto* group = new QButtonGroup(this);
    std::vector<PushButton*> buttons;
    for (const SkinName& skin : SkinNames::all()) {
        PushButton* button = createSkinBtn(QLatin1String(skin.button));
        Accessibility::nameAndTipTranslated(button, SkinNames::kContext, skin.text);
        group->addButton(button, skin.id);
        buttons.push_back(button);
    }
    setFixedSize(DpiTool::scaleDefault(QSize(252, 48)));
    auto* row = new QHBoxLayout(this);
    const int gap = DpiTool::scaleDefault(12);
    row->setSpacing(gap);
    row->setContentsMargins(gap, gap, gap, gap);
    for (PushButton* button : buttons)
        row->addWidget(button);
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
