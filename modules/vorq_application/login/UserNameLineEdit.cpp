/*
 * Gives the login name field a drop-down list of remembered accounts. setUsers() fills the popup
 * with one row per name, and the field's button or the Down key opens it. A row reports its name
 * either as picked or as to be removed, and the signal climbs through the popup to the field,
 * which hides the popup before it acts. A picked name is put into the field, while a removal is
 * only passed on: the list keeps its rows until setUsers() is called again.
 */
#include "UserNameLineEdit.h"

#include "LoginFieldError.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Height of a row before DPI scaling; the rows and the popup's height both build on it, so they
// have to share it.
constexpr int kRowHeight = 32;
// A longer list keeps this height and scrolls.
constexpr int kMaxRows = 10;

} // namespace

// One account in the list: the card as a whole picks the name, the button at its right end asks
// for its removal. Both read the name from the label at the time of the click, so the label is the
// single place where it is kept.
UserDelComboItem::UserDelComboItem(QWidget* parent) : ClickableCard(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { emit sigClicked(m_userLabel->text()); });
    m_mainWidget = new QWidget(this);
    m_mainWidget->setObjectName(QStringLiteral("userDelMainWidget"));
    m_userLabel = new QLabel(m_mainWidget);
    m_userLabel->setObjectName(QStringLiteral("userLabel"));
    m_userLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_delButton = new QPushButton(m_mainWidget);
    m_delButton->setObjectName(QStringLiteral("delButton"));
    m_delButton->setToolTip(tr("Forget this account"));
    m_delButton->setCursor(Qt::PointingHandCursor);
    // The button stays out of the keyboard's way, since the Delete key on the row does the same.
    m_delButton->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mainWidget);
    auto* mainLayout = new QHBoxLayout(m_mainWidget);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(m_userLabel);
    mainLayout->addWidget(m_delButton);
    connect(m_delButton, &QPushButton::clicked, this, [this] { emit sigDelBtnClicked(m_userLabel->text()); });
    adjustForDpi();
}

UserDelComboItem::~UserDelComboItem() = default;

void UserDelComboItem::setName(const QString& name)
{
    UiUtils::setPlainText(m_userLabel, name);
    // The visible text belongs to a child label, so the card needs a name of its own for screen
    // readers.
    setAccessibleName(name);
}

QString UserDelComboItem::name() const
{
    return m_userLabel->text();
}

void UserDelComboItem::adjustForDpi()
{
    m_userLabel->setFont(UiUtils::getDefaultFont(14, 50));
    m_delButton->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_mainWidget->layout()->setContentsMargins(0, 0, DpiTool::scaleDefault(16), 0);
    setFixedHeight(DpiTool::scaleDefault(kRowHeight));
}

// Delete without modifiers asks for removal and stops here; other keys go on to the card.
void UserDelComboItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit sigDelBtnClicked(m_userLabel->text());
        return;
    }
    ClickableCard::keyPressEvent(event);
}

// The mark is a dynamic property on the inner widget, and updateStyle() has to follow for the new
// value to show.
void UserDelComboItem::setHovered(bool hovered)
{
    m_mainWidget->setProperty("hovered", hovered);
    UiUtils::updateStyle(m_mainWidget);
}

void UserDelComboItem::enterEvent(QEvent* event)
{
    setHovered(true);
    ClickableCard::enterEvent(event);
}

void UserDelComboItem::leaveEvent(QEvent* event)
{
    setHovered(false);
    ClickableCard::leaveEvent(event);
}

UserNamePopupWidget::UserNamePopupWidget(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("UserNamePopupWidget"));
    setWindowTitle(QStringLiteral("UserNamePopupWidget"));
    BorderUtils::takeTranslucency(this);
    setMouseTracking(true);
    m_shadowLayout = new QVBoxLayout(this);
    m_shadowLayout->setObjectName(QStringLiteral("verticalLayoutShandow"));
    m_shadowLayout->setSpacing(0);
    m_masterWidget = new BaseWidget(this);
    m_masterWidget->setObjectName(QStringLiteral("masterWidget"));
    m_shadowLayout->addWidget(m_masterWidget);
    m_rootLayout = new QVBoxLayout(m_masterWidget);
    m_rootLayout->setObjectName(QStringLiteral("verticalLayoutRoot"));
    m_rootLayout->setSpacing(0);
    m_scrollArea = new QScrollArea(m_masterWidget);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() hands it to the scroll area, which then owns
    // it.
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_rowsLayout = new QVBoxLayout(m_contents);
    m_rowsLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_contents);
    // The rows take the keyboard, as one stop the arrows walk.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_rowKeys = new CardGroup(this);
    m_rootLayout->addWidget(m_scrollArea);
    BorderUtils::setDefaultShandow(m_masterWidget, 40, 10, false);
    adjustForDpi();
}

UserNamePopupWidget::~UserNamePopupWidget() = default;

// Rebuilds the list from scratch, so pointers to earlier rows are invalid afterwards. Deleted
// widgets leave their layout by themselves. Empty names get no row, repeated names get one each,
// and the order is that of the argument.
void UserNamePopupWidget::setUsers(const QStringList& names)
{
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        auto* row = new UserDelComboItem(m_contents);
        row->setName(name);
        m_rowKeys->add(row);
        connect(row, &UserDelComboItem::sigDelBtnClicked, this, &UserNamePopupWidget::sigRemoveUsername);
        connect(row, &UserDelComboItem::sigClicked, this, &UserNamePopupWidget::sigClickUsername);
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    applyHeights();
}

// At scale 1, 3 rows give contents of 96 and a popup of 3 * 32 + 24 = 120; 12 rows give 384 and,
// capped at 10 rows, 344. The 24 covers the shadow margins (4 twice) and the root margins (8
// twice) set in adjustForDpi(), so they have to change together.
void UserNamePopupWidget::applyHeights()
{
    m_contents->setFixedHeight(static_cast<int>(m_rows.size()) * DpiTool::scaleDefault(kRowHeight));
    m_listHeight = DpiTool::scaleDefault(std::min(static_cast<int>(m_rows.size()), kMaxRows) * kRowHeight + 24);
    setFixedHeight(m_listHeight);
}

// Shortens the popup by the part that would reach below the screen, so it needs the final position
// first. With a screen 1080 high, a list of 344 opened at 900 would end at 1244 and is cut to 180.
// It starts from m_listHeight and not from the current height, so a list cut earlier can grow
// back.
void UserNamePopupWidget::fitToScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    const int bottom = mapToGlobal(QPoint(0, m_listHeight)).y();
    if (screenHeight > 0 && bottom > screenHeight)
        setFixedHeight(std::max(0, m_listHeight - (bottom - screenHeight)));
    else
        setFixedHeight(m_listHeight);
}

void UserNamePopupWidget::adjustForDpi()
{
    const int shadow = DpiTool::scaleDefault(4);
    m_shadowLayout->setContentsMargins(shadow, shadow, shadow, shadow);
    m_rootLayout->setContentsMargins(0, DpiTool::scaleDefault(8), 0, DpiTool::scaleDefault(8));
    applyHeights();
    // A hidden popup can wait, as showPopup() fits it at its new position.
    if (isVisible())
        fitToScreen();
}

// Qt would otherwise replay the press that closes a popup to the widget under it, and the button
// would open the list again.
void UserNamePopupWidget::mousePressEvent(QMouseEvent* event)
{
    // A press on the drop-down button only closes the list.
    setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}

// The popup may be closed by a pick, a press outside or Escape; all of them end in a hide, so the
// button's open mark is reset from here.
void UserNamePopupWidget::hideEvent(QHideEvent* event)
{
    emit sigSetState();
    QWidget::hideEvent(event);
}

UserNameLineEdit::UserNameLineEdit(QWidget* parent) : LineEdit(parent)
{
    m_popButton = new QPushButton(this);
    m_popButton->setObjectName(QStringLiteral("popUsersButton"));
    m_popButton->setToolTip(tr("Remembered accounts"));
    m_popButton->setCursor(Qt::ArrowCursor);
    m_popButton->setCheckable(false);
    // Tab passes the button by; from the keyboard the list opens with Down in the field.
    m_popButton->setFocusPolicy(Qt::ClickFocus);
    m_popButton->setProperty("showed", false);
    connect(m_popButton, &QPushButton::clicked, this, &UserNameLineEdit::showPopup);
    m_errorLabel = LoginFieldError::make(parent);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_popButton);

    m_popup = new UserNamePopupWidget(this);
    // The text is set before the signal goes out, so a receiver that reads the field finds the
    // picked name.
    connect(m_popup, &UserNamePopupWidget::sigClickUsername, this, [this](const QString& name) {
        m_popup->hide();
        setText(name);
        emit sigClickUsername();
    });
    connect(m_popup, &UserNamePopupWidget::sigRemoveUsername, this, [this](const QString& name) {
        m_popup->hide();
        emit sigRemoveUsername(name);
    });
    connect(m_popup, &UserNamePopupWidget::sigSetState, this, [this] {
        m_popButton->setProperty("showed", false);
        UiUtils::updateStyle(m_popButton);
    });
    m_popup->hide();
    // An empty field passes the pattern, while typed or pasted input with whitespace, such as "jo
    // hn", is refused.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\S*$")), this));
    adjustForDpi();
}

UserNameLineEdit::~UserNameLineEdit() = default;

void UserNameLineEdit::setUsers(const QStringList& names)
{
    m_popup->setUsers(names);
}

// With no accounts the list stays closed. Otherwise the popup is placed under the field at the
// field's width, and only then fitted, since fitToScreen() measures from where the popup stands.
void UserNameLineEdit::showPopup()
{
    if (m_popup->isEmpty())
        return;
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->setFixedWidth(width());
    // A popup gives its focus the keyboard as it opens: the first account.
    if (ClickableCard* first = m_popup->findChild<UserDelComboItem*>())
        first->setFocus(Qt::PopupFocusReason);
    m_popup->show();
    m_popup->fitToScreen();
    m_popButton->setProperty("showed", true);
    UiUtils::updateStyle(m_popButton);
}

// Down and Alt+Down open the list. When it is empty the key goes on to the base class like any
// other.
void UserNameLineEdit::keyPressEvent(QKeyEvent* event)
{
    const bool down = event->key() == Qt::Key_Down
                      && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::AltModifier);
    if (down && !m_popup->isEmpty()) {
        event->accept();
        showPopup();
        return;
    }
    LineEdit::keyPressEvent(event);
}

void UserNameLineEdit::showError(const QString& text)
{
    LoginFieldError::show(this, m_errorLabel, text);
}

void UserNameLineEdit::clearError()
{
    LoginFieldError::clear(this, m_errorLabel);
}

void UserNameLineEdit::adjustForDpi()
{
    m_popButton->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    LoginFieldError::adjustForDpi(this, m_errorLabel);
}

} // namespace vorq
