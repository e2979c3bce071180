/*
 * Builds a dialog of three lists, language, skin and scale, and applies a choice as soon as the
 * list's index changes. The constructor runs init, which fills the rows, translates them, sizes
 * them and connects the signals last, so that filling the lists applies nothing. Each row carries
 * its value as item data; the slots read that value and pass it to the managers. A change of
 * language comes back as an event and rewrites the texts in place, keeping the choices.
 */
#include "SettingDialog.h"

#include "AppSetting.h"
#include "SkinNames.h"

#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorq {

namespace {

const std::vector<std::pair<const char*, int>> kLanguages = {{QT_TRANSLATE_NOOP("vorq::SettingDialog", "Chinese"), 1},
                                                             {QT_TRANSLATE_NOOP("vorq::SettingDialog", "English"), 2}};
// The values are the scale types handed to the DPI manager, from 0 for the system's own scale to 9
// for 300%. The last entry carries 100 instead, which slotIndexScaleChanged brings down to the
// largest type.
const std::vector<std::pair<const char*, int>> kScales = {
    {QT_TRANSLATE_NOOP("vorq::SettingDialog", "system"), 0}, {"100%", 1}, {"125%", 2}, {"150%", 3}, {"175%", 4},
    {"200%", 5}, {"225%", 6}, {"250%", 7}, {"275%", 8}, {"300%", 9},
    {QT_TRANSLATE_NOOP("vorq::SettingDialog", "max"), SettingDialog::kDpiMax}};

// An empty list has no current data, so the conversion fails and 0 is returned: the first skin or
// the system's scale.
int currentValue(const QComboBox* list)
{
    bool ok = false;
    const int value = list->currentData().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

SettingDialog::SettingDialog(QWidget* parent)
    : DialogFrame(parent, true)
    , m_defaultWidth(DpiTool::scaleDefault(800))
    , m_defaultHeight(DpiTool::scaleDefault(600))
{
    init();
}

void SettingDialog::init()
{
    // init is public and the constructor has already called it. A second run would add the rows
    // again and connect each list twice.
    if (m_built)
        return;
    m_built = true;
    initUi();
    adjustForLanguage();
    initForDpi();
    // Has to stay last: adding the first item to an empty list moves its index from -1 to 0, which
    // would otherwise switch language, skin and scale while the dialog is being built.
    initConnectSignals();
}

QHBoxLayout* SettingDialog::initRow(QLabel*& label, QComboBox*& list,
                                    const std::vector<std::pair<const char*, int>>& entries)
{
    label = new QLabel(this);
    label->setTextFormat(Qt::AutoText);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    list = new QComboBox(this);
    // The texts go in untranslated; adjustForLanguage, the next step of init, replaces them by
    // looking up each value.
    for (const auto& entry : entries)
        list->addItem(QString::fromLatin1(entry.first), entry.second);
    list->setFixedSize(DpiTool::scaleDefault(QSize(100, 40)));
    list->setFont(UiUtils::getDefaultFont(12, 50));
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(20));
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(list);
    row->addStretch(DpiTool::scaleDefault(1));
    return row;
}

void SettingDialog::initUi()
{
    // Closing deletes the dialog, so it has to be created with new and not used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(m_defaultWidth, m_defaultHeight);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("setting dialog"));
    m_header = new QLabel(this);
    m_header->setFont(UiUtils::getDefaultFont(12, 50));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(20));
    const int margin = DpiTool::scaleDefault(10);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(m_header, 0, Qt::AlignCenter);
    layout->addLayout(initRow(m_languageLabel, m_languages, kLanguages));
    layout->addLayout(initRow(m_skinLabel, m_skins, {}));
    // Six skins in the order of their ids: the black one is offered by the settings page alone.
    for (int id = 0; id < SkinNames::kBlack; ++id)
        m_skins->addItem(SkinNames::text(id), id);
    layout->addLayout(initRow(m_scaleLabel, m_scales, kScales));
}

void SettingDialog::adjustForLanguage()
{
    setWindowTitle(tr("setting dialog"));
    m_header->setText(tr("this is main setting ui"));
    m_languageLabel->setText(tr("language"));
    m_skinLabel->setText(tr("skin"));
    m_scaleLabel->setText(tr("scale"));
    const std::pair<QComboBox*, const std::vector<std::pair<const char*, int>>*> lists[] = {
        {m_languages, &kLanguages}, {m_scales, &kScales}};
    // Rows are found by their value, not their position. Setting an item's text leaves its data
    // and the current index alone, so 125% stays chosen and still stands for 2. Entries such as
    // "100%" are shown unchanged where no translation exists.
    for (const auto& list : lists) {
        for (const auto& entry : *list.second) {
            const int index = list.first->findData(entry.second);
            if (index >= 0)
                list.first->setItemText(index, tr(entry.first));
        }
    }
    for (int index = 0; index < m_skins->count(); ++index)
        m_skins->setItemText(index, SkinNames::text(m_skins->itemData(index).toInt()));
}

void SettingDialog::initForDpi()
{
    m_defaultWidth = DpiTool::scaleDefault(800);
    m_defaultHeight = DpiTool::scaleDefault(600);
    // Keeps the position and changes only the size, so a change of scale does not move the dialog.
    setGeometry(x(), y(), m_defaultWidth, m_defaultHeight);
    for (QLabel* label : {m_header, m_languageLabel, m_skinLabel, m_scaleLabel})
        label->setFont(UiUtils::getDefaultFont(12, 50));
    for (QComboBox* list : {m_languages, m_skins, m_scales}) {
        list->setFont(UiUtils::getDefaultFont(12, 50));
        list->setFixedSize(DpiTool::scaleDefault(QSize(100, 40)));
    }
}

void SettingDialog::adjustForDpi()
{
    initForDpi();
}

void SettingDialog::initConnectSignals()
{
    connect(m_languages, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingDialog::slotIndexLanguageChanged);
    connect(m_skins, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SettingDialog::slotIndexSkinChanged);
    connect(m_scales, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SettingDialog::slotIndexScaleChanged);
}

void SettingDialog::centerShow()
{
    const QRect desktop = QApplication::desktop()->geometry();
    // Half of the space left over on each axis: on a 1920 by 1080 desktop an 800 by 600 dialog
    // goes to 560, 240.
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    show();
}

void SettingDialog::slotIndexLanguageChanged()
{
    AppSetting::chooseLanguage(currentValue(m_languages));
}

void SettingDialog::slotIndexSkinChanged()
{
    const int skin = currentValue(m_skins);
    // The skin is swapped first and the windows are then made to adapt again, even though the
    // scale is the same. The other accounts' processes hear of it only when an account manager
    // exists.
    GlobalSkinManager::Instance()->changeSkin(static_cast<SKIN>(skin));
    DpiAdapterManager::Instance()->forceAdaptDpi();
    if (const auto accounts = MAManager::Instance())
        accounts->changeCurrentSkin(skin);
}

void SettingDialog::slotIndexScaleChanged()
{
    // "max" is the largest scale there is: a type past it would size every window for
    // thousands of DPI.
    const int scale = std::min(currentValue(m_scales), int(Dpi300));
    DpiAdapterManager::Instance()->setDpiType(static_cast<DpiType>(scale));
}

void SettingDialog::changeEvent(QEvent* event)
{
    // Handled here alone and not passed on to the base class; the labels and lists are rewritten
    // without rebuilding them.
    if (event->type() == QEvent::LanguageChange) {
        adjustForLanguage();
        return;
    }
    DialogFrame::changeEvent(event);
}

void SettingDialog::paintEvent(QPaintEvent*)
{
}

} // namespace vorq
