/*
 * Shows a user's record for editing the nickname, and opens a second dialog that changes the
 * avatar. The constructor registers an observer, and updateUser brings its reports, the cached
 * record and a saved nickname into the fields. The avatar dialog works on a copy of the record;
 * heads, crops and the confirm step all meet in the preview's path, which tells what is chosen.
 * Both dialogs send through modifyUserInfo and get their answer in a callback that first checks
 * that the dialog still exists. The chooser for photo files is shared by all avatar dialogs.
 */
#include "PersonalDataDialog.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ImgCroppingWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"
#include "vorq_base/LogMask.h"

#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace vorq {

namespace {

// Characters the server refuses in a nickname.
const QString kForbidden = QStringLiteral("<>\"/\\=");

// One chooser for the whole process, made at the first call. It is returned by reference so that
// setFileChooser can replace it; while it is empty, slotLoadPhoto uses systemChooser.
ModifyHeadDialog::FileChooser& fileChooser()
{
    static ModifyHeadDialog::FileChooser chooser;
    return chooser;
}

QString systemChooser(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    // Run by slotLoadPhoto, under its guard.
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// A null parent is allowed, for the window may have closed while the request ran; the toast then
// goes to a point on the screen and atCursor has no effect.
void successOrFailureToast(bool success, const QString& message, QWidget* parent, bool atCursor)
{
    // A success is told in the program's words; a refusal with what the server said.
    const QString text = success ? PersonalDataDialog::tr("Set successfully!")
                                 : UiUtils::refusalText(PersonalDataDialog::tr("Set failed!"), message);
    const int level = success ? Toast::Success : Toast::Error;
    if (parent)
        Toast::show(level, text, parent, atCursor, 2000);
    else
        Toast::show(level, text, Menu::openingPoint(parent), 2000);
}

} // namespace

// --- Personal data ------------------------------------------------------------------------------

PersonalDataDialog::PersonalDataDialog(const QString& app, const QString& pin, const QString& avatarPath,
                                       quint16 count, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_life(std::make_shared<WeakFlag>())
    , m_app(app)
    , m_pin(pin)
    , m_avatarPath(avatarPath)
    , m_count(count)
    , m_opener(parent)
{
    // The agent until the first report: the avatar dialog needs the pin for its crops.
    m_user.app = app;
    m_user.pin = pin;
    setTitleName(tr("Personal data"), 14);
    setFixedSize(DpiTool::scaleDefault(QSize(400, 261)));

    m_head = new UserHeadWidget(this);
    m_head->setHeadSize(QSize(48, 48));
    m_head->showStatus(false);
    m_head->setCursor(Qt::PointingHandCursor);
    m_head->setClickName(tr("Modify avatar"));
    auto* modify = new PushButton(tr("Modify avatar"), this);
    modify->setObjectName(QStringLiteral("ModifyAvatar"));
    modify->setFixedHeight(DpiTool::scaleDefault(19));
    modify->setFont(UiUtils::getDefaultFont(12, 50));
    auto* left = new QVBoxLayout;
    left->setSpacing(DpiTool::scaleDefault(8));
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_head, 0, Qt::AlignHCenter);
    left->addWidget(modify);
    left->addStretch();

    m_nicknameHeading = new QLabel(QStringLiteral("nickname"), this);
    m_nicknameHeading->setObjectName(QStringLiteral("nickname"));
    m_nicknameHeading->setFixedHeight(DpiTool::scaleDefault(22));
    m_nicknameHeading->setFont(UiUtils::getDefaultFont(16, 57));
    m_nicknameHeading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* tagButton = new QPushButton(this);
    tagButton->setObjectName(QStringLiteral("TagCntBtn"));
    tagButton->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    // The encouragements' picture: the count beside it says it, nothing to press.
    tagButton->setFocusPolicy(Qt::NoFocus);
    tagButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("CountLabel"));
    m_countLabel->setFixedHeight(DpiTool::scaleDefault(17));
    m_countLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_countLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(DpiTool::scaleDefault(7));
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addWidget(tagButton);
    countRow->addWidget(m_countLabel);
    countRow->addStretch();

    m_account = new LineEdit(this);
    m_account->setObjectName(QStringLiteral("AccountEdit"));
    // The source text and the class name go in, not a finished translation: QT_TR_NOOP merely
    // marks the text, and the class name is the context it is looked up in.
    Accessibility::nameTranslated(m_account, staticMetaObject.className(), QT_TR_NOOP("account number"));
    m_account->setReadOnly(true);
    m_nickname = new LineEdit(this);
    m_nickname->setObjectName(QStringLiteral("NicknameEdit"));
    Accessibility::nameTranslated(m_nickname, staticMetaObject.className(), QT_TR_NOOP("nickname"));
    // A paste is bounded here; a name over the limit is refused at confirm.
    m_nickname->setMaxLength(kMaxNicknameLength + 1);
    for (LineEdit* field : {m_account, m_nickname}) {
        field->setFixedHeight(DpiTool::scaleDefault(32));
        // Narrower than the 220 of the design, so that the row labels fit the 400 wide dialog.
        field->setMinimumWidth(DpiTool::scaleDefault(120));
        field->setFont(UiUtils::getDefaultFont(12, 50));
    }
    auto* form = new QFormLayout;
    form->setVerticalSpacing(DpiTool::scaleDefault(12));
    form->setFormAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(countRow);
    for (const auto& row : {std::make_pair(tr("account number"), m_account), std::make_pair(tr("nickname"), m_nickname)}) {
        auto* label = new QLabel(row.first, this);
        label->setFont(UiUtils::getDefaultFont(12, 50));
        form->addRow(label, row.second);
    }

    auto* right = new QVBoxLayout;
    right->setSpacing(DpiTool::scaleDefault(4));
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_nicknameHeading);
    right->addLayout(form);
    right->addStretch();

    // Closer than the design's 30 and 25 on the right: the English count line, up to the
    // largest count, takes the room.
    auto* content = new QHBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(15));
    content->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(14), DpiTool::scaleDefault(15),
                                DpiTool::scaleDefault(25));
    content->addLayout(left);
    content->addLayout(right);
    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons);

    m_head->updateLogo(m_avatarPath, m_user.app);
    showCount(m_count);
    connect(modify, &PushButton::clicked, this, &PersonalDataDialog::slotModifyHead);
    connect(m_head, &UserHeadWidget::sigHeadClicked, this, &PersonalDataDialog::slotModifyHead);

    const auto users = fromCore<&VORQCore::userService>();
    // Without a service or a full identity there is no observer, which the destructor tests for,
    // and the fields stay unfilled.
    if (!users || app.isEmpty() || pin.isEmpty())
        return;
    m_observer = new QUserObserver;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<PersonalDataDialog> self(this);
    // A report may still arrive while the dialog is being torn down, so the callback holds no bare
    // pointer to it: the flag expires in the destructor, and the QPointer clears when the object
    // goes.
    m_observer->userInfoChanged = [life, self](const QUserInfo& user) {
        if (!life.expired() && self)
            self->updateUser(user);
    };
    // The cached user fills the fields at once: an observer that never reports must not
    // leave an empty nickname to be sent.
    const std::shared_ptr<QUserInfo> cached = users->addUserObserver(app, pin, m_observer, true, true);
    if (cached)
        updateUser(*cached);
}

PersonalDataDialog::~PersonalDataDialog()
{
    if (m_observer) {
        // Fetched again and tested, since the core may already be gone when the dialog closes. The
        // observer is removed with the same app and pin it was added with, which is why m_app and
        // m_pin are kept apart from m_user, which reports replace.
        if (const auto users = fromCore<&VORQCore::userService>())
            users->removeUserObserver(m_app, m_pin, m_observer);
    }
    m_life.reset();
}

void PersonalDataDialog::showCount(quint16 count)
{
    // Zero has its own sentence; for other counts Qt puts the number in place of %n and picks the
    // plural form of the language.
    m_countLabel->setText(count == 0 ? tr("No customer has encouraged you yet")
                                     : tr("total received %n counts from customer", nullptr, count));
}

// Reports can come at any time, also while the agent edits. As in Qt's line edit, typing sets the
// modified flag and setText clears it, so the nickname field follows the reports only until the
// first keystroke. After a save the field is left alone for the same reason.
void PersonalDataDialog::updateUser(const QUserInfo& user)
{
    // A QLabel may take text that looks like markup for rich text, hence the plain text setter for
    // a name typed by a person.
    UiUtils::setPlainText(m_nicknameHeading, user.nickname);
    m_account->setText(user.talloAccount);
    // A later report never overwrites what the agent is typing.
    if (!m_nickname->isModified())
        m_nickname->setText(user.nickname);
    showCount(quint16(user.encourage));
    m_head->updateLogo(user.avatar, user.app);
    // The whole record is kept: confirmAction sends it back with only the nickname changed, and
    // the avatar dialog starts from a copy of it.
    m_user = user;
}

void PersonalDataDialog::toast(int level, const QString& text)
{
    Toast::show(level, text, this, true, 2000);
}

void PersonalDataDialog::confirmAction()
{
    const QString nickname = m_nickname->text();
    // Refused characters are looked for first, so a name such as "<" gets the message about
    // characters. Each failed check returns and leaves the dialog open with the text in place.
    for (const QChar c : kForbidden) {
        if (nickname.contains(c)) {
            toast(Toast::Error, tr("Cannot contain<>=\\/, \"characters"));
            return;
        }
    }
    // Trimmed only for this test: a name of three spaces is refused, while spaces around a real
    // name are sent as typed.
    if (nickname.trimmed().isEmpty()) {
        toast(Toast::Error, tr("The nickname cannot be empty!"));
        return;
    }
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
    if (nickname.size() > kMaxNicknameLength) {
        toast(Toast::Error, tr("The nickname cannot exceed %1 characters!").arg(kMaxNicknameLength));
        return;
    }
    const auto users = fromCore<&VORQCore::userService>();
    if (!users || m_user.pin.isEmpty()) {
        toast(Toast::Error, tr("Set failed!"));
        return;
    }
    m_user.nickname = nickname;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<PersonalDataDialog> self(this);
    // A report may replace m_user while the request runs: the sent name is the one shown.
    const QUserInfo sent = m_user;
    // The first argument is 1 here, where the nickname is new, and 2 in sendAvatar, where the
    // avatar is. The copy captured in the callback outlives this method.
    users->modifyUserInfo(1, sent, [life, self, sent](int code, const QString& message) {
        if (life.expired() || !self)
            return;
        if (code != 1) {
            successOrFailureToast(false, message, self, true);
            return;
        }
        self->updateUser(sent);
        // The dialog goes on close: the toast stays with the window that opened it.
        QPointer<QWidget> opener = self->m_opener;
        // From here on self may be null, so the opener was copied out first; if that window is
        // gone as well, the toast takes its branch without a parent.
        self->close();
        successOrFailureToast(true, message, opener, true);
    });
}

void PersonalDataDialog::slotModifyHead()
{
    // The dialog gets a copy of the record and lives on this stack frame until exec returns. No
    // result is read back: a changed avatar reaches the head picture through updateUser, when the
    // observer reports it.
    ModifyHeadDialog dialog(m_user, this);
    NestedLoop loop(this);
    dialog.exec();
}

// --- The import page ------------------------------------------------------------------------------

LoadPhotoWidget::LoadPhotoWidget(QWidget* parent)
    : ClickableCard(parent)
    , m_add(new Label(this))
    , m_text(new Label(this))
{
    // As designed, the press asks for the photo; Space and Return too.
    setActsOnPress(Qt::AllButtons);
    m_add->setObjectName(QStringLiteral("Add"));
    m_add->setProperty("state", QStringLiteral("normal"));
    m_text->setObjectName(QStringLiteral("ImportPhotoText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setText(tr("Support JPG, PNG, GIF, BMP and other formats, and the size is no more than 4MB"));
    setAccessibleName(m_text->text());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(m_add, 0, Qt::AlignCenter);
    column->addWidget(m_text);
    column->addStretch();
    adjustForDpi();
}

void LoadPhotoWidget::adjustForDpi()
{
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->setSpacing(DpiTool::scaleDefault(12));
    m_add->setFixedSize(DpiTool::scaleDefault(QSize(38, 31)));
    m_text->setFixedHeight(DpiTool::scaleDefault(34));
    m_text->setFont(UiUtils::getDefaultFont(12, 50));
}

void LoadPhotoWidget::setAddState(const char* state)
{
    // A changed property does not restyle a widget by itself, so the style has to be applied again
    // afterwards.
    m_add->setProperty("state", QLatin1String(state));
    UiUtils::updateStyle(m_add);
}

bool LoadPhotoWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setAddState("press");
        break;
    case QEvent::MouseButtonRelease:
        setAddState("normal");
        break;
    case QEvent::Enter:
        setCursor(Qt::PointingHandCursor);
        setAddState("enter");
        break;
    case QEvent::Leave:
        setCursor(Qt::ArrowCursor);
        setAddState("normal");
        break;
    default:
        break;
    }
    // Passed on in every case, or no press would become clicked. It comes after the state change,
    // because clicked leads to slotLoadPhoto, which does not return until the file dialog closes.
    return ClickableCard::event(event);
}

// --- The avatar dialog ------------------------------------------------------------------------------

void ModifyHeadDialog::setFileChooser(FileChooser chooser)
{
    // Takes effect for open dialogs too, since slotLoadPhoto looks the chooser up at each call. An
    // empty one brings the system's dialog back.
    fileChooser() = std::move(chooser);
}

// The record is copied, so reports that come in while the dialog is open do not alter it, and
// confirmAction compares with the avatar as it was at opening. A choice shows in m_preview, and
// nothing is sent before Confirm.
ModifyHeadDialog::ModifyHeadDialog(const QUserInfo& user, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_life(std::make_shared<WeakFlag>())
    , m_user(user)
    , m_owner(parent)
    , m_defaultAvatar(AvatarImageCache::defaultBAvatar())
{
    setTitleName(tr("Modify avatar"), 14);
    setFixedSize(DpiTool::scaleDefault(QSize(500, 500)));

    auto* navBar = new HorizontalNavBar(this);
    navBar->setSplitWidth(1);
    navBar->setFixedHeight(DpiTool::scaleDefault(32));
    const QString names[] = {tr("Default Avatar"), tr("Upload Avatar")};
    PushButton* openingTab = nullptr;
    for (int id = 1; id <= 2; ++id) {
        auto* button = new PushButton(names[id - 1]);
        // A tab focused never becomes the dialog's default button, which Return elsewhere presses.
        button->setAutoDefault(false);
        if (!openingTab)
            openingTab = button;
        button->setFixedSize(DpiTool::scaleDefault(QSize(88, 16)));
        button->setFont(UiUtils::getDefaultFont(12, 50));
        navBar->addButton(button, id);
    }
    navBar->addHorStretch();
    // Checked before the signals are connected, so no page switch runs while the pages are still
    // to be built; the opening page is set further down.
    navBar->setChecked(1);

    m_preview = new UserHeadWidget(this);
    m_preview->setObjectName(QStringLiteral("AvatarPreview"));
    m_preview->setHeadSize(QSize(72, 72));
    m_preview->showStatus(false);
    auto* previewText = new QLabel(tr("avatar preview"), this);
    previewText->setFixedHeight(DpiTool::scaleDefault(17));
    previewText->setAlignment(Qt::AlignCenter);
    previewText->setFont(UiUtils::getDefaultFont(12, 50));
    auto* previewColumn = new QVBoxLayout;
    previewColumn->setSpacing(DpiTool::scaleDefault(10));
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->addWidget(m_preview, 0, Qt::AlignHCenter);
    previewColumn->addWidget(previewText);
    previewColumn->addStretch();
    m_preview->updateLogo(m_user.avatar, m_user.app);

    m_headsPage = new BaseWidget;
    auto* grid = new QGridLayout(m_headsPage);
    grid->setHorizontalSpacing(DpiTool::scaleDefault(12));
    grid->setVerticalSpacing(DpiTool::scaleDefault(12));
    grid->setContentsMargins(0, 0, 0, DpiTool::scaleDefault(210));
    for (int i = 1; i <= kHeadCount; ++i) {
        auto* head = new UserHeadWidget(m_headsPage);
        head->setObjectName(QStringLiteral("Head%1").arg(i));
        head->setHeadSize(QSize(48, 48));
        head->showStatus(false);
        head->setCursor(Qt::PointingHandCursor);
        head->setClickName(tr("Default avatar %1").arg(i));
        // The first head is the default avatar, whose path confirmAction recognises; head 2 and
        // those after it come from numbered resources, such as :/png/systemHead/2.jpg.
        head->updateLogo(i == 1 ? m_defaultAvatar : QStringLiteral(":/png/systemHead/%1.jpg").arg(i), m_user.app);
        connect(head, &UserHeadWidget::sigHeadClicked, this, &ModifyHeadDialog::slotPreviewHead);
        // Six to a row: head 7 has (7 - 1) / 6 = 1 and (7 - 1) % 6 = 0, the start of the second
        // row.
        grid->addWidget(head, (i - 1) / 6, (i - 1) % 6);
    }

    m_cropPage = new BaseWidget;
    m_cropPage->setFixedWidth(DpiTool::scaleDefault(300));
    auto* cropColumn = new QVBoxLayout(m_cropPage);
    cropColumn->setSpacing(DpiTool::scaleDefault(8));
    cropColumn->setContentsMargins(0, 0, 0, 0);
    m_cropper = new ImgCroppingWidget(m_cropPage);
    m_cropper->setFixedSize(DpiTool::scaleDefault(QSize(300, 300)));
    m_reload = new PushButton(tr("reload photo"), m_cropPage);
    m_reload->setObjectName(QStringLiteral("ReloadPhotoBtn"));
    m_reload->setFont(UiUtils::getDefaultFont(12, 50));
    // The design width, or the text's when the translation is longer.
    m_reload->setFixedSize(qMax(DpiTool::scaleDefault(48), m_reload->fontMetrics().horizontalAdvance(m_reload->text()) + 2),
                           DpiTool::scaleDefault(17));
    cropColumn->addWidget(m_cropper);
    cropColumn->addWidget(m_reload, 0, Qt::AlignRight);
    cropColumn->addStretch();

    m_loadPage = new LoadPhotoWidget;
    m_loadPage->setFixedSize(DpiTool::scaleDefault(QSize(300, 300)));

    m_pages = new QStackedWidget(this);
    m_pages->layout()->setSpacing(0);
    m_pages->layout()->setContentsMargins(0, 0, 0, 0);
    // The stack becomes the owner of the three pages, which were made without a parent. The tabs
    // lead to the heads and the import page alone; the cropping page appears once a photo has been
    // read.
    m_pages->addWidget(m_headsPage);
    m_pages->addWidget(m_cropPage);
    m_pages->addWidget(m_loadPage);
    m_pages->setCurrentWidget(m_headsPage);

    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(25));
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(previewColumn);
    row->addWidget(m_pages);
    row->addStretch();
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(23));
    content->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(10), DpiTool::scaleDefault(15),
                                DpiTool::scaleDefault(3));
    content->addWidget(navBar);
    content->addLayout(row);
    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons);
    // Return from the crop frame is the dialog's Confirm: left to Qt, the first button of
    // the focus chain, the "Default avatars" tab, took it and left the crop.
    if (auto* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn")))
        confirm->setDefault(true);
    // It opens on its checked tab all the same: with no control focused, Qt's dialog would
    // start on the default button.
    openingTab->setFocus(Qt::OtherFocusReason);

    connect(navBar, &HorizontalNavBar::sigButtonClicked, this, &ModifyHeadDialog::slotNavBarSwitch);
    connect(m_loadPage, &LoadPhotoWidget::clicked, this, &ModifyHeadDialog::slotLoadPhoto);
    connect(m_reload, &PushButton::clicked, this, &ModifyHeadDialog::slotLoadPhoto);
    connect(m_cropper, &ImgCroppingWidget::sigCutImg, this, &ModifyHeadDialog::slotCutImg);
    // Queued, so the check of the photo starts after slotLoadPhoto has returned and its nested
    // loop has ended, not inside them.
    connect(this, &ModifyHeadDialog::sigUpdatePhoto, this, &ModifyHeadDialog::slotUpdatePhoto, Qt::QueuedConnection);
}

ModifyHeadDialog::~ModifyHeadDialog()
{
    m_life.reset();
}

// Tab 2 leads to the import page even when a crop exists. The preview keeps the last choice across
// a switch, so Confirm does not depend on the page in view.
void ModifyHeadDialog::slotNavBarSwitch(int btnID)
{
    if (btnID == 1)
        m_pages->setCurrentWidget(m_headsPage);
    else if (btnID == 2)
        m_pages->setCurrentWidget(m_loadPage);
}

void ModifyHeadDialog::slotPreviewHead(QString headPath)
{
    m_preview->updateLogo(headPath, m_user.app);
}

void ModifyHeadDialog::slotLoadPhoto()
{
    const FileChooser& chooser = fileChooser();
    const QString caption = tr("please select file");
    const QString filter = tr("Image (*.bmp *.jpg *.jpeg *.gif *.png);");
    NestedLoop loop(this);
    const QString path = chooser ? chooser(this, caption, QDir::homePath(), filter)
                                 : systemChooser(this, caption, QDir::homePath(), filter);
    // The file dialog runs events, and this dialog may be destroyed meanwhile: openerGone has to
    // be asked before the object is used again.
    if (!loop.openerGone() && !path.isEmpty())
        emit sigUpdatePhoto(path);
}

void ModifyHeadDialog::showTip(const QString& text)
{
    CommonTipDialog tip(ConfirmButton);
    tip.setTipInfo(text, Qt::PlainText);
    NestedLoop loop(this);
    tip.exec();
}

void ModifyHeadDialog::slotUpdatePhoto(QString path)
{
    if (path.isEmpty())
        return;
    // The header alone: nothing is decoded before the picture has passed.
    const ImageAttribute attribute = ::ImageUtils::imageAttribute(path.toStdString());
    QString message;
    // A file of exactly kMaxFileBytes passes. The pixel count is taken in 64 bits, because 50000 x
    // 50000 = 2,500,000,000 is beyond a 32-bit int.
    if (QFileInfo(path).size() > kMaxFileBytes)
        message = tr("Picture size cannot exceed 4MB!");
    else if (qint64(attribute.width) * qint64(attribute.height) > ::ImageUtils::kMaxPixels)
        message = tr("The picture has too many pixels!");
    // Not an else: this message replaces the other two, so a 5 MB file with imageType 0 is
    // reported as unsupported, not as too big.
    if (attribute.imageType == 0)
        message = tr("The selected file format is not supported!");
    if (!message.isEmpty()) {
        refusePhoto(message);
        return;
    }
    // The cropping page shows once the shared reader has read the picture.
    QPointer<ModifyHeadDialog> self(this);
    // The answer may come after the dialog has gone, hence the check. On failure the page in view
    // stays; on success the crop comes in through sigCutImg.
    m_cropper->updateImage(path, m_cropper->width(), [self](bool read) {
        if (!self)
            return;
        if (read)
            self->m_pages->setCurrentWidget(self->m_cropPage);
        else
            self->refusePhoto(tr("The picture cannot be read!"));
    });
}

void ModifyHeadDialog::refusePhoto(const QString& message)
{
    LOG_WARN("avatar picture refused: " << LogMask::text(message.toStdString()));
    showTip(message);
}

QString ModifyHeadDialog::grabAvatarPath(const QString& pin)
{
    const auto core = VORQCore::shareInstance();
    if (!core)
        return QString();
    // The pin becomes one file name: a "/" or ".." in it never leads out of the data root.
    const std::string name = QUrl::toPercentEncoding(pin).toStdString();
    // Encoding turns "a/b" into "a%2Fb" but leaves dots as they are, so a name of dots alone is
    // left to pathInside; an empty result counts as a refusal.
    const std::string pinFolder = FileUtils::pathInside(core->getCoreConfig().dataRoot, name);
    if (pinFolder.empty()) {
        LOG_ERROR("getAvatarPath refused a pin that is no file name");
        return QString();
    }
    const std::string folder = FileUtils::appendComponent(pinFolder, "temps");
    if (!FileUtils::makeDirectory(folder))
        LOG_ERROR("getAvatarPath makeDirectory error! " << folder);
    return QString::fromStdString(folder + "/" + TextUtils::UUID_String() + ".jpg");
}

void ModifyHeadDialog::slotCutImg(QPixmap pixmap)
{
    // The order matters: the new crop is written and the preview moved to it before the old file
    // is removed, so the preview is not left on a deleted file. When no path can be had, the old
    // crop and preview stay as they were.
    const QString previous = m_cropPath;
    const QString path = grabAvatarPath(m_user.pin);
    if (path.isEmpty())
        return;
    m_cropPath = path;
    if (!pixmap.save(m_cropPath, "JPG"))
        LOG_ERROR("the avatar crop was not saved");
    m_preview->forceUpdateLogo(m_cropPath, m_user.app);
    if (!previous.isEmpty() && previous != m_cropPath)
        FileUtils::removeFile(previous.toStdString());
}

void ModifyHeadDialog::confirmAction()
{
    const QString chosen = m_preview->getLogoUrl();
    // No file shown (the current one missing, nothing chosen) or the current one: nothing
    // to change.
    if (chosen.isEmpty() || chosen == m_user.avatar)
        return;
    // The default picture is sent as an empty avatar, not as a file. It is tested before the
    // built-in heads, which are written out and sent as a copy.
    if (chosen == m_defaultAvatar) {
        sendAvatar(QString());
        return;
    }
    if (!m_cropPath.isEmpty() && chosen == m_cropPath) {
        sendAvatar(m_cropPath);
        return;
    }
    // What is left is a built-in head, a resource of the program's: it is written out as the
    // JPEG sent. Nothing else is decoded here.
    const bool builtIn = chosen.startsWith(QLatin1String(":/"));
    const QImage head = builtIn ? QImage(chosen) : QImage();
    const QString copy = FileUtils::appTempPath() + "/" + QString::fromStdString(TextUtils::UUID_String()) + ".jpg";
    // A path that is neither a crop nor a resource leaves the image null and ends here, as does a
    // failed write.
    if (head.isNull() || !head.save(copy, "jpg")) {
        Toast::show(Toast::Error, tr("Set failed!"), this, false, 2000);
        return;
    }
    sendAvatar(copy);
}

void ModifyHeadDialog::sendAvatar(const QString& avatar)
{
    const auto users = fromCore<&VORQCore::userService>();
    if (!users) {
        Toast::show(Toast::Error, tr("Set failed!"), this, false, 2000);
        return;
    }
    // Changed in a copy: had m_user taken the new avatar, a second Confirm after a refusal would
    // find the choice equal to the current avatar and do nothing.
    QUserInfo user = m_user;
    user.avatar = avatar;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<ModifyHeadDialog> self(this);
    users->modifyUserInfo(2, user, [life, self](int code, const QString& message) {
        if (life.expired() || !self)
            return;
        if (code == 1)
            self->close();
        // The toast belongs to the window behind, which stays after a success. Reading self after
        // close works because slotModifyHead keeps the dialog on its stack until exec returns,
        // which cannot happen before this callback ends.
        successOrFailureToast(code == 1, message, self->m_owner, false);
    });
}

} // namespace vorq
