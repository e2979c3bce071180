/*
 * Keeps a "typed/maximum" counter in step with an edit, once for a single line and once for a
 * multi-line editor. Each change arrives in slotTextEditChanged, which may correct the text
 * itself; the correction fires the same signal, so the slot runs again inside itself and has to
 * end up with a text it leaves alone. Construction goes in a fixed order: initUi creates the
 * widgets, initForDpi sizes them and initConnectSignals connects them. A change of scale repeats
 * only the sizing.
 */
#include "CountEdits.h"

#include "Accessibility.h"
#include "DpiTool.h"
#include "Label.h"
#include "TextEdit.h"
#include "UiUtils.h"

#include <QHBoxLayout>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vorq {

namespace {

QString counterText(int length, int maxLength)
{
    return QString("%1/%2").arg(length).arg(maxLength);
}

} // namespace

// ---- CountLineEdit ----

CountLineEdit::CountLineEdit(int maxLength, QWidget* parent)
    : LineEdit(parent)
    , m_maxLength(maxLength)
{
    initUi();
    initForDpi();
    initConnectSignals();
}

void CountLineEdit::adjustForDpi()
{
    initForDpi();
}

void CountLineEdit::initUi()
{
    // The field itself cuts at the maximum, so its counter cannot pass it. The cut comes before
    // the spaces are taken out: with a maximum of 4, pasting "a b c" into an empty field leaves "a
    // b ", then "ab" and 2/4.
    setMaxLength(m_maxLength);
    m_counter = new Label(this);
    m_counter->setObjectName("LineEditCnt");
    m_counter->setText(counterText(0, m_maxLength));
    // The layout sits on the edit itself, and the stretch pushes the counter to the right end.
    auto* layout = new QHBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_counter);
}

void CountLineEdit::initForDpi()
{
    layout()->setContentsMargins(0, 0, DpiTool::scaleDefault(12), 0);
    m_counter->setFont(UiUtils::getDefaultFont(12, 50));
    m_counter->setFixedHeight(DpiTool::scaleDefault(22));
    m_counter->setStyleSheet("color:#B5B5B5");
}

void CountLineEdit::initConnectSignals()
{
    connect(this, &QLineEdit::textChanged, this, &CountLineEdit::slotTextEditChanged);
}

void CountLineEdit::slotTextEditChanged(const QString& text)
{
    if (!m_counter)
        return;
    // "a b" becomes "ab" through setText, whose signal calls this slot again; that inner call
    // finds no space and writes the counter, so the recursion ends after one step. Only the plain
    // space is removed, not tabs or other blanks. setText also puts the cursor at the end.
    QString stripped = text;
    stripped.remove(QChar(' '));
    if (stripped.size() == text.size())
        m_counter->setText(counterText(text.size(), m_maxLength));
    else
        setText(stripped);
}

// ---- CountTextEdit ----

CountTextEdit::CountTextEdit(int maxLength, QWidget* parent)
    : BaseWidget(parent)
    , m_maxLength(maxLength)
{
    init();
}

void CountTextEdit::nameEditor(const char* context, const char* source)
{
    Accessibility::nameTranslated(m_editor, context, source);
}

void CountTextEdit::init()
{
    // Built once; a second call applies the sizes again.
    if (!m_editor) {
        initUi();
        initConnectSignals();
    }
    initForDpi();
}

void CountTextEdit::initUi()
{
    m_editor = new TextEdit(this, false, TextEdit::Emoji);
    m_counter = new Label(this);
    m_counter->setObjectName("TextEditCnt");
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setText(counterText(0, m_maxLength));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_editor);
    m_layout->addWidget(m_counter);
}

void CountTextEdit::initForDpi()
{
    const int margin = DpiTool::scaleDefault(4);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_editor->setFont(UiUtils::getDefaultFont(12, 50));
    m_counter->setFont(UiUtils::getDefaultFont(12, 50));
    m_counter->setFixedHeight(DpiTool::scaleDefault(22));
}

void CountTextEdit::initConnectSignals()
{
    connect(m_editor, &QTextEdit::textChanged, this, &CountTextEdit::slotTextEditChanged);
}

void CountTextEdit::adjustForDpi()
{
    initForDpi();
}

QString CountTextEdit::getContent() const
{
    return m_editor ? m_editor->getContent() : QString();
}

void CountTextEdit::appendContent(QString text)
{
    m_editor->appendContent(text);
}

void CountTextEdit::insertText(const QString& text)
{
    m_editor->insertText(text);
}

void CountTextEdit::insertPlainText(const QString& text)
{
    m_editor->insertPlainText(text);
}

void CountTextEdit::insertEmoji(const QString& path, const QString& code)
{
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->insertEmoji(path, code);
    m_editor->update();
}

void CountTextEdit::setNewText(const QString& text)
{
    m_editor->setText(text);
}

void CountTextEdit::setPlaceholderText(const QString& text)
{
    m_editor->setPlaceholderText(text);
    m_editor->setFont(UiUtils::getDefaultFont(12, 50));
}

void CountTextEdit::setEditEnable(bool enable)
{
    // Only the editor inside is disabled; this widget stays enabled and carries "enableStatus" for
    // its style.
    m_editor->setEnabled(enable);
    updateEnableStyle(enable);
}

bool CountTextEdit::isEditEnable() const
{
    return m_editor && m_editor->isEnabled();
}

void CountTextEdit::updateEditCntStyle(bool withinLimit)
{
    if (!m_counter)
        return;
    // The property has to change before updateStyle, which is there to make the style look at it
    // again.
    m_counter->setProperty("editCntStatus", withinLimit);
    UiUtils::updateStyle(m_counter);
}

void CountTextEdit::updateEnableStyle(bool enabled)
{
    setProperty("enableStatus", enabled);
    UiUtils::updateStyle(this);
}

void CountTextEdit::slotTextEditChanged()
{
    if (!m_counter || !m_editor)
        return;
    // Counts UTF-16 units of getContent(), the same measure that getContent() gives to callers.
    int length = m_editor->getContent().size();
    if (length <= m_maxLength) {
        updateEditCntStyle(true);
    } else if (m_limitMaxText) {
        // The cut comes back here first and marks the counter within the limit.
        m_editor->truncateContent(m_maxLength);
        // With a maximum of 10 and 12 typed, length still holds 12 from before the cut. It is read
        // again so that the counter does not show 12/10 over the shortened text.
        length = m_editor->getContent().size();
        m_editor->moveCursor(QTextCursor::End);
    } else {
        // Here the text stays whole: 12 typed of 10 shows as 12/10 with the counter marked.
        updateEditCntStyle(false);
    }
    m_counter->setText(counterText(length, m_maxLength));
    // Emitted last, when the text and the counter agree. The inner run caused by a cut emits as
    // well, so listeners must bear more than one signal for one edit.
    emit textChanged();
}

} // namespace vorq
