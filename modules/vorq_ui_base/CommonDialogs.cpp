/*
 * Builds two fixed-size dialogs on top of DialogBase, which takes the title, the content and the
 * bottom buttons from them. The first shows a message with an icon and reports the choice by
 * signal. The second holds one line edit and keeps its error state in two places, the label under
 * the field and a style property on the field, which showErrorLabel and hideErrorLabel change
 * together. Each edit of the text runs through slotTextChanged and clears that state, and
 * confirmAction either sets it again or emits the text and closes.
 */
#include "CommonDialogs.h"

#include "BaseWidget.h"
#include "DpiTool.h"
#include "Label.h"
#include "LineEdit.h"
#include "UiUtils.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The object name is the handle by which a style sheet can reach the icon; no picture is set here.
Label* tipIcon(QWidget* parent, const char* name)
{
    auto* icon = new Label(parent);
    icon->setObjectName(name);
    icon->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    return icon;
}

} // namespace

CommonTipDialog::CommonTipDialog(DialogButtons buttons, QWidget* parent)
    : DialogBase(false, parent, true)
{
    setTitleName(tr("hint"), 14);
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(10));
    const int margin = DpiTool::scaleDefault(16);
    // Less above and below than beside: two lines of the tip fit the fixed height.
    const int edge = DpiTool::scaleDefault(12);
    row->setContentsMargins(margin, edge, margin, edge);
    m_infoIcon = tipIcon(this, "CommonTipInfoIcon");
    m_warnIcon = tipIcon(this, "CommonTipWarnIcon");
    m_errorIcon = tipIcon(this, "CommonTipErrorIcon");
    // A hidden widget takes no room in a layout, so the text starts at the left margin until
    // setIconTips shows an icon and pushes it to the right.
    for (Label* icon : {m_infoIcon, m_warnIcon, m_errorIcon}) {
        row->addWidget(icon, 0, Qt::AlignTop);
        icon->hide();
    }
    m_tipLabel = new Label(this);
    m_tipLabel->setObjectName("CommonTipText");
    m_tipLabel->setFont(UiUtils::getDefaultFont(14, 50));
    m_tipLabel->setWordWrap(true);
    // Links go through the toolbox, which opens web addresses only.
    m_tipLabel->setOpenExternalLinks(false);
    connect(m_tipLabel, &QLabel::linkActivated, this, [](const QString& link) { UiUtils::openUrl(link); });
    // The text at the top of the whole row: laid out with an alignment, a wrapped label gets
    // the height of its hint's width, not of its own.
    m_tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_tipLabel);
    addContentLayout(row);
    addBottomBar(buttons, false);
    setFixedSize(DpiTool::scaleDefault(QSize(340, 180)));
}

void CommonTipDialog::setTitle(const QString& title)
{
    setTitleName(title, 14);
}

void CommonTipDialog::setTipInfo(const QString& text, Qt::TextFormat format)
{
    // The format is set before the text, so that new text is not read under the format of the last
    // call: plain text holding tags stays plain even after a rich one.
    m_tipLabel->setTextFormat(format);
    // Without the mouse flag the label never emits linkActivated, so only a text that is not
    // Qt::PlainText can reach openUrl.
    m_tipLabel->setTextInteractionFlags(format == Qt::PlainText ? Qt::NoTextInteraction
                                                                : Qt::LinksAccessibleByMouse);
    m_tipLabel->setText(text);
}

void CommonTipDialog::setIconTips(const QString& type, const QString&)
{
    Label* icon = type == "info" ? m_infoIcon : type == "warn" ? m_warnIcon : m_errorIcon;
    icon->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    icon->show();
}

void CommonTipDialog::setInfoAlignCenter() {}

void CommonTipDialog::confirmAction()
{
    emit sigConfirm();
    close();
}

void CommonTipDialog::cancelAction()
{
    emit sigCancel();
    close();
}

CommonModifyInfoDialog::CommonModifyInfoDialog(const QString& title, const QString& labelText, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_labelText(labelText)
    , m_title(title)
{
    init();
}

void CommonModifyInfoDialog::init()
{
    // The edit doubles as the mark that the content is built.
    if (m_lineEdit)
        return;
    setTitleName(m_title, 14);
    m_contentPanel = new BaseWidget(this);
    // At scale 1 the margins and the field leave 340 - 16 - 21 - 233 = 70 pixels for the caption
    // and the gap, so a longer caption needs other sizes here.
    m_contentPanel->setFixedSize(DpiTool::scaleDefault(QSize(340, 88)));
    m_contentLayout = new QHBoxLayout(m_contentPanel);
    m_contentLayout->setContentsMargins(DpiTool::scaleDefault(16), 0, DpiTool::scaleDefault(21), 0);
    m_contentLayout->setSpacing(DpiTool::scaleDefault(6));

    m_captionLabel = new Label(m_contentPanel);
    m_captionLabel->setObjectName("ContentCaption");
    m_captionLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_captionLabel->setFixedHeight(DpiTool::scaleDefault(32));
    m_captionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_captionLabel->setText(m_labelText);

    // Placed under the field when shown, outside the layout.
    m_errorLabel = new QLabel(m_contentPanel);
    m_errorLabel->setObjectName("ErrorLabel");
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setFont(UiUtils::getDefaultFont(11, 50));
    m_errorLabel->setFixedSize(DpiTool::scaleDefault(QSize(150, 16)));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_errorLabel->hide();

    m_lineEdit = new LineEdit(m_contentPanel);
    m_lineEdit->setObjectName("ContentEdit");
    // Read under its caption, as it shows beside it.
    m_lineEdit->setAccessibleName(m_labelText);
    m_lineEdit->setFont(UiUtils::getDefaultFont(12, 50));
    m_lineEdit->setFixedSize(DpiTool::scaleDefault(QSize(233, 32)));
    connect(m_lineEdit, &QLineEdit::textChanged, this, &CommonModifyInfoDialog::slotTextChanged);

    m_contentLayout->addStretch();
    m_contentLayout->addWidget(m_captionLabel, 0, Qt::AlignVCenter);
    m_contentLayout->addWidget(m_lineEdit, 0, Qt::AlignVCenter);
    m_contentLayout->addStretch();

    addContentWidget(m_contentPanel);
    addBottomBar(ConfirmCancelButtons, false);
    setFixedSize(DpiTool::scaleDefault(QSize(340, 200)));
}

void CommonModifyInfoDialog::setCheckEmpty(bool check)
{
    m_checkEmpty = check;
}

void CommonModifyInfoDialog::setMaxLength(int length)
{
    m_maxLength = length;
}

void CommonModifyInfoDialog::setContentText(const QString& text)
{
    // A text that differs from the current one fires textChanged, which also takes away an error
    // on show.
    m_lineEdit->setText(text);
}

void CommonModifyInfoDialog::showErrorLabel(const QString& message)
{
    if (!m_errorLabel || !m_lineEdit)
        return;
    if (!message.isEmpty()) {
        // The place is worked out at each showing, as the layout decides where the field stands.
        // At scale 1 a field of 32 centred in the 88 high panel starts at 28, so the label goes to
        // 28 + 32 + 2 = 62 and ends at 78, still inside the panel.
        m_errorLabel->move(m_lineEdit->x(), m_lineEdit->y() + m_lineEdit->height() + DpiTool::scaleDefault(2));
        m_errorLabel->show();
        m_errorLabel->setText(message);
        m_lineEdit->setFocus(Qt::OtherFocusReason);
    }
    updateFocusStyle(true);
}

void CommonModifyInfoDialog::hideErrorLabel()
{
    if (!m_errorLabel)
        return;
    m_errorLabel->hide();
    updateFocusStyle(false);
}

void CommonModifyInfoDialog::updateFocusStyle(bool error)
{
    // A style sheet rule that selects on a property is not applied again when the property
    // changes, hence the updateStyle call after it.
    m_lineEdit->setProperty("errorStatus", error);
    UiUtils::updateStyle(m_lineEdit);
}

void CommonModifyInfoDialog::slotTextChanged(const QString&)
{
    hideErrorLabel();
}

void CommonModifyInfoDialog::keyPressEvent(QKeyEvent* event)
{
    // A key event starts out accepted, so returning here also keeps it from going on to the
    // parent.
    if (event->key() == Qt::Key_Return)
        return;
    DialogBase::keyPressEvent(event);
}

void CommonModifyInfoDialog::confirmAction()
{
    if (!m_lineEdit) {
        close();
        return;
    }
    // Both checks and the signal use the trimmed text, while the field keeps what was typed. Three
    // spaces count as empty; with a maximum of 5, " abcde " passes as 5. With the empty check off,
    // an empty text is emitted.
    const QString text = m_lineEdit->text().trimmed();
    if (text.isEmpty() && m_checkEmpty) {
        showErrorLabel(tr("The input cannot be empty!"));
        return;
    }
    if (m_maxLength >= 1 && text.length() > m_maxLength) {
        showErrorLabel(tr("The input exceeds %1 words").arg(m_maxLength));
        return;
    }
    emit sigText(text);
    close();
}

} // namespace vorq
