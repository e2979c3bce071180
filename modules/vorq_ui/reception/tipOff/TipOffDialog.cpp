/*
 * Builds and runs the form in which an agent reports a customer's chat messages. showDialog()
 * closes an open form before it registers the new one in a shared holder. The constructor lays out
 * the rows and then asks WaiterService for the report types, whose answer fills the type buttons
 * when it comes. Choosing messages happens outside: the form hides and emits its current choice,
 * and setSelectMsgs() brings the new one back, to be copied and previewed. Submitting needs at
 * least one record and a type code, and m_submitting holds back a second report until the first is
 * answered. Service answers check a weak reference to m_alive before they touch the form, which
 * may be gone by then.
 */
#include "TipOffDialog.h"

#include "TipOffManageDialog.h"
#include "TipOffResultDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRegExpValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <json/value.h>

#include <algorithm>

#include <map>
#include <string>

namespace vorq {

namespace {

const int kTipOffToastMs = 2000;
const int kTipOffRemarkMax = 100;
// Counts the characters the phone field takes; the validator set beside it limits them to digits.
const int kTipOffPhoneMax = 20;
// Types in the first row; the rest follow in rows as wide as the column.
const int kTipOffFirstRowTypes = 4;
// The type column's room in the fixed-size dialog, right of the row's caption.
const int kTipOffTypeColumnWidth = 440;
// A report after the pre-check warned, or a plain one.
const int kTipOffWarnedType = 2;
// The preview's inset inside its box.
const int kTipOffPreviewInset = 6;
// The preview box: the dialog's width less its margins and the caption column.
const int kTipOffPreviewWidth = 600 - 20 - 20 - 80;

using OpenTipOffForm = SingleDialog<TipOffDialog>;

QFont tipOffFont(int size)
{
    return UiUtils::getDefaultFont(size, 50);
}

// The text format is left at the label's default, so a caller that passes text from outside, such
// as a customer's name, has to set Qt::PlainText itself, as initCustomerRow() does.
Label* caption(QWidget* parent, const QString& text, const char* name = "TipOffFontZaved")
{
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(tipOffFont(14));
    label->setText(text);
    return label;
}

// The label holds no text; its object name is what a style sheet can match to give it a look. Its
// width of 7 is part of the gap sums in the type and record rows.
Label* requiredMark(QWidget* parent)
{
    auto* mark = new Label(parent);
    mark->setObjectName(QStringLiteral("inputStar"));
    mark->setFixedSize(DpiTool::scaleDefault(QSize(7, 7)));
    mark->setAlignment(Qt::AlignCenter);
    return mark;
}

// What the chat page hands as a chosen message's data is its body: a text shows as its
// words, any other kind as the summary the session list gives it, never as the JSON.
QString previewOf(const QString& data)
{
    Json::Value body;
    // Data that is not a JSON object is taken for plain words and returned as it came.
    if (!JSONUtils::parseJSON(data.toStdString(), body) || !body.isObject())
        return data;
    const std::string type = JSONUtils::optString("type", body);
    if (type == "text") {
        const QString content = QString::fromStdString(JSONUtils::optString("content", body));
        // When contentText() leaves nothing, the raw content is shown instead, so that a text with
        // content does not end up as an empty preview.
        const QString typed = MessageUtil::contentText(content);
        return typed.isEmpty() ? content : typed;
    }
    // Static, so the table is built on the first call and shared by later ones.
    static const std::map<std::string, int> kinds = {{"image", chat::ContentImage},
                                                     {"voice", chat::ContentVoice},
                                                     {"file", chat::ContentFile},
                                                     {"video", chat::ContentVideo}};
    const auto kind = kinds.find(type);
    Json::Value summary(Json::objectValue);
    // A type outside the table, or none at all, counts as a template. So
    // {"type":"voice","duration":5} becomes ContentVoice with duration 5, while an unlisted type
    // becomes ContentTemplate, with duration 0 if the body has none.
    summary["type"] = kind == kinds.end() ? int(chat::ContentTemplate) : kind->second;
    summary["duration"] = JSONUtils::optInt("duration", body, 0);
    return MessageUtil::messageSummary(JSONUtils::stringFromJSON(summary));
}

} // namespace

// showBusinessList() stores a type's position in m_types under this name on its button, and
// slotCodeButtonClicked() reads it back from the sender.
const char* const TipOffDialog::kTypeIndexProperty = "tipOffTypeIndex";

// Replaces whatever form is open, with its input, by a fresh one. The returned pointer is good
// only until closeForm() has scheduled the deletion, so callers should neither delete it nor keep
// it; instance() gives the current form.
TipOffDialog* TipOffDialog::showDialog(QWidget* opener, bool checkWarned, const QString& pin, const QString& app,
                                       const QString& avatarPath, const QString& displayName, const QString& sid)
{
    // Comes before the new form is held: closeForm() takes the form out of the holder, and run
    // after hold() it would close the new one.
    closeDialog();
    auto* dialog = new TipOffDialog(opener, checkWarned, pin, app, avatarPath, displayName, sid);
    OpenTipOffForm::hold(dialog);
    // Not modal, so the other windows, the chat among them, stay usable while the form is open.
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

TipOffDialog* TipOffDialog::instance()
{
    return OpenTipOffForm::current();
}

// Closes the form and also the result and manage dialogs. To close the form and leave those two
// open, call closeForm().
void TipOffDialog::closeDialog()
{
    closeForm();
    TipOffResultDialog::closeDialog();
    TipOffManageDialog::closeDialog();
}

void TipOffDialog::closeForm()
{
    // With no form in the holder nothing is closed and no event is sent.
    if (TipOffDialog* dialog = OpenTipOffForm::take()) {
        // Sent while the form still exists, since point() reads its m_sid. It goes out for any
        // close through here, also when showDialog() replaces an open form.
        dialog->point("Tallo_Report_Window_Close_Click");
        dialog->close();
        // Deletion waits for the event loop, because the close can be asked for while one of the
        // form's own functions is still running.
        dialog->deleteLater();
    }
}

// checkWarned settles the report type for the form's whole life here: 2 after a warning, 0 for a
// plain report. slotRequireBtnClicked() sends it along.
TipOffDialog::TipOffDialog(QWidget* opener, bool checkWarned, const QString& pin, const QString& app,
                           const QString& avatarPath, const QString& displayName, const QString& sid)
    : DialogBase(false, opener, true)
    , m_pin(pin)
    , m_app(app)
    , m_avatarPath(avatarPath)
    , m_displayName(displayName)
    , m_sid(sid)
    , m_alive(std::make_shared<WeakFlag>())
    , m_reportType(checkWarned ? kTipOffWarnedType : 0)
    , m_opener(opener)
{
    initUi();
}

// Covers a form that is destroyed without closeForm(), for instance together with its parent: the
// holder is told, so that it does not go on pointing at a dead form.
TipOffDialog::~TipOffDialog()
{
    OpenTipOffForm::leave(this);
}

// Adds the session's m_sid to the event, so callers name just the event.
void TipOffDialog::point(const char* eventId) const
{
    VORQCore::clickBuryingPoint(eventId, m_sid);
}

void TipOffDialog::initUi()
{
    // The width of 600 is repeated in kTipOffPreviewWidth and bounds kTipOffTypeColumnWidth; a
    // change here has to be carried over to both.
    setFixedSize(DpiTool::scaleDefault(QSize(600, 710)));
    setTitleName(tr("report request"), 14);
    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(12), DpiTool::scaleDefault(20),
                                     DpiTool::scaleDefault(24));
    const int rowGap = DpiTool::scaleDefault(24);
    initTipRow();
    m_mainLayout->addSpacing(rowGap);
    initCustomerRow();
    m_mainLayout->addSpacing(rowGap);
    initTypeRow();
    m_mainLayout->addSpacing(rowGap);
    initRecordRow();
    // No gap before this row: the preview box belongs to the record row right above it.
    initPreviewRow();
    m_mainLayout->addSpacing(rowGap);
    initDescriptionRow();
    m_mainLayout->addSpacing(rowGap);
    initPhoneRow();
    // Has to follow the rows above: it needs their entries in m_captionGaps and the m_previewRow
    // made by initPreviewRow().
    alignFieldColumn();
    m_mainLayout->addStretch();
    initButtonRow();
    addContentLayout(m_mainLayout);
    // Asked once the tip label and the type column exist, because showBusinessList() writes into
    // both.
    queryBusinessList();
    m_phoneEdit->setFocus();
}

void TipOffDialog::initTipRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Stays empty until showBusinessList() gets an answer with a tipInfo.
    m_tipLabel = new Label(this);
    m_tipLabel->setObjectName(QStringLiteral("TipOffTipInfo"));
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setFont(tipOffFont(14));
    m_tipLabel->setMargin(DpiTool::scaleDefault(16));
    m_tipLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Server text: never read as markup.
    m_tipLabel->setTextFormat(Qt::PlainText);
    row->addWidget(m_tipLabel);
    m_mainLayout->addLayout(row);
}

void TipOffDialog::initCustomerRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Label* account = caption(this, tr("reported account"), "TipOffFontZaved");
    row->addWidget(account);
    // Gap widths are given unscaled; captionGap() scales them, and alignFieldColumn() later widens
    // them where a caption is narrow.
    row->addSpacerItem(captionGap(account, 24));
    auto* head = new UserHeadWidget(this);
    head->setHeadSize(DpiTool::scaleDefault(QSize(24, 24)));
    head->showStatus(false);
    head->updateLogo(m_avatarPath, m_app);
    row->addWidget(head);
    row->addSpacing(DpiTool::scaleDefault(12));
    // Without a display name the label shows what desensitizePin() makes of the pin, not the pin
    // itself.
    Label* name = caption(this, m_displayName.isEmpty() ? UserService::desensitizePin(m_app, m_pin) : m_displayName);
    // The name comes from outside the form, so it is not to be read as markup.
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    row->addStretch();
    m_mainLayout->addLayout(row);
}

void TipOffDialog::initTypeRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Label* type = caption(this, tr("report type"));
    // Aligned to the top because the column beside it can grow to several rows of buttons.
    row->addWidget(type, 0, Qt::AlignTop);
    auto* markColumn = new QVBoxLayout;
    markColumn->addSpacing(DpiTool::scaleDefault(7));
    markColumn->addWidget(requiredMark(this));
    markColumn->addStretch();
    row->addLayout(markColumn);
    // 17 and the mark's 7 make the 24 that the rows without a mark leave, so the type buttons
    // start on the same line as the other fields.
    row->addSpacerItem(captionGap(type, 17));
    m_typeColumn = new QVBoxLayout;
    m_typeColumn->setSpacing(0);
    // Must remain the last item of the column: addTypeRow() inserts at count() - 1, just before
    // it.
    m_typeColumn->addStretch();
    row->addLayout(m_typeColumn);
    row->addStretch();
    m_mainLayout->addLayout(row);
}

void TipOffDialog::initRecordRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Label* record = caption(this, tr("chat record"));
    row->addWidget(record);
    row->addWidget(requiredMark(this));
    // With the mark's 7 this makes 19, so the select button begins 5 units left of the line on
    // which the account, type, note and phone fields start.
    row->addSpacerItem(captionGap(record, 12));
    auto* select = new PushButton(tr("select record"), this);
    select->setObjectName(QStringLiteral("TipOffBlue"));
    select->setFont(tipOffFont(14));
    connect(select, &QPushButton::clicked, this, &TipOffDialog::slotSelectMsgRecord);
    row->addWidget(select);
    m_countLabel = caption(this, tr("%n message(s) chosen", nullptr, 0), "TipOffFontCountZaved");
    row->addWidget(m_countLabel);
    row->addStretch();
    m_mainLayout->addLayout(row);
}

void TipOffDialog::initPreviewRow()
{
    auto* row = new QHBoxLayout;
    // Kept so that alignFieldColumn() can set the left margin once the caption widths are known.
    m_previewRow = row;
    // Serves twice: as the box that frames the preview and as the hint shown while no record is
    // chosen. showPreview() switches between the two by clearing or setting its text.
    m_noRecordLabel = new Label(this);
    m_noRecordLabel->setObjectName(QStringLiteral("TipOffMsg"));
    m_noRecordLabel->setFont(tipOffFont(14));
    m_noRecordLabel->setText(tr("no message record, please select the messages you want to report"));
    m_noRecordLabel->setFixedHeight(DpiTool::scaleDefault(78));
    m_noRecordLabel->setAlignment(Qt::AlignCenter);
    auto* inside = new QVBoxLayout(m_noRecordLabel);
    inside->setContentsMargins(0, 0, 0, 0);
    // Makes one line of the preview inside the box. The label starts hidden, so the hint stands
    // alone until showPreview() has a record to show.
    const auto previewLine = [this, inside](const char* name) {
        auto* line = new QHBoxLayout;
        line->addSpacing(DpiTool::scaleDefault(kTipOffPreviewInset));
        auto* label = new Label(m_noRecordLabel);
        label->setObjectName(QLatin1String(name));
        label->setFont(tipOffFont(14));
        label->setAlignment(Qt::AlignLeft);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Chat text: never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->hide();
        line->addWidget(label);
        inside->addLayout(line);
        return label;
    };
    m_senderTimeLabel = previewLine("TipOffMsgPinTime");
    m_contentLabel = previewLine("TipOffMsgContent");
    inside->addStretch();
    row->addWidget(m_noRecordLabel);
    m_mainLayout->addLayout(row);
}

void TipOffDialog::initDescriptionRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Label* description = caption(this, tr("note describe"));
    row->addWidget(description, 0, Qt::AlignTop);
    row->addSpacerItem(captionGap(description, 24));
    m_descriptionEdit = new CountTextEdit(kTipOffRemarkMax, this);
    m_descriptionEdit->setEditEnable(true);
    m_descriptionEdit->setLimitMaxText(true);
    m_descriptionEdit->setPlaceholderText(tr("please describe action and content you have received"));
    m_descriptionEdit->setFont(tipOffFont(14));
    m_descriptionEdit->setFixedHeight(DpiTool::scaleDefault(100));
    // Click focus keeps this outer widget out of the Tab order.
    m_descriptionEdit->setFocusPolicy(Qt::ClickFocus);
    // The focus goes to the editor inside.
    auto* editor = m_descriptionEdit->findChild<TextEdit*>();
    // Remembered so that eventFilter() can tell this editor's focus from the phone field's. If no
    // editor is found it stays null, which no watched object equals, and the remark event is not
    // sent.
    m_descriptionFocus = editor;
    if (editor) {
        editor->installEventFilter(this);
        Accessibility::nameTranslated(editor, staticMetaObject.className(), QT_TR_NOOP("note describe"));
    }
    row->addWidget(m_descriptionEdit);
    m_mainLayout->addLayout(row);
}

void TipOffDialog::initPhoneRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Label* phoneCaption = caption(this, tr("telnumber"));
    phoneCaption->setFixedHeight(DpiTool::scaleDefault(32));
    row->addWidget(phoneCaption, 0, Qt::AlignTop);
    row->addSpacerItem(captionGap(phoneCaption, 24));
    m_phoneEdit = new LineEdit(this);
    m_phoneEdit->setObjectName(QStringLiteral("InputLineEdit"));
    m_phoneEdit->setMaxLength(kTipOffPhoneMax);
    // Room for the longer hint of the two languages.
    m_phoneEdit->setFixedSize(DpiTool::scaleDefault(QSize(300, 32)));
    m_phoneEdit->setPlaceholderText(tr("enter the contact's phone number"));
    m_phoneEdit->setFont(tipOffFont(14));
    // A validator has to match the whole input, so "13800" can be typed and "+86" or "138-00"
    // cannot. The field may stay empty: slotRequireBtnClicked() does not ask for a number.
    m_phoneEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_phoneEdit));
    m_phoneEdit->installEventFilter(this);
    Accessibility::nameTranslated(m_phoneEdit, staticMetaObject.className(), QT_TR_NOOP("telnumber"));
    // The privacy note under the field: beside it, it runs past the dialog's edge.
    auto* field = new QVBoxLayout;
    field->setContentsMargins(0, 0, 0, 0);
    field->setSpacing(DpiTool::scaleDefault(6));
    field->addWidget(m_phoneEdit, 0, Qt::AlignLeft);
    field->addWidget(caption(this, tr("your privacy is protected"), "TelTipZaved"), 0,
                     Qt::AlignLeft);
    row->addLayout(field);
    row->addStretch();
    m_mainLayout->addLayout(row);
}

// Makes the space between a caption and its field and notes the pair for alignFieldColumn(). The
// caller must add the spacer to a layout, which then owns it; m_captionGaps only refers to it. A
// row whose gap is not made here is not aligned with the rest.
QSpacerItem* TipOffDialog::captionGap(QWidget* caption, int width)
{
    auto* gap = new QSpacerItem(DpiTool::scaleDefault(width), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_captionGaps.append({caption, gap});
    return gap;
}

// Finds the widest caption and adds to every gap what its own caption lacks. At scale 1, captions
// 70 and 56 wide with gaps of 24 give widest = 70: the first gap stays 24, the second becomes 24 +
// 70 - 56 = 38, and both fields start at 94. No gap shrinks, since widest is at least as large as
// each caption.
void TipOffDialog::alignFieldColumn()
{
    // Four characters of the Chinese captions at the least, as the form was drawn; a
    // narrower caption's gap (after its required mark) takes up the difference.
    int widest = DpiTool::scaleDefault(56);
    for (const auto& [caption, gap] : m_captionGaps)
        widest = std::max(widest, caption->sizeHint().width());
    // Builds on the gap's present width, so this may run just once per form: in a second pass the
    // 38 of a 56-wide caption would grow to 52.
    for (const auto& [caption, gap] : m_captionGaps)
        gap->changeSize(gap->sizeHint().width() + widest - caption->sizeHint().width(), 0, QSizePolicy::Fixed,
                        QSizePolicy::Minimum);
    // Changing a spacer's size does not make its layout measure again; without this the old widths
    // could still be used.
    m_mainLayout->invalidate();
    // The preview stands under the fields, past the caption and its gap.
    m_previewRow->setContentsMargins(widest + DpiTool::scaleDefault(24), 0, 0, 0);
}

void TipOffDialog::initButtonRow()
{
    // A repeated call adds no second row of buttons.
    if (m_buttonRow)
        return;
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(0);
    auto* recordIcon = new PushButton(this);
    recordIcon->setObjectName(QStringLiteral("TipOffManagerBtn"));
    recordIcon->setFixedSize(DpiTool::scaleDefault(QSize(15, 18)));
    Accessibility::nameTranslated(recordIcon, staticMetaObject.className(), QT_TR_NOOP("report records"));
    auto* recordText = new PushButton(tr("report records"), this);
    recordText->setObjectName(QStringLiteral("TipOffBlue"));
    recordText->setFont(tipOffFont(14));
    // The picture is the text button's: Tab stops once, on the text, and a reader hears
    // "report records" once.
    recordIcon->setFocusProxy(recordText);
    connect(recordIcon, &QPushButton::clicked, this, &TipOffDialog::slotTipOffManagerClicked);
    connect(recordText, &QPushButton::clicked, this, &TipOffDialog::slotTipOffManagerClicked);
    m_buttonRow->addWidget(recordIcon);
    m_buttonRow->addWidget(recordText);
    m_buttonRow->addStretch();
    auto* submit = new PushButton(tr("require"), this);
    submit->setObjectName(QStringLiteral("confirmBtn"));
    submit->setFixedSize(DpiTool::scaleDefault(QSize(60, 32)));
    submit->setFont(tipOffFont(14));
    connect(submit, &QPushButton::clicked, this, &TipOffDialog::slotRequireBtnClicked);
    m_buttonRow->addWidget(submit);
    m_buttonRow->addSpacing(DpiTool::scaleDefault(8));
    auto* cancel = new PushButton(tr("cancel"), this);
    cancel->setObjectName(QStringLiteral("cancleBtn"));
    cancel->setFixedSize(DpiTool::scaleDefault(QSize(60, 32)));
    cancel->setFont(tipOffFont(14));
    connect(cancel, &QPushButton::clicked, this, &TipOffDialog::slotCancelBtnClicked);
    m_buttonRow->addWidget(cancel);
    m_mainLayout->addLayout(m_buttonRow);
}

void TipOffDialog::queryBusinessList()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    // Without the service no types arrive, m_typeCode stays empty, and a submission ends at the
    // prompt for a reason.
    if (!waiter)
        return;
    // The answer may come after the form is deleted. m_alive goes with the form, so an expired
    // reference means that this must not be used.
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryBusinessList([this, alive](int code, const QString& text) {
        if (!alive.expired() && code == 200)
            showBusinessList(text);
    });
}

void TipOffDialog::showBusinessList(const QString& text)
{
    Json::Value root;
    // The log gets the length of the answer, not its text.
    if (!JSONUtils::parseJSON(text.toStdString(), root) || !root.isObject()) {
        LOG_WARN("tipoff business list not an object, " << text.size() << " characters");
        return;
    }
    // Done before the list is checked, so the tip appears even when the answer brings no types.
    if (root.isMember("tipInfo"))
        m_tipLabel->setText(QString::fromStdString(JSONUtils::optString("tipContent", root["tipInfo"])));
    const Json::Value& list = root["businessList"];
    // Types already held mean the buttons are there; a later answer must not add them a second
    // time or shift the indexes the buttons carry.
    if (!list.isArray() || list.empty() || !m_types.empty())
        return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        TipOffTypeCode type;
        // The position in m_types, not a value from the server; slotCodeButtonClicked() uses it
        // directly as an index.
        type.index = int(i);
        type.code = QString::fromStdString(JSONUtils::optString("code", list[i]));
        type.name = QString::fromStdString(JSONUtils::optString("name", list[i]));
        type.desc = QString::fromStdString(JSONUtils::optString("desc", list[i]));
        m_types.push_back(type);
    }
    // The dialog has a fixed size, so the column's room is known before the dialog is laid out
    // (the list may come while it is still hidden).
    const int columnWidth = DpiTool::scaleDefault(kTipOffTypeColumnWidth);
    const int gap = DpiTool::scaleDefault(12);
    QHBoxLayout* row = nullptr;
    int rowWidth = 0;
    const QFont font = tipOffFont(14);
    for (const TipOffTypeCode& type : m_types) {
        auto* button = new PushButton(type.name, this);
        button->setObjectName(QStringLiteral("TipOffTypeUnselect"));
        button->setStyleSheet(QStringLiteral("QToolTip{border-radius: %1px; color: rgba(255, 255, 255, 1); "
                                             "background-color: rgba(0, 0, 0, 0.8); padding: %2px %3px;}")
                                  .arg(DpiTool::scaleDefault(4))
                                  .arg(DpiTool::scaleDefault(8))
                                  .arg(DpiTool::scaleDefault(12)));
        button->setToolTip(UiUtils::plainToolTip(
            UiUtils::ToolTipWrap(UiUtils::boundedText(type.desc), tipOffFont(12), DpiTool::scaleDefault(320))));
        button->setFont(font);
        // A fixed width takes effect at once, so width() below is right although no layout has run
        // yet.
        button->setFixedWidth(QFontMetrics(font).boundingRect(type.name).width() + DpiTool::scaleDefault(18));
        button->setFixedHeight(DpiTool::scaleDefault(32));
        button->setProperty(kTypeIndexProperty, type.index);
        connect(button, &QPushButton::clicked, this, &TipOffDialog::slotCodeButtonClicked);
        // A row ends when the next button would pass the column, and in any case before index 4,
        // even if an earlier break has just begun a row. At scale 1 with buttons 100 wide, the
        // fifth opens a row; three of them fill 3 * 112 = 336, a fourth fits as 336 + 100 = 436 is
        // within 440, and the next, at 448 + 100 = 548, goes to a new row.
        if (!row || type.index == kTipOffFirstRowTypes || (rowWidth > 0 && rowWidth + button->width() > columnWidth)) {
            row = addTypeRow(row);
            rowWidth = 0;
        }
        row->addWidget(button);
        row->addSpacing(gap);
        rowWidth += button->width() + gap;
        m_typeButtons.append(button);
    }
    // Earlier rows got their stretch from addTypeRow() when the next one was opened; the last row
    // has no successor and gets it here.
    if (row)
        row->addStretch();
}

// Ends the previous row, if there is one, and opens the next. From a column holding just its
// stretch, the first row goes in at 0; the second call puts a spacing at 1 and the row at 2, and
// the stretch moves to 3.
QHBoxLayout* TipOffDialog::addTypeRow(QHBoxLayout* previous)
{
    // Rows go above the column's closing stretch.
    if (previous) {
        previous->addStretch();
        m_typeColumn->insertSpacing(m_typeColumn->count() - 1, DpiTool::scaleDefault(10));
    }
    auto* row = new QHBoxLayout;
    m_typeColumn->insertLayout(m_typeColumn->count() - 1, row);
    return row;
}

void TipOffDialog::slotCodeButtonClicked()
{
    point("Tallo_Report_SelectType_Click");
    const QVariant index = sender() ? sender()->property(kTypeIndexProperty) : QVariant();
    // Without a sending button there is no index, and an index outside m_types names no type; in
    // both cases the earlier choice stays.
    if (!index.isValid() || index.toInt() < 0 || index.toInt() >= int(m_types.size()))
        return;
    const int chosen = index.toInt();
    // This code is what slotRequireBtnClicked() checks and sends; the loop below only changes how
    // the buttons look.
    m_typeCode = m_types[std::size_t(chosen)].code;
    for (PushButton* button : qAsConst(m_typeButtons)) {
        const bool selected = button->property(kTypeIndexProperty).toInt() == chosen;
        button->setObjectName(selected ? QStringLiteral("TipOffTypeSelect") : QStringLiteral("TipOffTypeUnselect"));
        // A new object name alone does not restyle a widget that is already shown, so the style is
        // applied anew.
        UiUtils::updateStyle(button);
    }
}

// Replaces the whole earlier choice. The messages are copied, so the pointers need to be valid
// only during the call and stay the caller's. Null entries are skipped and not counted. The form
// is not shown again here after slotSelectMsgRecord() has hidden it.
void TipOffDialog::setSelectMsgs(QList<ReportedMsg*> msgs)
{
    m_records.clear();
    for (const ReportedMsg* msg : qAsConst(msgs)) {
        if (msg)
            m_records.push_back(*msg);
    }
    m_countLabel->setText(tr("%n message(s) chosen", nullptr, static_cast<int>(m_records.size())));
    showPreview();
}

// Shows the first record alone, however many are chosen; the count label tells the number.
void TipOffDialog::showPreview()
{
    if (m_records.empty()) {
        m_noRecordLabel->setText(tr("no message record, please select the messages you want to report"));
        m_senderTimeLabel->hide();
        m_contentLabel->hide();
        return;
    }
    const ReportedMsg& first = m_records.front();
    QString sender = UserService::desensitizePin(first.app, first.pin);
    if (sender == m_pin && !m_displayName.isEmpty())
        sender = m_displayName;
    // The box is itself a label, so its hint has to be cleared or it would show through behind the
    // two lines.
    m_noRecordLabel->setText(QString());
    m_senderTimeLabel->setText(sender + QStringLiteral("  ") + first.time);
    // The content fits the preview box on one line.
    // Before the dialog is first laid out the box has the width the fixed dialog gives it.
    const int box = isVisible() ? m_noRecordLabel->width() : DpiTool::scaleDefault(kTipOffPreviewWidth);
    // Takes the inset off both sides: before the first layout, at scale 1, 460 - 2 * 6 leaves 448
    // for the text.
    const int width = box - DpiTool::scaleDefault(2 * kTipOffPreviewInset);
    m_contentLabel->setText(
        QFontMetrics(m_contentLabel->font()).elidedText(previewOf(first.data), Qt::ElideRight, width));
    m_senderTimeLabel->show();
    m_contentLabel->show();
}

void TipOffDialog::getCustomerInfo(QString& pin, QString& app) const
{
    pin = m_pin;
    app = m_app;
}

// Watches without consuming: events go on to the base class, so the fields take focus as usual.
// Any focus-in counts, also one by Tab or by the window becoming active again, not just a click.
bool TipOffDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_descriptionFocus)
            point("Tallo_Report_AddRemark_Click");
        else if (watched == m_phoneEdit)
            point("Tallo_Report_InputPhone_Click");
    }
    return DialogBase::eventFilter(watched, event);
}

// Hands over to the chat for choosing messages. The form is hidden, not closed, so the type, note
// and phone number entered so far are kept.
void TipOffDialog::slotSelectMsgRecord()
{
    point("Tallo_Report_SelectChatLog_Click");
    if (m_opener && m_opener->window())
        m_opener->window()->activateWindow();
    // Out of the way of the chat's selection bar until the choice ends: a window manager
    // may keep a dialog of the main window up when asked to minimise it alone.
    hide();
    // Stays empty when nothing is chosen; otherwise it is a JSON array with one object per record,
    // so the listener knows the present choice.
    QString text;
    if (!m_records.empty()) {
        Json::Value list(Json::arrayValue);
        for (const ReportedMsg& record : m_records) {
            Json::Value entry(Json::objectValue);
            entry["msgId"] = record.msgId.toStdString();
            entry["data"] = record.data.toStdString();
            entry["pin"] = record.pin.toStdString();
            entry["app"] = record.app.toStdString();
            entry["time"] = record.time.toStdString();
            entry["sid"] = record.sid.toStdString();
            list.append(entry);
        }
        text = QString::fromStdString(JSONUtils::stringFromJSON(list));
    }
    emit SigTipOffSelectMsg(text);
}

void TipOffDialog::slotTipOffManagerClicked()
{
    point("Tallo_Report_Manage_Click");
    emit SigTipOffManageFromRequire();
}

// Checks the records, the type, a running submission and the service, in that order. The submit
// event is sent after all four, so it counts reports that go out, not clicks.
void TipOffDialog::slotRequireBtnClicked()
{
    if (m_records.empty()) {
        Toast::show(Toast::Warning, tr("please select the messages to report"), this, false, kTipOffToastMs);
        return;
    }
    if (m_typeCode.isEmpty()) {
        Toast::show(Toast::Warning, tr("please select a reason to report"), this, false, kTipOffToastMs);
        return;
    }
    if (m_submitting) {
        LOG_WARN("tipoff submitting");
        return;
    }
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    point("Tallo_Report_Submit_Click");
    // Set after the last early return, since from here on only the answer clears it; set sooner, a
    // missing service would block the button for good.
    m_submitting = true;
    std::vector<std::string> msgIds;
    for (const ReportedMsg& record : m_records)
        msgIds.push_back(record.msgId.toStdString());
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The note and the phone number go as they stand and may both be empty.
    waiter->tipoffMessage(m_pin, msgIds, m_typeCode, m_descriptionEdit->getContent(), m_phoneEdit->text(),
                          m_reportType, QString(), [this, alive](int code, const QString& text) {
                              if (alive.expired())
                                  return;
                              // Cleared before the code is looked at, so a refused report can be
                              // submitted again from the same form.
                              m_submitting = false;
                              if (code != 200) {
                                  Toast::show(Toast::Error,
                                              UiUtils::refusalText(tr("report failed, please try again later"), text),
                                              this, false, kTipOffToastMs);
                                  return;
                              }
                              Toast::show(Toast::Success, tr("report succeeded"), this, false, kTipOffToastMs);
                              Json::Value answer;
                              JSONUtils::parseJSON(text.toStdString(), answer);
                              // The report has succeeded whatever the body holds; if that is no
                              // JSON object, the signal carries an empty string as the trace id.
                              emit SigTipOffFinishShowResult(
                                  QString::fromStdString(answer.isObject() ? JSONUtils::optString("traceId", answer)
                                                                           : std::string()));
                          });
}

void TipOffDialog::slotCancelBtnClicked()
{
    point("Tallo_Report_Cancel_Click");
    showQuitWarn();
}

// Asks the same question as the cancel button, but sends no cancel event.
void TipOffDialog::cancelAction()
{
    showQuitWarn();
}

void TipOffDialog::showQuitWarn()
{
    CommonTipDialog warning(ConfirmCancelButtons, this);
    warning.setFixedSize(DpiTool::scaleDefault(QSize(440, 220)));
    warning.setTipInfo(tr("Are you sure you want to quit the report?"), Qt::PlainText);
    warning.setTitle(tr("quit report"));
    warning.setIconTips(QStringLiteral("warn"), tr("warning"));
    warning.setBottomBtnTxt(tr("cancel"), tr("confirm"));
    warning.setBottomBtnVisible(true, true);
    warning.setKeyboardOnCancel();
    // Queued, so closeDialog() runs from the event loop and not inside the warning's own signal.
    // closeDialog() is static; passing this as the context drops the call if the form is destroyed
    // first.
    connect(&warning, &CommonTipDialog::sigConfirm, this, &TipOffDialog::closeDialog, Qt::QueuedConnection);
    // Declared ahead of exec() so that it spans the whole time the warning is open.
    NestedLoop loop(this);
    warning.exec();
}

} // namespace vorq
