/*
 * Runs two text inputs: a search box that reports its text after a delay, and a field with an add
 * button. In the search box each text change passes through onTextChanged, which keeps the trimmed
 * text and starts a single-shot timer; report then emits it if it is new. The add field emits its
 * trimmed text on a click, or shows an error that the next edit takes away. Both set dynamic
 * properties and refresh the style so that style sheets can follow focus and errors.
 */
#include "SearchFrame.h"

#include "Accessibility.h"
#include "DpiTool.h"
#include "Label.h"
#include "LineEdit.h"
#include "PushButton.h"
#include "Toast.h"
#include "UiTimings.h"
#include "UiUtils.h"
#include "inner/KeyboardHandOver.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace vorq {

SearchFrame::SearchFrame(QWidget* parent)
    : QFrame(parent)
    , m_throttle(this)
{
    m_throttle.setSingleShot(true);
    connect(&m_throttle, &QTimer::timeout, this, &SearchFrame::report);
    init();
}

void SearchFrame::init()
{
    // The layout doubles as the sign that the box is built: initUi creates it after the child
    // widgets, and a second call must not create or connect them again.
    if (!m_layout) {
        initUi();
        initConnectSignals();
    }
    initForDpi();
}

void SearchFrame::initUi()
{
    m_searchIcon = new PushButton(this);
    m_searchIcon->setObjectName("SearchFrameIcon");
    m_searchIcon->setCursor(Qt::ArrowCursor);
    m_searchIcon->setFocusPolicy(Qt::NoFocus);
    // Only a picture: the field beside it is the control.
    m_searchIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lineEdit = new LineEdit(this);
    m_lineEdit->setObjectName("InputLineEdit");
    Accessibility::nameTranslated(m_lineEdit, staticMetaObject.className(), QT_TR_NOOP("Search"));
    m_lineEdit->setMaxLength(30);
    // A Tab stop, as every field; its clear mark too while it shows.
    m_lineEdit->setFocusPolicy(Qt::StrongFocus);
    m_clearButton = new PushButton(this);
    m_clearButton->setObjectName("SearchFrameClear");
    m_clearButton->setToolTip(tr("Clear"));
    m_clearButton->setFocusPolicy(Qt::StrongFocus);
    m_clearButton->hide();
    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_searchIcon);
    m_layout->addWidget(m_lineEdit);
    m_layout->addWidget(m_clearButton);
}

void SearchFrame::initForDpi()
{
    m_layout->setContentsMargins(DpiTool::scaleDefault(5), 0, DpiTool::scaleDefault(5), 0);
    m_layout->setSpacing(0);
    m_searchIcon->setFixedSize(DpiTool::scaleDefault(QSize(10, 10)));
    m_clearButton->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    m_lineEdit->setMinimumHeight(DpiTool::scaleDefault(20));
    m_lineEdit->setFont(UiUtils::getDefaultFont(12, 50));
}

void SearchFrame::initConnectSignals()
{
    // This goes through textChanged like typing, so the emptied text is reported after the delay,
    // unlike with clearSearchText. The focus is read first because hiding a focused button moves
    // the focus away.
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        // Cleared by key, the keyboard stays in the field.
        const bool keyboardHere = m_clearButton->hasFocus();
        m_lineEdit->clear();
        m_clearButton->hide();
        if (keyboardHere)
            m_lineEdit->setFocus(Qt::OtherFocusReason);
    });
    connect(m_lineEdit, &QLineEdit::textChanged, this, &SearchFrame::onTextChanged);
    connect(m_lineEdit, &LineEdit::sigFocus, this, &SearchFrame::onFocus);
    m_lineEdit->installEventFilter(this);
}

bool SearchFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the casts, as only a key press is a QKeyEvent. Down with a
    // modifier stays with the field.
    if (watched != m_lineEdit || event->type() != QEvent::KeyPress
        || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down
        || static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
        return QFrame::eventFilter(watched, event);
    const QList<QWidget*> stops = inner::KeyboardHandOver::drawnStops(window());
    // A field that is not among the stops gives -1 + 1 = 0, and the loop does not run. Only the
    // clear button is skipped; the next stop must be a list with rows, or the key takes its normal
    // way.
    for (int at = stops.indexOf(m_lineEdit) + 1; at > 0 && at < stops.size(); ++at) {
        if (stops.at(at) == m_clearButton)
            continue;
        auto* list = qobject_cast<QAbstractItemView*>(stops.at(at));
        if (!list || !list->model() || list->model()->rowCount(list->rootIndex()) == 0)
            break;
        // A current row is kept; without one the first is chosen, so the list has a row to move
        // from when it gets the keyboard.
        if (!list->currentIndex().isValid())
            list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
        list->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QString SearchFrame::getSearchText() const
{
    return m_lineEdit->text();
}

void SearchFrame::setSearchText(const QString& text)
{
    // Reported like typed text, after the delay, when it changes the field.
    m_lineEdit->setText(text);
}

void SearchFrame::clearSearchText()
{
    // Emptied by code, not typed: nothing is reported, and the next text typed is new.
    m_lineEdit->clear();
    // Must come after clear(), whose textChanged signal starts the timer again. A report still
    // waiting from earlier typing is dropped too.
    m_throttle.stop();
    m_pendingText.clear();
    m_reportedText.clear();
    m_clearButton->hide();
}

void SearchFrame::setPlaceholderText(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
    // The hint is all the field shows of what it is for.
    m_lineEdit->setAccessibleName(text);
    m_lineEdit->setFont(UiUtils::getDefaultFont(12, 50));
}

void SearchFrame::setSearchFocus()
{
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void SearchFrame::clearSearchFocus()
{
    m_lineEdit->clearFocus();
}

bool SearchFrame::hasSearchFocus() const
{
    return m_lineEdit->hasFocus();
}

void SearchFrame::adjustForDpi()
{
    initForDpi();
}

void SearchFrame::onTextChanged(const QString& text)
{
    m_clearButton->setVisible(!text.isEmpty());
    // Trimmed here, so a space typed after "ab" does not count as a new text. Typing "a" and then
    // "ab" within one delay gives a single report of "ab".
    m_pendingText = text.trimmed();
    // Changes within a running delay only move the text that the delay's end reports.
    if (!m_throttle.isActive())
        m_throttle.start(UiTimings::current().searchDelay);
}

void SearchFrame::report()
{
    if (m_pendingText == m_reportedText)
        return;
    m_reportedText = m_pendingText;
    emit sigTextChanged(m_reportedText);
}

void SearchFrame::onFocus(bool in)
{
    emit sigSearchFocus(in);
    // A style sheet does not look again at a property that changes, so the refresh has to follow
    // the new value.
    setProperty("focusStatus", in);
    UiUtils::updateStyle(this);
}

InputAddLineEdit::InputAddLineEdit(QWidget* parent, bool errorUnderField)
    : BaseWidget(parent)
    , m_lineEdit(new LineEdit(this))
    , m_addButton(new PushButton(this))
    , m_layout(new QHBoxLayout(this))
    , m_errorUnderField(errorUnderField)
{
    m_lineEdit->setObjectName("InputEdit");
    m_addButton->setObjectName("AddButton");
    m_addButton->setCheckable(false);
    // Beside the control, in the parent, so it may lie outside the control's own area.
    if (parent) {
        m_errorLabel = new Label(parent);
        m_errorLabel->setObjectName("AddErrorLabel");
        m_errorLabel->hide();
    }
    m_layout->addWidget(m_lineEdit);
    m_layout->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, &InputAddLineEdit::onAdd);
    // Any change of the text, typed or set by code, takes the error back.
    connect(m_lineEdit, &QLineEdit::textChanged, this, &InputAddLineEdit::hideErrorLabel);
    connect(m_lineEdit, &LineEdit::sigFocus, this, [this](bool in) { setStatus("focusStatus", in); });
    // On the control alone: a sheet without a selector would also paint over the button's
    // and the field's looks from the skin.
    setStyleSheet("vorq--InputAddLineEdit { background-color:rgba(255,255,255,1); }");
    initForDpi();
}

void InputAddLineEdit::setInputText(const QString& text)
{
    m_lineEdit->setText(text);
}

void InputAddLineEdit::setTip(const QString& text)
{
    m_lineEdit->setPlaceholderText(text);
    // The hint is all the field shows of what it is for.
    m_lineEdit->setAccessibleName(text);
}

void InputAddLineEdit::setTextMaxLength(int length)
{
    m_lineEdit->setMaxLength(length);
}

void InputAddLineEdit::setBtnText(const QString& text)
{
    m_addButton->setText(text);
}

void InputAddLineEdit::showErrorLabel(const QString& text)
{
    if (m_errorUnderField) {
        if (!m_errorLabel)
            return;
        // An empty text leaves the label as it is, yet the field is still marked as wrong below.
        if (!text.isEmpty()) {
            m_errorLabel->setText(text);
            // The label is a sibling of this control, so its place is counted in the parent. At a
            // scale of 1 a control at (20, 40) and 32 high puts it at (26, 80). The place is
            // worked out at each showing and does not follow later moves.
            m_errorLabel->move(pos() + QPoint(DpiTool::scaleDefault(6), height() + DpiTool::scaleDefault(8)));
            m_errorLabel->show();
        }
    } else {
        Toast::show(Toast::Error, text, this, true, 2000);
    }
    setStatus("errorStatus", true);
}

void InputAddLineEdit::hideErrorLabel()
{
    // Also after a toast, which has no label to hide.
    if (m_errorLabel)
        m_errorLabel->hide();
    setStatus("errorStatus", false);
}

void InputAddLineEdit::adjustForDpi()
{
    initForDpi();
}

void InputAddLineEdit::initForDpi()
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    m_lineEdit->setFont(font);
    m_addButton->setFont(font);
    m_addButton->setFixedSize(DpiTool::scaleDefault(m_buttonSize));
    m_layout->setContentsMargins(DpiTool::scaleDefault(1), 0, DpiTool::scaleDefault(3), 0);
    // The label is missing when the control was made without a parent.
    if (m_errorLabel) {
        m_errorLabel->setFont(UiUtils::getDefaultFont(11, 50));
        m_errorLabel->setFixedSize(DpiTool::scaleDefault(QSize(324, 16)));
    }
}

void InputAddLineEdit::onAdd()
{
    // Blanks alone count as empty. The field keeps its text after the signal, so emptying it is
    // left to the receiver.
    const QString text = m_lineEdit->text().trimmed();
    if (text.isEmpty()) {
        showErrorLabel(tr("The input cannot be empty!"));
        return;
    }
    emit sigAddText(text);
}

void InputAddLineEdit::setStatus(const char* name, bool on)
{
    setProperty(name, on);
    UiUtils::updateStyle(this);
}

} // namespace vorq
