/*
 * Drives a window-modal dialog that adds one picture file to a custom emoji group. The handle's
 * signals move it along: loaded teams rebuild the group list, a created group becomes the choice,
 * and the answer to an add closes the dialog. The combo box works by row while the choice is kept
 * as an id, so m_groupIds has to hold the ids in the same order as the rows.
 */
#include "ImageAddEmojiWidget.h"

#include "EmojiHandle.h"
#include "EmojiImporter.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/QtText.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"

#include <QHBoxLayout>
#include <QPixmap>

namespace vorq {

namespace {

const int kAddToastMs = 2000;
const int kGroupNameMax = 10;

} // namespace

ImageAddEmojiWidget* ImageAddEmojiWidget::showWidget(const QString& path, QWidget* parent)
{
    if (!FileUtils::fileExists(qttext::utf8(path)))
        return nullptr;
    auto* dialog = new ImageAddEmojiWidget(path, parent);
    // The caller gets a pointer it must not delete or keep past closing. A dialog built directly
    // through the constructor lacks this attribute.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

ImageAddEmojiWidget::ImageAddEmojiWidget(const QString& path, QWidget* parent)
    : DialogBase(parent)
    , m_path(path)
{
    setTitleName(tr("image insert emoji"), 14);
    auto* content = new BaseWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(DpiTool::scaleDefault(QMargins(12, 14, 17, 26)));
    m_image = new Label(content);
    m_image->setScaledContents(true);
    m_groupLabel = new Label(content);
    m_groupLabel->setText(tr("group"));
    m_groupLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_groups = new ComboBoxWidget(content);
    row->addWidget(m_image);
    row->addWidget(m_groupLabel);
    row->addWidget(m_groups);
    addContentWidget(content);
    auto* popupRow = new QHBoxLayout;
    popupRow->setSpacing(0);
    popupRow->setContentsMargins(1, 1, 1, 1);
    m_addGroup = new InputAddLineEdit(nullptr);
    m_addGroup->setBtnText(tr("add"));
    m_addGroup->setTip(tr("input add group"));
    m_addGroup->setTextMaxLength(kGroupNameMax);
    popupRow->addWidget(m_addGroup);
    m_groups->popAddLayout(popupRow);
    addBottomBar(ConfirmCancelButtons);
    // Sizes the picture, label, combo box and input field, so it can run only after all four
    // exist.
    adjustForDpi();

    m_handle = new EmojiHandle(false);
    connect(m_handle, &EmojiHandle::sigLoadTeams, this, &ImageAddEmojiWidget::refillGroups);
    connect(m_handle, &EmojiHandle::sigEmojiAdded, this, [this](int code, const QString&) { emojiAdded(code); });
    connect(m_handle, &EmojiHandle::sigErrorMsg, this,
            [this](const QString& text) { Toast::show(Toast::Error, text, this, true, kAddToastMs); });
    connect(m_handle, &EmojiHandle::sigGroupCreated, this, &ImageAddEmojiWidget::groupCreated);
    // An index outside m_groupIds leaves the choice alone. refillGroups adds a name before its id,
    // so if the box selects the first row as it is added, index 0 is still out of range and the
    // kept choice survives.
    connect(m_groups, &ComboBoxWidget::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_groupIds.size())
            m_chosenGroup = m_groupIds[index];
    });
    connect(m_addGroup, &InputAddLineEdit::sigAddText, this, [this](const QString& name) {
        m_handle->createGroup(name);
    });
}

ImageAddEmojiWidget::~ImageAddEmojiWidget()
{
    // The handle is created without a parent, so it ends here; a pointer got from handle() is dead
    // once the dialog is.
    delete m_handle;
}

void ImageAddEmojiWidget::adjustForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(376, 216)));
    m_image->setFixedSize(DpiTool::scaleDefault(QSize(72, 72)));
    // The chat picture may be a whole photo: read off the main thread at the label's size.
    Label* image = m_image;
    // Used twice: on the picture the cache returns at once and as the callback for one that comes
    // later. A null pixmap is skipped, so the label keeps what it already shows.
    const auto take = [image](const ScaledPicture& picture) {
        if (!picture.pixmap.isNull())
            image->setPixmap(picture.pixmap);
    };
    take(AvatarImageCache::shareCache()->scaledPicture(m_path, m_image->size(), m_image->devicePixelRatioF(), m_image,
                                                       take));
    m_groupLabel->setFixedSize(DpiTool::scaleDefault(QSize(42, 18)));
    m_groups->setFixedHeight(DpiTool::scaleDefault(32));
    m_addGroup->setFixedHeight(DpiTool::scaleDefault(32));
}

u64 ImageAddEmojiWidget::selectedGroupId() const
{
    return m_chosenGroup;
}

void ImageAddEmojiWidget::refillGroups()
{
    m_groups->clearItems();
    m_groupIds.clear();
    // A QMap runs in ascending key order, so the fallback is the smallest id: with groups 5 and 9,
    // a choice of 9 is kept as row 1, while a vanished 7 becomes 5.
    const QMap<u64, QString> names = m_handle->customGroupNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        m_groups->addItem(it.value());
        m_groupIds.push_back(it.key());
    }
    // The agent's choice survives the refill; the first group otherwise.
    const u64 keep = m_groupIds.contains(m_chosenGroup) ? m_chosenGroup : m_groupIds.value(0, 0);
    selectGroup(keep);
}

void ImageAddEmojiWidget::selectGroup(u64 groupId)
{
    m_chosenGroup = groupId;
    const int index = m_groupIds.indexOf(groupId);
    // An empty list gives id 0 and indexOf -1, which is raised to 0 here.
    m_groups->setCurrentIndex(std::max(0, index));
}

void ImageAddEmojiWidget::groupCreated(u64 groupId, const QString& name)
{
    // The answer can come before the list holds the new group. The id is stored at once and only
    // the name is shown, so the next refill finds the id and selects its row.
    m_chosenGroup = groupId;
    if (m_groupIds.contains(groupId))
        selectGroup(groupId);
    else
        m_groups->setCurText(name);
    m_groups->hidePopupWidget();
}

void ImageAddEmojiWidget::confirmAction()
{
    if (m_chosenGroup == 0) {
        Toast::show(Toast::Error, tr("Please add an emoticon group first"), this, false, kAddToastMs);
        return;
    }
    m_handle->addEmoji(m_chosenGroup, m_path);
}

void ImageAddEmojiWidget::emojiAdded(int code)
{
    const QString text = EmojiImporter::statusText(code);
    // The toast hangs on the parent because this dialog closes right after it. Closing follows a
    // failure too, and an empty status text closes without a message.
    if (!text.isEmpty())
        Toast::show(code == 1 ? Toast::Success : Toast::Error, text, parentWidget(), false, kAddToastMs);
    close();
}

} // namespace vorq
