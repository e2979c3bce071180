/*
 * Lets the user enter a quick code for one emoji and shows how the request ended. commitCode locks
 * the field and sends the picture path with the text; updateQuickCodeResult unlocks it and either
 * closes the dialog or shows the refusal in a tip label. The class does not connect to the
 * handle's signals itself, so the answer has to be delivered to it. Both setEmojiHandle and
 * setEmojiInfo belong before the first commit.
 */
#include "SetQucikCodeWidget.h"

#include "EmojiHandle.h"
#include "ui_SetQucikCodeWidget.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QKeyEvent>
#include <QPushButton>

namespace vorq {

namespace {

// Dynamic property on the field, true after a refusal and false once the tip is hidden. Qt does
// not restyle a widget when such a property changes, so updateStyle follows each change.
const char kCodeErrorStatus[] = "errorStatus";

void setCodeFont(QWidget* widget, int size)
{
    widget->setFont(UiUtils::getDefaultFont(size, 50));
}

} // namespace

SetQucikCodeWidget::SetQucikCodeWidget(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::SetQucikCodeWidget>())
{
    m_ui->setupUi(this);
    m_closeBtn = new QPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->hide();
    // The close button, Escape and a stored code all end in accept(), so the dialog's result does
    // not tell success; sigSucceeded does.
    connect(m_closeBtn, &QPushButton::clicked, this, &SetQucikCodeWidget::accept);
    connect(m_ui->codingLineEdit, &QLineEdit::returnPressed, this, &SetQucikCodeWidget::commitCode);
    connect(m_ui->codingLineEdit, &QLineEdit::textChanged, this, &SetQucikCodeWidget::hideTip);
    // Without a compositing manager the margin the shadow falls in would come out black: the
    // panel fills the window then.
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    // Has to follow takeTranslucency, since the outer margin depends on the translucency
    // attribute.
    applyGeometry();
    m_ui->titleLabel->setText(tr("set shortcut code"));
    m_ui->flagLabel->setText(QStringLiteral("#"));
    m_ui->codingLineEdit->setPlaceholderText(tr("input shortcut code"));
    m_ui->descLabel1->setText(tr("explain:"));
    m_ui->descLabel2->setText(tr("Enter # and then enter expression shortcut"));
    m_ui->descLabel3->setText(tr("code to directly locate the expression"));
    m_ui->descLabel4->setText(tr("in the input box"));
}

SetQucikCodeWidget::~SetQucikCodeWidget() = default;

void SetQucikCodeWidget::applyGeometry()
{
    setFixedSize(DpiTool::scaleDefault(QSize(156, 240)));
    const int four = DpiTool::scaleDefault(4);
    const int eight = DpiTool::scaleDefault(8);
    const int margin = testAttribute(Qt::WA_TranslucentBackground) ? four : 0;
    m_ui->codeWndLayout->setContentsMargins(margin, margin, margin, margin);
    m_ui->mainLayout->setContentsMargins(eight, eight, eight, eight);
    m_ui->mainLayout->setSpacing(eight);
    m_ui->horizontalLayout->setContentsMargins(0, 0, 0, DpiTool::scaleDefault(12));
    m_ui->horizontalLayout->setSpacing(four);
    m_ui->emojLabel->setFixedSize(DpiTool::scaleDefault(QSize(72, 72)));
    m_ui->titleLabel->setFixedHeight(DpiTool::scaleDefault(18));
    setCodeFont(m_ui->titleLabel, 12);
    setCodeFont(m_ui->emojLabel, 12);
    setCodeFont(m_ui->flagLabel, 12);
    m_ui->codingLineEdit->setFixedHeight(DpiTool::scaleDefault(28));
    for (QLabel* label : {m_ui->descLabel1, m_ui->descLabel2, m_ui->descLabel3, m_ui->descLabel4}) {
        label->setFixedHeight(DpiTool::scaleDefault(18));
        setCodeFont(label, 11);
    }
    m_closeBtn->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    // Uses the width fixed above. Unscaled, that is 156, so the button starts at 155 - 24 = 131
    // and covers pixels 131 to 146.
    const int right = width() - 1;
    m_closeBtn->move(right - DpiTool::scaleDefault(24), DpiTool::scaleDefault(12));
    setCodeFont(m_tipLabel, 11);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void SetQucikCodeWidget::setEmojiHandle(EmojiHandle* handle)
{
    // Kept but not owned: the handle must stay alive as long as codes can be committed.
    m_handle = handle;
}

void SetQucikCodeWidget::setEmojiInfo(int type, const QString& path, const QString& code)
{
    // The picture label also stores the path, which commitCode reads back as the key for the code.
    m_ui->emojLabel->setData(type, path, code);
    m_ui->codingLineEdit->setText(code);
}

void SetQucikCodeWidget::commitCode()
{
    // Tested before the field is locked, because without a handle no answer would come to unlock
    // it. While locked, the field takes no second Enter.
    if (!m_handle)
        return;
    m_ui->codingLineEdit->setEnabled(false);
    m_handle->setQuickCode(m_ui->emojLabel->filePath(), m_ui->codingLineEdit->text().trimmed());
}

void SetQucikCodeWidget::updateQuickCodeResult(int code, const QString& strMsg)
{
    LineEdit* field = m_ui->codingLineEdit;
    field->setEnabled(true);
    if (code == 1) {
        emit sigSucceeded(tr("Setting succeeded"));
        accept();
        return;
    }
    // Works only after the field is enabled again, as a disabled widget cannot take focus.
    field->setFocus();
    m_tipLabel->setStyleSheet(
        QStringLiteral("border:none; color: rgb(240,37,15); background-color: rgb(255,255,255);"));
    showTip(UiUtils::refusalText(tr("Setting failed"), strMsg));
    field->setProperty(kCodeErrorStatus, true);
    UiUtils::updateStyle(field);
}

// Under the field, over the explanation, as wide as the dialog's content: wrapped whole, or
// cut with "…" at the dialog's bottom margin, the whole text in the tool tip.
void SetQucikCodeWidget::showTip(const QString& text)
{
    LineEdit* field = m_ui->codingLineEdit;
    const int gap = DpiTool::scaleDefault(4);
    const int margin = DpiTool::scaleDefault(12);
    const QPoint at = field->mapTo(this, QPoint(0, field->height())) + QPoint(gap, gap);
    // Space left to the right and below, inside the margin. Unscaled, a tip starting at (20, 150)
    // gets 156 - 12 - 20 = 124 by 240 - 12 - 150 = 78.
    const QSize room(width() - margin - at.x(), height() - margin - at.y());
    UiUtils::setPlainText(m_tipLabel, text);
    // Drops the full text left by an earlier message that had to be cut.
    m_tipLabel->setToolTip(QString());
    QString shown = m_tipLabel->text();
    // shown never contains the ellipsis, so each round removes real text and measures again with
    // the ellipsis added: "abcd" becomes "abc…", then "ab…". The size test ends the loop even when
    // nothing fits.
    while (m_tipLabel->heightForWidth(room.width()) > room.height() && shown.size() > 1) {
        // A character at a time: an emoji's two UTF-16 halves go together.
        const bool pair = shown.size() > 1 && shown.at(shown.size() - 1).isLowSurrogate()
                          && shown.at(shown.size() - 2).isHighSurrogate();
        shown.chop(pair ? 2 : 1);
        m_tipLabel->setText(shown + QChar(0x2026));
        m_tipLabel->setToolTip(UiUtils::plainToolTip(text));
    }
    // If even the shortest text is too tall, the label is limited to the room. It lies outside the
    // layouts, so raise() below is what puts it over the explanation.
    const int height = qMin(room.height(), m_tipLabel->heightForWidth(room.width()));
    m_tipLabel->setGeometry(QRect(at, QSize(room.width(), height)));
    m_tipLabel->show();
    m_tipLabel->raise();
}

void SetQucikCodeWidget::hideTip()
{
    if (!m_tipLabel)
        return;
    m_tipLabel->hide();
    m_ui->codingLineEdit->setProperty(kCodeErrorStatus, false);
    UiUtils::updateStyle(m_ui->codingLineEdit);
}

void SetQucikCodeWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    // QDialog's own handler is bypassed on purpose: it answers Enter by clicking a default button,
    // which could be the close button, and a line edit passes Enter on after returnPressed.
    event->ignore();
}

void SetQucikCodeWidget::adjustForDpi()
{
    applyGeometry();
}

} // namespace vorq
