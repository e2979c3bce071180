/*
 * Lets the agent write a short text, with emoji inserted through a picker, and sends it to the
 * waiter service on confirm. The text is checked first, and a refused or failed attempt shows a
 * tip and leaves the dialog open with the text in place. A stored text raises sigSetSuccessed and
 * closes the dialog. The reply may come after the dialog has gone, so its callback tests a life
 * flag and a QPointer first.
 */
#include "InviteCommentsDialog.h"

#include "vorq_ui/face/EmojiBaseWidget.h"
#include "vorq_ui/face/EmojiMainWidget.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Shared by the editor's counter and the check on confirm, so both apply the same limit.
const int kMaxLength = 50;

} // namespace

InviteCommentsDialog::InviteCommentsDialog(const QString& title, QWidget* parent)
    : DialogBase(false, true, parent)
    , m_title(title)
    , m_life(std::make_shared<WeakFlag>())
{
    init();
}

// Expires the flag before the members and base classes go, which makes a late reply return at its
// first test.
InviteCommentsDialog::~InviteCommentsDialog()
{
    m_life.reset();
}

// May be called again: the widgets are built on the first call alone, while the size is worked out
// anew on every call.
void InviteCommentsDialog::init()
{
    if (!m_built) {
        m_built = true;
        setFocusPolicy(Qt::ClickFocus);
        auto* label = new Label;
        label->setFont(UiUtils::getDefaultFont(12, 50));
        label->setFixedHeight(DpiTool::scaleDefault(14));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(tr("Invite comments within 50 words"));
        auto* emoji = new PushButton;
        emoji->setObjectName(QStringLiteral("AddFace"));
        emoji->setFixedSize(DpiTool::scaleDefault(QSize(20, 20)));
        emoji->setToolTip(tr("add emoji"));
        connect(emoji, &PushButton::clicked, this, &InviteCommentsDialog::slotAddEmoji);
        auto* header = new QHBoxLayout;
        header->setSpacing(0);
        header->setContentsMargins(0, 0, 0, 0);
        header->addWidget(label);
        header->addStretch();
        header->addWidget(emoji);
        m_editor = new CountTextEdit(kMaxLength, this);
        // The name is passed as a marked source text with its class name as context, not as a
        // translated string, so the translation is left to the editor.
        m_editor->nameEditor(staticMetaObject.className(), QT_TR_NOOP("Review invitation text"));
        m_editor->setFixedHeight(DpiTool::scaleDefault(85));
        auto* content = new QVBoxLayout;
        content->setSpacing(0);
        content->setContentsMargins(DpiTool::scaleDefault(25), DpiTool::scaleDefault(16), DpiTool::scaleDefault(19),
                                    DpiTool::scaleDefault(19));
        content->addLayout(header);
        content->addSpacing(DpiTool::scaleDefault(8));
        content->addWidget(m_editor);
        content->addStretch();
        addContentLayout(content);
        addBottomBar(ConfirmCancelButtons);
        setTitleName(m_title, 14);
    }
    initForDpi();
}

void InviteCommentsDialog::initForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(540, 254)));
}

void InviteCommentsDialog::setContent(const QString& text)
{
    m_editor->appendContent(text);
}

// exec() blocks the caller but keeps events running, so other replies can arrive while the tip is
// open. The callers here do nothing with the dialog after it returns.
void InviteCommentsDialog::showTip(const QString& text)
{
    CommonTipDialog tip(ConfirmButton);
    tip.setTipInfo(text, Qt::PlainText);
    NestedLoop loop(this);
    tip.exec();
}

// Tells the agent the reason itself, so the caller just stops on false. A length of 50 passes, 51
// and 0 do not; spaces count as text because nothing is trimmed.
bool InviteCommentsDialog::checkContentValidity()
{
    const int length = m_editor->getContent().length();
    if (length > kMaxLength) {
        showTip(tr("The input text exceeds 50 words!"));
        return false;
    }
    if (length == 0) {
        showTip(tr("Please input text!"));
        return false;
    }
    return true;
}

void InviteCommentsDialog::confirmAction()
{
    if (!checkContentValidity())
        return;
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter) {
        showTip(tr("Invitation comment setting failed!"));
        return;
    }
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<InviteCommentsDialog> self(this);
    // Code 1 is success. Any other code keeps the dialog open, so the text is not lost and can be
    // sent again.
    waiter->settingInviteMessage(m_editor->getContent(), [life, self](int code) {
        if (life.expired() || !self)
            return;
        if (code == 1) {
            // Raised before the close, while the dialog and its content still exist for the
            // listeners.
            emit self->sigSetSuccessed();
            self->close();
        } else {
            self->showTip(tr("Invitation comment setting failed!"));
        }
    });
}

// Needs to be invoked by the button's signal: sender() is null on a direct call, and the picker
// would then be neither placed nor connected.
void InviteCommentsDialog::slotAddEmoji()
{
    EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(this, true);
    if (!picker)
        return;
    auto* button = qobject_cast<PushButton*>(sender());
    if (!button)
        return;
    // In screen coordinates, level with the button's top. The button is 20 wide, so an offset of
    // 22 leaves a gap of 2 beside it.
    picker->move(button->mapToGlobal(QPoint(DpiTool::scaleDefault(22), 0)));
    connect(picker, &EmojiMainWidget::sigClickedEmojName, this, &InviteCommentsDialog::slotClickedEmojName);
}

// An emoji needs both its name and its text code; with either one empty the editor is left alone.
void InviteCommentsDialog::slotClickedEmojName(const QString& strEmojName, const QString& strCode)
{
    if (!strEmojName.isEmpty() && !strCode.isEmpty())
        m_editor->insertEmoji(strEmojName, strCode);
}

} // namespace vorq
