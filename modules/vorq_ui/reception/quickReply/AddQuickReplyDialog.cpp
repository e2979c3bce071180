#include "AddQuickReplyDialog.h"

#include "QuickReplyImporter.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/face/EmojiBaseWidget.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/UiUtils.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

const unsigned long long kMaxImageBytes = 4ull * 1024 * 1024;
const int kMaxContent = 700;
const int kMaxCode = 70;
const int kMaxGroupName = 20;

AddQuickReplyDialog::FileChooser& fileChooser()
{
    static AddQuickReplyDialog::FileChooser chooser;
    return chooser;
}

AddQuickReplyDialog::MessageSink& messageSink()
{
    static AddQuickReplyDialog::MessageSink sink;
    return sink;
}

// A copy of the picked picture in the user's phrase-picture folder, the only place the waiter
// module uploads from; empty when it cannot be made.
QString stagedPicture(const WaiterService& service, const QString& picked)
{
    const QString folder = service.quickReplyImageFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const std::string extension = FileUtils::safeExtension(FileUtils::fileExtension(picked.toStdString()));
    const QString staged = folder + QLatin1Char('/') + QString::fromStdString(FileUtils::makeFileName(extension));
    return QFile::copy(picked, staged) ? staged : QString();
}

// Design lengths of the content and its group row.
const int kContentLeft = 25;
const int kContentRight = 20;
const int kRowSpacing = 5;
const int kGroupGap = 20;

QLabel* editorLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    return label;
}

} // namespace

AddPhotoWidget::AddPhotoWidget(QWidget* parent)
    : ClickableCard(parent)
{
    setActsOnPress(Qt::AllButtons);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(10));
    // The words keep a margin from the tile's sides, as the icon keeps from its top.
    layout->setContentsMargins(DpiTool::scaleDefault(8), DpiTool::scaleDefault(16), DpiTool::scaleDefault(8),
                               DpiTool::scaleDefault(8));
    m_icon = new QLabel(this);
    m_icon->setObjectName("Add");
    m_icon->setFixedSize(DpiTool::scaleDefault(QSize(24, 24)));
    auto* text = new QLabel(tr("import photo"), this);
    setAccessibleName(text->text());
    text->setAlignment(Qt::AlignCenter);
    text->setFixedHeight(DpiTool::scaleDefault(22));
    text->setFont(UiUtils::getDefaultFont(12, 50));
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addStretch();
}

bool AddPhotoWidget::event(QEvent* event)
{
    const char* state = nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        state = "press";
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        state = "normal";
        if (event->type() == QEvent::Leave)
            unsetCursor();
        break;
    case QEvent::Enter:
        setCursor(Qt::PointingHandCursor);
        state = "enter";
        break;
    default:
        break;
    }
    if (state) {
        m_icon->setProperty("state", state);
        UiUtils::updateStyle(m_icon);
    }
    return ClickableCard::event(event);
}

DeletePhotoWidget::DeletePhotoWidget(QWidget* parent)
    : ClickableCard(parent)
{
    m_delete = new PushButton(this);
    m_delete->setObjectName("deletePhoto");
    m_delete->setToolTip(tr("delete photo"));
    setAccessibleName(m_delete->toolTip());
    m_delete->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    m_delete->move(DpiTool::scaleDefault(66), DpiTool::scaleDefault(4));
    // The keyboard's way to it is the picture's.
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setFocusProxy(this);
    m_delete->hide();
    connect(m_delete, &QPushButton::clicked, this, &DeletePhotoWidget::click);
}

void DeletePhotoWidget::setImagePath(const QString& path)
{
    m_path = path;
    m_pixmap = QPixmap();
    update();
    if (path.isEmpty())
        return;
    // The agent's file, up to 4 MiB: read off the main thread at the tile's size, once.
    const auto take = [this, path](const ScaledPicture& picture) {
        if (path != m_path || picture.pixmap.isNull())
            return;
        m_pixmap = picture.pixmap;
        update();
    };
    take(AvatarImageCache::shareCache()->scaledPicture(path, size(), devicePixelRatioF(), this, take));
}

void DeletePhotoWidget::paintEvent(QPaintEvent* event)
{
    ClickableCard::paintEvent(event);
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect().adjusted(2, 2, -2, -2), m_pixmap);
}

void DeletePhotoWidget::enterEvent(QEvent* event)
{
    m_delete->show();
    ClickableCard::enterEvent(event);
}

void DeletePhotoWidget::leaveEvent(QEvent* event)
{
    if (!hasFocus())
        m_delete->hide();
    ClickableCard::leaveEvent(event);
}

void DeletePhotoWidget::focusInEvent(QFocusEvent* event)
{
    m_delete->show();
    ClickableCard::focusInEvent(event);
}

void DeletePhotoWidget::focusOutEvent(QFocusEvent* event)
{
    if (!underMouse())
        m_delete->hide();
    ClickableCard::focusOutEvent(event);
}

AddQuickReplyDialog::AddQuickReplyDialog(const QString& title, bool adding, int qrType, QWidget* parent)
    : DialogBase(false, parent, true)
    , m_adding(adding)
    , m_alive(std::make_shared<WeakFlag>())
{
    m_phrase.qrType = qrType;
    setTitleName(title, 14);
    initUi();
    initForDpi();
    initConnectSignals();
}

AddQuickReplyDialog::~AddQuickReplyDialog()
{
    m_alive.reset();
    dropStagedPicture();
}

void AddQuickReplyDialog::dropStagedPicture()
{
    // A saved phrase's picture is kept by the module under its link by then.
    if (!m_stagedPicture.isEmpty())
        QFile::remove(m_stagedPicture);
    m_stagedPicture.clear();
}

void AddQuickReplyDialog::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void AddQuickReplyDialog::setMessageSink(MessageSink sink)
{
    messageSink() = std::move(sink);
}

void AddQuickReplyDialog::initUi()
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(0);
    layout->setContentsMargins(DpiTool::scaleDefault(QMargins(kContentLeft, 16, kContentRight, 14)));

    auto* first = new QHBoxLayout;
    first->setSpacing(0);
    first->setContentsMargins(DpiTool::scaleDefault(QMargins(0, 0, 0, 8)));
    first->addWidget(editorLabel(tr("Please enter short phrases (up to 700 words)"), content));
    first->addStretch();
    m_emoji = new PushButton(content);
    m_emoji->setObjectName("AddFace");
    m_emoji->setToolTip(tr("add emoji"));
    first->addWidget(m_emoji);
    layout->addLayout(first);

    m_content = new CountTextEdit(kMaxContent, content);
    m_content->nameEditor(staticMetaObject.className(), QT_TR_NOOP("Quick reply text"));
    layout->addWidget(m_content);

    auto* third = new QHBoxLayout;
    third->setContentsMargins(DpiTool::scaleDefault(QMargins(0, 20, 0, 12)));
    third->addWidget(editorLabel(tr("Can import one image (less than 4MB)"), content));
    layout->addLayout(third);

    auto* photos = new QHBoxLayout;
    photos->setSpacing(0);
    photos->setContentsMargins(0, 0, 0, 0);
    m_addPhoto = new AddPhotoWidget(content);
    m_photo = new DeletePhotoWidget(content);
    m_photo->hide();
    photos->addWidget(m_addPhoto);
    photos->addWidget(m_photo);
    photos->addStretch();
    layout->addLayout(photos);

    auto* groupRow = new QHBoxLayout;
    groupRow->setSpacing(DpiTool::scaleDefault(kRowSpacing));
    groupRow->setContentsMargins(DpiTool::scaleDefault(QMargins(0, 20, 0, 20)));
    QLabel* groupLabel = editorLabel(tr("select group"), content);
    // At least 60; a translation or font that needs more is not cut.
    groupLabel->setFixedWidth(qMax(DpiTool::scaleDefault(60), groupLabel->sizeHint().width()));
    m_groups = new ComboBoxWidget(content);
    m_groupField = new InputAddLineEdit(content);
    m_groupField->setTip(tr("Please enter a group name!"));
    m_groupField->setTextMaxLength(kMaxGroupName);
    m_groupField->setBtnText(tr("add"));
    groupRow->addWidget(groupLabel);
    // The list takes the row's room left by the label, the gap and the field, up to its own
    // width: the row ends at the content's edge whatever the label's length.
    groupRow->addWidget(m_groups, 1);
    groupRow->addSpacing(DpiTool::scaleDefault(kGroupGap));
    groupRow->addWidget(m_groupField);
    groupRow->addStretch();
    layout->addLayout(groupRow);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(DpiTool::scaleDefault(kRowSpacing));
    codeRow->setContentsMargins(DpiTool::scaleDefault(QMargins(0, 0, 0, 20)));
    QLabel* codeLabel = editorLabel(tr("quick code"), content);
    codeLabel->setFixedWidth(qMax(DpiTool::scaleDefault(60), groupLabel->width()));
    codeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_code = new CountTextEdit(kMaxCode, content);
    m_code->nameEditor(staticMetaObject.className(), QT_TR_NOOP("quick code"));
    m_code->setPlaceholderText(tr("Letters,numbers,Chinese"));
    codeRow->addWidget(codeLabel);
    codeRow->addWidget(m_code);
    layout->addLayout(codeRow);

    QLabel* hint = editorLabel(tr("Enter \" / \" + \"fast code\" or keyword in the input box to search.  Enter numbers,"
                                  "↑ and ↓ to select, and Enter to confirm."),
                               content);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(hint);
    layout->addStretch();

    if (!m_adding) {
        m_groupField->hide();
        m_groups->setSelectable(false);
    }
    addContentWidget(content);
    addBottomBar(ConfirmCancelButtons);
    setFocusPolicy(Qt::ClickFocus);
    queryCurGroupInfos();
}

void AddQuickReplyDialog::initForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(540, 660)));
    m_emoji->setFixedSize(DpiTool::scaleDefault(QSize(20, 20)));
    m_content->setFixedHeight(DpiTool::scaleDefault(124));
    // At least 80 wide; words that need more with their margins widen it.
    m_addPhoto->setFixedSize(std::max(DpiTool::scaleDefault(80), m_addPhoto->sizeHint().width()),
                             DpiTool::scaleDefault(80));
    m_photo->setFixedSize(DpiTool::scaleDefault(QSize(80, 80)));
    // The new group's field has room for its hint in either language; the list gives way.
    m_groupField->setFixedSize(DpiTool::scaleDefault(QSize(231, 32)));
    // A wider label takes its room from the list (the row gives it way), never from the edge.
    m_groups->setMinimumWidth(DpiTool::scaleDefault(80));
    m_groups->setMaximumWidth(DpiTool::scaleDefault(180));
    m_groups->setFixedHeight(DpiTool::scaleDefault(32));
    m_code->setFixedHeight(DpiTool::scaleDefault(84));
}

void AddQuickReplyDialog::initConnectSignals()
{
    connect(m_emoji, &QPushButton::clicked, this, &AddQuickReplyDialog::slotAddEmoji);
    connect(m_addPhoto, &AddPhotoWidget::clicked, this, &AddQuickReplyDialog::slotAddPhoto);
    connect(m_photo, &DeletePhotoWidget::clicked, this, &AddQuickReplyDialog::slotDeletePhoto);
    connect(m_groupField, &InputAddLineEdit::sigAddText, this, &AddQuickReplyDialog::slotAddGroup);
}

void AddQuickReplyDialog::queryCurGroupInfos()
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->queryQRTeams(m_phrase.qrType, [this, alive](const QVector<QTeamInfo>& groups) {
        if (!alive.expired())
            initQuickReplyGroups(groups);
    });
}

void AddQuickReplyDialog::initQuickReplyGroups(const QVector<QTeamInfo>& groups)
{
    m_groupNames.clear();
    m_groups->clearItems();
    QString current;
    bool found = false;
    for (const QTeamInfo& group : groups) {
        m_groups->addItem(group.teamName);
        m_groupNames.insert(group.numericID, group.teamName);
        if (!found && (current.isEmpty() || group.numericID == m_phrase.groupID)) {
            current = group.teamName;
            found = group.numericID == m_phrase.groupID;
        }
    }
    m_groups->setCurText(current);
}

void AddQuickReplyDialog::setCurQuickReplyPhrase(const QQuickReplyPhrase& phrase)
{
    m_phrase = phrase;
    m_content->insertText(phrase.content);
    m_code->insertPlainText(phrase.quickCode);
    if (!phrase.localName.isEmpty())
        loadPhoto(phrase.localName);
    if (!phrase.url.isEmpty() && !FileUtils::fileExists(phrase.localName)) {
        if (const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>())
            service->downloadPhraseImage(phrase.qrType, phrase.groupID, phrase.phraseID);
    }
}

void AddQuickReplyDialog::loadPhoto(const QString& path)
{
    if (ImageUtils::imageAttribute(path.toStdString()).imageType == 0) {
        showMessage(tr("The selected file format is not supported!"));
        return;
    }
    m_addPhoto->hide();
    m_photo->show();
    m_photo->setImagePath(path);
}

void AddQuickReplyDialog::slotAddPhoto()
{
    // Asked before the file dialog takes the keyboard: as it closes the window manager gives
    // the activation back a while later, when the tile no longer has the focus.
    const bool keyboardHere = m_addPhoto->hasFocus();
    NestedLoop loop(this);
    const QString path = fileChooser()
                             ? fileChooser()(this)
                             : QFileDialog::getOpenFileName(this, tr("please select file"), QStringLiteral("/"),
                                                            QStringLiteral("Image (*.bmp *.jpg *.jpeg *.gif *.png);;"));
    if (loop.openerGone() || path.isEmpty())
        return;
    const ImageAttribute attribute = ImageUtils::imageAttribute(path.toStdString());
    if (attribute.imageType == 0) {
        showMessage(tr("The selected file format is not supported!"));
        return;
    }
    if (attribute.fileSize > kMaxImageBytes) {
        showMessage(tr("The selected file exceeds 4M"));
        return;
    }
    // The keyboard stays on the tile, now the picture's.
    m_photo->show();
    if (keyboardHere)
        m_photo->setFocus(Qt::OtherFocusReason);
    m_addPhoto->hide();
    m_photo->setImagePath(path);
    m_phrase.localName = path;
    m_phrase.url.clear();
}

void AddQuickReplyDialog::slotDeletePhoto()
{
    const bool keyboardHere = m_photo->hasFocus();
    m_addPhoto->show();
    if (keyboardHere)
        m_addPhoto->setFocus(Qt::OtherFocusReason);
    m_photo->hide();
    m_photo->setImagePath(QString());
    m_phrase.localName.clear();
    m_phrase.url.clear();
}

void AddQuickReplyDialog::slotAddEmoji()
{
    EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(this, true);
    if (!picker)
        return;
    picker->move(m_emoji->mapToGlobal(QPoint(22, 0)));
    connect(picker, &EmojiMainWidget::sigClickedEmojName, this, &AddQuickReplyDialog::slotClickedEmojName,
            Qt::UniqueConnection);
}

void AddQuickReplyDialog::slotClickedEmojName(const QString& strEmojName, const QString& strCode)
{
    if (strEmojName.isEmpty() || strCode.isEmpty())
        return;
    m_content->insertEmoji(strEmojName, strCode);
    m_content->update();
}

void AddQuickReplyDialog::slotAddGroup(const QString& strGroupName)
{
    if (strGroupName.isEmpty()) {
        m_groupField->showErrorLabel(tr("The group name cannot be empty!"));
        return;
    }
    if (strGroupName.size() > kMaxGroupName) {
        m_groupField->showErrorLabel(tr("The length is limited to 20 characters!"));
        return;
    }
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    QTeamInfo group;
    group.teamType = m_phrase.qrType;
    group.teamName = strGroupName;
    // Held while the server answers: a second click would add the group twice.
    m_groupField->setEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->editQRGroup(group, true, [this, alive, strGroupName](int code, QString message, const QTeamInfo& added) {
        if (alive.expired())
            return;
        m_groupField->setEnabled(true);
        if (code != 1) {
            m_groupField->showErrorLabel(UiUtils::refusalText(QuickReplyImporter::errorText(code), message));
            return;
        }
        m_groupNames.insert(added.numericID, strGroupName);
        m_groups->setCurText(strGroupName);
        m_groups->addItem(strGroupName);
        m_groupField->setInputText(QString());
        m_groupField->hideErrorLabel();
    });
}

bool AddQuickReplyDialog::checkContentValidity(const QString& content)
{
    if (content.size() > kMaxContent) {
        showMessage(tr("The input text exceeds 700 words!"));
        return false;
    }
    if (content.isEmpty()) {
        showMessage(tr("Please input quick reply!"));
        return false;
    }
    return true;
}

void AddQuickReplyDialog::confirmAction()
{
    QQuickReplyPhrase phrase = m_phrase;
    phrase.content = m_content->getContent();
    if (!checkContentValidity(phrase.content))
        return;
    const QString code = m_code->getContent().trimmed();
    if (code.size() > kMaxCode) {
        showMessage(tr("Fast encoding is limited to %1 characters").arg(kMaxCode));
        return;
    }
    phrase.quickCode = code;
    const QString groupName = m_groups->getCurText();
    for (auto it = m_groupNames.constBegin(); it != m_groupNames.constEnd(); ++it) {
        if (it.value() == groupName) {
            phrase.groupID = it.key();
            break;
        }
    }
    if (phrase.groupID == 0) {
        showMessage(tr("Please add a group first"));
        return;
    }
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    // A new picture goes up from a copy of it, which serves the next try too.
    if (phrase.url.isEmpty() && !phrase.localName.isEmpty() && phrase.localName != m_stagedPicture) {
        dropStagedPicture();
        m_stagedPicture = stagedPicture(*service, phrase.localName);
        if (m_stagedPicture.isEmpty()) {
            showMessage(tr("The picture could not be prepared for upload"));
            return;
        }
        m_phrase.localName = phrase.localName = m_stagedPicture;
    }
    setConfirmEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->editQRPhrase(phrase, m_adding, [this, alive](int code, QString message) {
        if (alive.expired())
            return;
        setConfirmEnabled(true);
        if (code == 1) {
            accept();
            return;
        }
        const QString general = code == 213 ? tr("The current group has exceeded the upper limit of 100 phrases, "
                                                 "please adjust and try again!")
                                            : QuickReplyImporter::errorText(code);
        showMessage(UiUtils::refusalText(general, message));
    });
}

void AddQuickReplyDialog::showMessage(const QString& message)
{
    if (messageSink()) {
        messageSink()(message);
        return;
    }
    CommonTipDialog tip(ConfirmButton, this);
    tip.setTipInfo(message, Qt::PlainText);
    NestedLoop loop(this);
    tip.exec();
}

} // namespace vorq
