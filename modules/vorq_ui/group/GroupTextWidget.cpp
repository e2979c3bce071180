/*
 * Shows one text field of a group and lets members with a nonzero identity edit those fields that
 * have a length limit. setFieldInfo brings in the stored text, the edit button opens the editor,
 * and Confirm checks the length and sends just that field to the group service. The editor's
 * read-only state is the edit mode itself, and the buttons, counter and emoji button follow it.
 * Toasts and the emoji picker are counted as sub windows and announced to the holder in pairs of
 * shown and hidden.
 */
#include "GroupTextWidget.h"

#include "GroupRows.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/face/EmojiBaseWidget.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kFieldToastMs = 2000;
// A server's text beyond this is not put into the editor: it would only slow it down.
const int kMaxShownText = 5000;

// The limit is in the units of contentLength, and 0 marks a field that cannot be edited here. The
// change bit tells modifyGroup which field of the record to take.
struct FieldTexts
{
    int limit;
    int changeBit;
};

FieldTexts fieldTexts(int field)
{
    switch (field) {
    case GroupTextWidget::IntroField:
        return {200, 64};
    case GroupTextWidget::NoticeField:
        return {1000, 128};
    case GroupTextWidget::AutoReplyField:
        return {300, 8};
    default:
        // Covers the threshold and unknown fields: with limit 0 they get no edit button, no
        // counter and no save.
        return {0, 0};
    }
}

} // namespace

// Builds no child widgets; until initUi has run the editor is null, which isEditing and
// setFieldInfo allow for.
GroupTextWidget::GroupTextWidget(int mode, QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_mode(mode)
{
}

GroupTextWidget::~GroupTextWidget()
{
    m_alive.reset();
}

QString GroupTextWidget::introTitle() { return tr("Intro"); }
QString GroupTextWidget::noIntroText() { return tr("No Group Intro"); }
QString GroupTextWidget::noticeTitle() { return tr("Notice"); }
QString GroupTextWidget::noNoticeText() { return tr("No Group Notice"); }
QString GroupTextWidget::thresholdTitle() { return tr("Threshold"); }
QString GroupTextWidget::noThresholdText() { return tr("No Group Threshold"); }
QString GroupTextWidget::autoReplyTitle() { return tr("Auto Reply"); }
QString GroupTextWidget::noAutoReplyText() { return tr("No Automatic Reply"); }

int GroupTextWidget::fieldLimit(int field)
{
    return fieldTexts(field).limit;
}

// Counts what the user sees as text rather than the stored form. A part of type 2 counts as two
// whatever its content, so "ab", one such part and "c" make 2 + 2 + 1 = 5. Content that cannot be
// split into parts counts with its plain size.
int GroupTextWidget::contentLength(const QString& content)
{
    Json::Value parts(Json::arrayValue);
    if (!GroupService::parseTextConent(content, 0, parts) || !parts.isArray())
        return content.size();
    int length = 0;
    for (const Json::Value& part : parts) {
        if (JSONUtils::optInt("type", part) == 2)
            length += 2;
        else
            length += QString::fromStdString(JSONUtils::optString("content", part)).size();
    }
    return length;
}

void GroupTextWidget::initUi()
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(DpiTool::scaleDefault(5));
    column->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(10), DpiTool::scaleDefault(20),
                               DpiTool::scaleDefault(5));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(DpiTool::scaleDefault(15));
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("goBack"));
    m_back->setText(tr("Go Back"));
    m_back->setFont(UiUtils::getDefaultFont(14, 50));
    m_back->setFixedSize(DpiTool::scaleDefault(QSize(80, 24)));
    // Mode 1 has the back button on the left; mode 0 has the title and the close button instead.
    // Both buttons send sigGoBack, so the holder needs only one connection.
    m_back->setVisible(m_mode == 1);
    connect(m_back, &QToolButton::clicked, this, &GroupTextWidget::sigGoBack);
    titleRow->addWidget(m_back);
    titleRow->addStretch();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("fieldTitle"));
    m_title->setFont(UiUtils::getDefaultFont(14, 50));
    m_title->setFixedHeight(DpiTool::scaleDefault(24));
    m_title->setVisible(m_mode == 0);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("editBtn"));
    Accessibility::nameAndTipTranslated(m_edit, staticMetaObject.className(), QT_TR_NOOP("Edit"));
    m_edit->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_edit->hide();
    m_edit->setIcon(QIcon(QStringLiteral(":/svg/group/edit.svg")));
    m_edit->setIconSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_edit->setFlat(true);
    connect(m_edit, &QPushButton::clicked, this, &GroupTextWidget::slotEnableEdit);
    titleRow->addWidget(m_edit);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("closeBtn"));
    m_close->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_close->setVisible(m_mode == 0);
    m_close->setIcon(QIcon(QStringLiteral(":/svg/group/close.svg")));
    m_close->setIconSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_close->setFlat(true);
    connect(m_close, &QPushButton::clicked, this, &GroupTextWidget::sigGoBack);
    titleRow->addWidget(m_close);
    column->addLayout(titleRow);

    column->addWidget(GroupRows::separator(this));

    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(0);
    toolRow->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_count->setFont(UiUtils::getDefaultFont(12, 50));
    m_count->hide();
    toolRow->addWidget(m_count);
    toolRow->addStretch();
    m_emoji = new QPushButton(this);
    m_emoji->setObjectName(QStringLiteral("AddFace"));
    m_emoji->setToolTip(tr("add emoji"));
    m_emoji->setFixedSize(DpiTool::scaleDefault(QSize(20, 20)));
    m_emoji->hide();
    m_emoji->setIcon(QIcon(QStringLiteral(":/svg/group/face.svg")));
    m_emoji->setIconSize(DpiTool::scaleDefault(QSize(20, 20)));
    m_emoji->setFlat(true);
    connect(m_emoji, &QPushButton::clicked, this, &GroupTextWidget::slotAddEmoji);
    toolRow->addWidget(m_emoji);
    column->addLayout(toolRow);

    m_editor = new TextEdit(this, false, TextEdit::Emoji);
    m_editor->setObjectName(QStringLiteral("fieldEditor"));
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    m_editor->setFont(UiUtils::getDefaultFont(14, 50));
    // The page starts out of edit mode, which matches the widgets hidden above and below;
    // setEditMode later switches them all together.
    m_editor->setReadOnly(true);
    connect(m_editor, &TextEdit::textChanged, this, &GroupTextWidget::slotTextChanged);
    column->addWidget(m_editor);

    m_buttonBar = new BaseWidget(this);
    auto* buttons = new QHBoxLayout(m_buttonBar);
    buttons->setSpacing(DpiTool::scaleDefault(10));
    buttons->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    buttons->addStretch();
    auto* cancel = new PushButton(tr("Cancel"), m_buttonBar);
    cancel->setObjectName(QStringLiteral("cancleBtn"));
    cancel->setFont(UiUtils::getDefaultFont(14, 50));
    cancel->setFixedSize(DpiTool::scaleDefault(QSize(70, 28)));
    connect(cancel, &QPushButton::clicked, this, &GroupTextWidget::slotCancle);
    buttons->addWidget(cancel);
    auto* confirm = new PushButton(tr("Confirm"), m_buttonBar);
    confirm->setObjectName(QStringLiteral("confirmBtn"));
    confirm->setFont(UiUtils::getDefaultFont(14, 50));
    confirm->setFixedSize(DpiTool::scaleDefault(QSize(70, 28)));
    connect(confirm, &QPushButton::clicked, this, &GroupTextWidget::slotConfirm);
    buttons->addWidget(confirm);
    m_buttonBar->hide();
    column->addWidget(m_buttonBar);
    column->addStretch();
}

void GroupTextWidget::setFieldInfo(const QGroupInfo& group, int identity, int field, const QString& text)
{
    if (!m_editor)
        initUi();
    // Any push for the group comes here: an administrator's unsaved text outlives it, and
    // is told when the stored text itself changed under it.
    const bool keepEdit = isEditing() && identity != 0 && group.pin == m_groupId && field == m_field;
    // Both sides are cut to the same length, so an unchanged text of 6000 characters does not look
    // changed. It has to be worked out before m_storedText is replaced below.
    const bool changedUnder = keepEdit && text.left(kMaxShownText) != m_storedText;
    // Another group or field, or a lost identity, ends the edit, and the unsaved text is replaced
    // further down.
    if (isEditing() && !keepEdit)
        setEditMode(false);
    m_groupType = group.groupType;
    m_groupId = group.pin;
    m_identity = identity;
    m_field = field;
    // Updated even when the edit goes on, so Cancel brings back the newest stored text and Confirm
    // compares with it.
    m_storedText = text.left(kMaxShownText);
    static QString (*const titles[])() = {introTitle, noticeTitle, thresholdTitle, autoReplyTitle};
    static QString (*const empties[])() = {noIntroText, noNoticeText, noThresholdText, noAutoReplyText};
    // Fields 1 to 4 map to entries 0 to 3; any other value falls back to the notice's entry, which
    // keeps the index inside both tables.
    const int index = field >= IntroField && field <= AutoReplyField ? field - 1 : NoticeField - 1;
    m_title->setText(titles[index]());
    m_editor->setAccessibleName(titles[index]());
    m_editor->setPlaceholderText(empties[index]());
    m_edit->setVisible(identity != 0 && field != ThresholdField && fieldLimit(field) > 0);
    if (changedUnder)
        showToast(Toast::Warning, tr("Changed by someone else meanwhile: Confirm saves your text over it"));
    // From here on the editor is refilled, which would wipe the text still being typed.
    if (keepEdit)
        return;
    m_editor->clearText();
    m_editor->insertText(m_storedText);
}

bool GroupTextWidget::isEditing() const
{
    return m_editor && !m_editor->isReadOnly();
}

// The read-only state is set first, since refreshCount does nothing while it is on. The delayed
// part runs in both directions, so the editor gets the focus after Cancel as well.
void GroupTextWidget::setEditMode(bool editing)
{
    m_editor->setReadOnly(!editing);
    m_buttonBar->setVisible(editing);
    m_count->setVisible(editing);
    m_emoji->setVisible(editing);
    refreshCount();
    QPointer<TextEdit> editor = m_editor;
    QTimer::singleShot(100, this, [editor] {
        if (!editor)
            return;
        UiUtils::updateStyle(editor);
        editor->setFocus(Qt::OtherFocusReason);
    });
}

// A toast is a window of its own: the popup holding the page stays open while it shows,
// where showing a window activates it.
void GroupTextWidget::showToast(int level, const QString& text)
{
    holdSubWindow(true);
    Toast::show(level, text, this, false, kFieldToastMs);
    // Ends the hold when the toast's time is up. Each toast has its own hold, so of two
    // overlapping ones the first to end leaves the count at 1.
    QTimer::singleShot(kFieldToastMs, this, [this] { holdSubWindow(false); });
}

// Keeps the number of open sub windows and passes each step on. A release at zero is ignored, so a
// toast's timer firing after releaseSubWindows has emptied the count neither makes it negative nor
// sends an unmatched signal.
void GroupTextWidget::holdSubWindow(bool shown)
{
    if (!shown && m_subWindows == 0)
        return;
    m_subWindows += shown ? 1 : -1;
    emit sigShowSubWindow(shown);
}

void GroupTextWidget::releaseSubWindows()
{
    // Sends one hidden signal for each hold still open, so the receiver's shown and hidden calls
    // stay balanced.
    while (m_subWindows > 0)
        holdSubWindow(false);
}

void GroupTextWidget::refreshCount()
{
    const int limit = fieldLimit(m_field);
    // The limit test also protects the table below: only fields 1, 2 and 4 have a limit, so the
    // index is 0, 1 or 3. The empty entry just holds the threshold's place.
    if (m_editor->isReadOnly() || limit <= 0)
        return;
    static const char* const prompts[] = {QT_TR_NOOP("Please enter intro(%1/%2)"), QT_TR_NOOP("Please enter notice(%1/%2)"),
                                          "", QT_TR_NOOP("Please enter auto reply(%1/%2)")};
    // An intro counted as 37 reads "Please enter intro(37/200)".
    m_count->setText(tr(prompts[m_field - 1]).arg(contentLength(m_editor->getContent())).arg(limit));
}

void GroupTextWidget::slotTextChanged()
{
    // Text put in by setFieldInfo outside edit mode ends here, as the counter is hidden then.
    if (!m_editor->isReadOnly())
        refreshCount();
}

void GroupTextWidget::slotEnableEdit()
{
    // Tests the identity and limit again rather than relying on the button being hidden.
    if (m_identity != 0 && fieldLimit(m_field) > 0)
        setEditMode(true);
}

void GroupTextWidget::slotAddEmoji()
{
    EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(this, true);
    if (!picker)
        return;
    // Taken only when there is a picker, because slotEmojiClosed is what gives this hold back.
    holdSubWindow(true);
    picker->move(m_editor->mapToGlobal(m_editor->rect().topRight()));
    connect(picker, &EmojiMainWidget::sigClickedEmojName, this, &GroupTextWidget::slotClickedEmoji);
    connect(picker, &EmojiMainWidget::sigClosed, this, &GroupTextWidget::slotEmojiClosed);
}

void GroupTextWidget::slotEmojiClosed()
{
    holdSubWindow(false);
}

void GroupTextWidget::slotClickedEmoji(const QString& strEmojName, const QString& strCode)
{
    if (strEmojName.isEmpty() || strCode.isEmpty())
        return;
    m_editor->insertEmoji(strEmojName, strCode);
    // The delayed call may find the editor gone, hence the guarded pointer. It hands the focus
    // back from the picker so that typing can go on.
    QPointer<TextEdit> editor = m_editor;
    QTimer::singleShot(50, this, [editor] {
        if (editor) {
            editor->repaint();
            editor->setFocus(Qt::OtherFocusReason);
        }
    });
}

void GroupTextWidget::slotCancle()
{
    // Discards the edit in favour of m_storedText, which a push may have renewed since editing
    // began.
    m_editor->clearText();
    m_editor->insertText(m_storedText);
    setEditMode(false);
}

// Leaves edit mode at once and reopens it if the text is too long or the service refuses it. The
// editor is not cleared here, so the user can go on from the text in it. m_storedText is not
// touched either; it changes only through setFieldInfo.
void GroupTextWidget::slotConfirm()
{
    setEditMode(false);
    const QString content = m_editor->getContent();
    // Text equal to the stored one is not sent, and as this comes before the length test it raises
    // no error even if it is over the limit.
    if (content == m_storedText)
        return;
    const FieldTexts texts = fieldTexts(m_field);
    if (texts.limit <= 0)
        return;
    // The limit itself is still allowed: a notice counted as 1000 is sent, one counted as 1001
    // goes back to the editor.
    if (contentLength(content) > texts.limit) {
        showToast(Toast::Error, tr("Content exceeds the length limit"));
        setEditMode(true);
        return;
    }
    const std::shared_ptr<GroupService> service = fromCore<&VORQCore::groupService>();
    if (!service)
        return;
    // Carries only the type, the pin and the one edited text; the change bit passed along names
    // that text.
    QGroupInfo changed;
    changed.groupType = m_groupType;
    changed.pin = m_groupId;
    // The last branch can only be the auto reply, because the threshold has limit 0 and has
    // already returned.
    if (m_field == IntroField)
        changed.intro = content;
    else if (m_field == NoticeField)
        changed.notice = content;
    else
        changed.autoReply = content;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The answer may come after the page is gone, so the flag is tested before anything of the
    // page is used. Code 1 is success; any other code shows the refusal and opens the editor
    // again.
    service->modifyGroup(changed, texts.changeBit, [alive, this](int code, const QString& message) {
        if (!alive.lock())
            return;
        if (code == 1) {
            showToast(Toast::Success, tr("Modified successfully"));
            return;
        }
        showToast(Toast::Error, UiUtils::refusalText(tr("Modification failed"), message));
        setEditMode(true);
    });
}

} // namespace vorq
