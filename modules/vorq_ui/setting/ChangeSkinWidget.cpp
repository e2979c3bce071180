/*
 * Lays out one button per entry of the skin table and passes the clicked button's skin id to the
 * application settings. The id is the link between the two halves: it is given to the button group
 * when the strip is built and comes back with the click. The outcome arrives later through a
 * callback that does not depend on the strip still being there.
 */
#include "ChangeSkinWidget.h"

#include "AppSetting.h"
#include "SkinNames.h"

#include "vorq_base/Logger.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>

#include <vector>

namespace vorq {

ChangeSkinWidget::ChangeSkinWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

ChangeSkinWidget::~ChangeSkinWidget() = default;

// Meant to run once, from the constructor: initUi() installs a layout, and a widget can hold just
// one.
void ChangeSkinWidget::init()
{
    LOG_INFO("vorq::ChangeSkinWidget::init enter");
    initUi();
    LOG_INFO("vorq::ChangeSkinWidget::init leave");
}

// The button is returned without a parent; the row layout in initUi() gives it one.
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
        // Registering the skin's own id, not its position, lets the table be reordered without
        // changing which skin a button sets.
        group->addButton(button, skin.id);
        buttons.push_back(button);
    }
    setFixedSize(DpiTool::scaleDefault(QSize(252, 48)));
    auto* row = new QHBoxLayout(this);
    // One gap serves as spacing and margin. In height it adds up to the strip's size: 12 + 24 + 12
    // = 48.
    const int gap = DpiTool::scaleDefault(12);
    row->setSpacing(gap);
    row->setContentsMargins(gap, gap, gap, gap);
    for (PushButton* button : buttons)
        row->addWidget(button);
    // The group is a child of the strip and also the connection's context, so the lambda cannot
    // run on a strip that has been destroyed.
    connect(group, &QButtonGroup::idClicked, group, [this](int id) { onSkinClicked(id); });
}

void ChangeSkinWidget::onSkinClicked(int skin)
{
    // The strip's menu closes on the choice: the answer is told over the window it opened
    // from (the active one; popups are never active), else the strip's own.
    QPointer<QWidget> over = QApplication::activeWindow() ? QApplication::activeWindow() : window();
    // The callback captures the target window and not the strip, and drops the toast if that
    // window has closed. Code -1 means failure; every other code is told as success.
    AppSetting::instance()->changeSkinType(skin, [over](int code) {
        if (!over)
            return;
        if (code == -1)
            Toast::show(Toast::Error, tr("Setup failed!"), over, false, 2000);
        else
            Toast::show(Toast::Success, tr("Setup succeeded!"), over, false, 2000);
    });
    // Called for the click itself, without waiting for the outcome.
    VORQCore::clickBuryingPoint("Tallo_ThemeChange_Click");
}

} // namespace vorq
