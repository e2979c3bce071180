/*
 * Shows one guide picture at a time as the background of a frameless dialog, with a close button
 * and a link to the settings laid over it. m_step counts from 1 while the picture list is indexed
 * from 0, so the picture on show is normally at m_step - 1. The step slots choose the path and
 * reapplyPicture hands it to the content widget. Both buttons end in finishGuide.
 */
#include "GuideWidget.h"

#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/RoundWidgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

// The settings page the link opens.
const int kSettingNavigation = 3;

} // namespace

GuideWidget::GuideWidget(QWidget* parent)
    : QDialog(parent)
    , m_pictures{QStringLiteral(":/png/guide/guide1.png")}
{
    setObjectName(QStringLiteral("GuideWidget"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    BorderUtils::takeTranslucency(this);
    setFixedSize(DpiTool::scaleDefault(QSize(584, 306)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new RoundImageWidget(DpiTool::scaleDefault(12), this);
    m_content->setObjectName(QStringLiteral("contentWidget"));
    BorderUtils::setDefaultShandow(m_content, 40, 10, false);
    layout->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    const int margin = DpiTool::scaleDefault(12);
    column->setContentsMargins(margin, margin, margin, margin);
    m_closeButton = new PushButton(m_content);
    m_closeButton->setObjectName(QStringLiteral("closeBtn"));
    // QT_TR_NOOP only marks the text for translation; the class name passed along is the context
    // under which it is looked up.
    Accessibility::nameTranslated(m_closeButton, staticMetaObject.className(), QT_TR_NOOP("Close"));
    m_closeButton->setFixedSize(DpiTool::scaleDefault(QSize(15, 15)));
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/svg/base/close.svg")));
    m_closeButton->setIconSize(DpiTool::scaleDefault(QSize(15, 15)));
    column->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignTop);
    column->addStretch();
    m_settingButton = new PushButton(tr("set up"), m_content);
    m_settingButton->setObjectName(QStringLiteral("confirmBtn"));
    m_settingButton->setFixedSize(DpiTool::scaleDefault(QSize(74, 28)));
    column->addWidget(m_settingButton, 0, Qt::AlignRight | Qt::AlignBottom);

    connect(m_closeButton, &QPushButton::clicked, this, &GuideWidget::slotCloseClicked);
    connect(m_settingButton, &QPushButton::clicked, this, &GuideWidget::slotSettingClicked);
    // The default list is already set by the initialiser, so the first picture is chosen, counted
    // and shown here just as setPictures does for a new list.
    m_currentPicture = pictureAt(0);
    countPictures();
    reapplyPicture();
}

GuideWidget::~GuideWidget() = default;

void GuideWidget::setPictures(const QStringList& paths)
{
    m_pictures = paths;
    // Goes back to the first picture, since the old step may lie past the end of the new list.
    m_step = 1;
    m_currentPicture = pictureAt(0);
    countPictures();
    reapplyPicture();
}

int GuideWidget::countPictures()
{
    int count = 0;
    // Looks at indexes 0 to 9 only. With 12 paths the last two are ignored; with 3 paths pictureAt
    // returns an empty string from index 3 on, which is not counted. A path whose file does not
    // exist is not counted either.
    for (int i = 0; i < kMaxPictures; ++i) {
        const QString path = pictureAt(i);
        if (!path.isEmpty() && QFileInfo::exists(path))
            ++count;
    }
    m_pictureCount = count;
    return count;
}

QString GuideWidget::pictureAt(int index) const
{
    return index >= 0 && index < m_pictures.size() ? m_pictures.at(index) : QString();
}

void GuideWidget::reapplyPicture()
{
    m_content->changeBgImage(m_currentPicture);
}

void GuideWidget::slotNextButtonClick()
{
    // Because m_step is one ahead of the index, it already names the next picture: at step 1 this
    // takes index 1, and the step then becomes 2. Reading after the increment would skip a
    // picture.
    m_currentPicture = pictureAt(m_step);
    ++m_step;
    reapplyPicture();
}

void GuideWidget::slotPreButtonClick()
{
    // From step 3 this goes to step 2 and index 1. At step 1 the max holds it at 1, so the first
    // picture stays.
    m_step = std::max(1, m_step - 1);
    m_currentPicture = pictureAt(m_step - 1);
    reapplyPicture();
}

void GuideWidget::slotCloseClicked()
{
    finishGuide();
}

void GuideWidget::slotSettingClicked()
{
    // The jump is requested while the dialog is still open; finishGuide closes it afterwards.
    emit AppSetting::instance()->sigJumpSetting(kSettingNavigation);
    finishGuide();
}

void GuideWidget::finishGuide()
{
    // The version is stored before sigFinish, so a listener that reads it sees the new value.
    // Without a core nothing is stored, but the signal and the closing still happen.
    if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
        core->setGuideVersion(kGuideVersion);
    emit sigFinish();
    close();
}

} // namespace vorq
