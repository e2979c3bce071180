#include "MainLeftbarMore.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <QVariant>

namespace vorq {

namespace {

const int kColumns = 4;
const int kGridSpacing = 10;
const int kTitleHeight = 26;

} // namespace

MainLeftbarMore::MainLeftbarMore(QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(8) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* contents = new BaseWidget(this);
    contents->setObjectName(QStringLiteral("contentsWidget"));
    if (translucent)
        BorderUtils::setDefaultShandow(contents, 40, 10, false);
    outer->addWidget(contents);
    m_contentLayout = new QVBoxLayout(contents);
    m_contentLayout->setSpacing(DpiTool::scaleDefault(8));
    m_contentLayout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(10),
                                        DpiTool::scaleDefault(12), DpiTool::scaleDefault(15));
    m_menuHeight = DpiTool::scaleDefault(33);
}

void MainLeftbarMore::setItems(const QString& theme, const QVector<QLeftbarItem*>& navItems,
                               const QVector<QLeftbarItem*>& toolItems)
{
    if (QWidget* contents = findChild<QWidget*>(QStringLiteral("contentsWidget"))) {
        contents->setProperty("darkText", theme == QLatin1String("geekblue"));
        UiUtils::updateStyle(contents);
    }
    if (!navItems.isEmpty())
        addSection(tr("more menu"), theme, navItems, true);
    if (!toolItems.isEmpty())
        addSection(tr("more function"), theme, toolItems, false);
    setFixedHeight(m_menuHeight);
}

void MainLeftbarMore::addSection(const QString& title, const QString& theme, const QVector<QLeftbarItem*>& items,
                                 bool withTexts)
{
    const bool dark = theme == QLatin1String("geekblue");
    auto* label = new Label;
    label->setText(title);
    label->setObjectName(QStringLiteral("LeftbarMoreTitle"));
    label->setProperty("darkText", dark);
    label->setFont(UiUtils::getDefaultFont(14, 57));
    // The title sits right on its grid: the 26 a section's title takes include the
    // spacing before the next section, and the window's height is fixed by that sum.
    label->setFixedHeight(DpiTool::scaleDefault(kTitleHeight - 8));
    auto* section = new QVBoxLayout;
    section->setSpacing(0);
    section->setContentsMargins(0, 0, 0, 0);
    section->addWidget(label);
    m_menuHeight += DpiTool::scaleDefault(kTitleHeight);

    const QSize size = DpiTool::scaleDefault(withTexts ? QSize(50, 52) : QSize(22, 22));
    auto* grid = new QGridLayout;
    grid->setSpacing(DpiTool::scaleDefault(kGridSpacing));
    const int side = withTexts ? 0 : DpiTool::scaleDefault(10);
    grid->setContentsMargins(side, 0, side, 0);
    int placed = 0;
    for (const QLeftbarItem* item : items) {
        if (!item || item->itemID.isEmpty())
            continue;
        auto* button = new LeftbarButton(this);
        button->setCheckable(false);
        styleButton(*button, item->itemID, dark);
        if (withTexts)
            button->setText(item->itemName);
        else
            button->setToolTip(UiUtils::plainToolTip(item->itemName));
        QString normal = item->normalIcon;
        if (normal.isEmpty())
            normal = dark ? QStringLiteral(":/svg/MainLeft/nav_def_dark.svg")
                          : QStringLiteral(":/svg/MainLeft/nav_def_light.svg");
        button->setNormalImage(normal);
        button->setCheckedImage(item->checkedIcon);
        button->setClickEventID(item->clickEventID);
        button->setUrl(item->url);
        button->setJumpType(item->jumpType);
        button->setFixedSize(size);
        connect(button, &LeftbarButton::sigClicked, this, [this](LeftbarButton* chosen) {
            emit sigClicked(chosen->getItemID(), chosen->getJumpType(), chosen->getUrl(), chosen->getClickEventID());
            close();
        });
        grid->addWidget(button, placed / kColumns, placed % kColumns, Qt::AlignLeft);
        button->show();
        ++placed;
    }
    section->addLayout(grid);
    m_contentLayout->addLayout(section);
    const int rows = (placed + kColumns - 1) / kColumns;
    if (rows > 0)
        m_menuHeight += rows * size.height() + DpiTool::scaleDefault(kGridSpacing) * (rows - 1);
}

void MainLeftbarMore::styleButton(LeftbarButton& button, const QString& itemId, bool dark)
{
    button.setCornerRadius(DpiTool::scaleDefault(8));
    button.setTextFont(UiUtils::getDefaultFont(12, 50));
    button.setItemID(itemId);
    button.setImageWidth(DpiTool::scaleDefault(22));
    if (dark) {
        button.setOverlayZaved(QColor(45, 52, 70, 50));
        button.setTextZaved(QColor(QStringLiteral("#242E4B")));
    } else {
        button.setOverlayZaved(QColor(255, 255, 255, 40));
        button.setTextZaved(Qt::white);
    }
}

void MainLeftbarMore::closeSelf()
{
    close();
}

} // namespace vorq
