/*
 * Builds the message area as one column, an engine view with native strips around it, and refills
 * the strips as the session, product, notice, language, scale or width changes. The constructor
 * makes the widgets first and then loads the page into the view, which stays registered under a
 * fixed name until the destructor clears it. A session switch wipes what belonged to the previous
 * customer; session id, product, to-do and notice then arrive by separate calls. Mouse and key
 * events on the product and notice labels meet in one event filter. The tips bar is worked out
 * afresh each time from the customer's channel, the closed flag and the current width.
 */
#include "ReceptionChatAreaWidget.h"

#include "ReceptionChatTodoWidget.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/face/QuickEmojiWidget.h"
#include "vorq_ui/setting/AppSetting.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TagsLabel.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeText.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

// Registration, page loading and the destructor's clearing all use this name, so they must keep
// sharing one constant.
const char kReceptionView[] = "reception_frame_webview";
const char kReceptionPackage[] = "receptionHtml";
const char kRulesPage[] = "https://rule.zorvan.com/rule/ruleDetail.action?ruleId=962952133420912640&btype=1";
const int kNoticeLimit = 200;
const int kToastMs = 2000;
const int kIconEdge = 36;
const int kNoticeHeight = 32;
const int kProductCardHeight = 44;
const int kProductNameWidth = 400;
// Heights before DPI scaling. showTipWidget picks one by an estimate of the line count and takes
// it as a minimum, not as the final height.
const int kTipsOneLine = 30;
const int kTipsTwoLines = 40;
const int kTipsThreeLines = 60;
// Above and below the tips' lines, as the two-line bar has them.
const int kTipsMargin = 5;

// The labels draw with this font and showTipWidget and SetProductInfo measure with it. A label
// given another font would wrap or be cut at the wrong width.
QFont areaFont()
{
    return UiUtils::getDefaultFont(12, 50);
}

} // namespace

ReceptionChatAreaWidget::ReceptionChatAreaWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    setObjectName(QStringLiteral("ReceptionChatAreaWidgetBackZaved"));
    init();
    // Must follow init, which creates the engine view; without a view the load returns at once.
    loadReceptionPage();
}

ReceptionChatAreaWidget::~ReceptionChatAreaWidget()
{
    m_alive.reset();
    // Sets the name's entry to null, so a later lookup does not get a view that belonged to this
    // area.
    VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kReceptionView), nullptr);
}

void ReceptionChatAreaWidget::init()
{
    // The order matters: the signal connections need the copy button and the DPI step needs the
    // icon and notice labels, all of which initUi creates.
    LOG_INFO("vorq::ReceptionChatAreaWidget::init" << " enter");
    initUi();
    initConnectSignals();
    initForDpi();
    LOG_INFO("vorq::ReceptionChatAreaWidget::init" << " leave");
}

// The order of the addWidget and addLayout calls is the order on screen, top to bottom. Strips
// without content start hidden and so take no height.
void ReceptionChatAreaWidget::initUi()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_groupNotice = new Label(this);
    m_groupNotice->setObjectName(QStringLiteral("groupNotice"));
    m_groupNotice->setFont(areaFont());
    // Notices are the group's text: never read as markup.
    m_groupNotice->setTextFormat(Qt::PlainText);
    // One line as wide as the area: a long notice is cut, never widens the panel.
    m_groupNotice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A label has no clicked signal; eventFilter turns mouse releases and keys on it into one.
    m_groupNotice->installEventFilter(this);
    Accessibility::textButton(m_groupNotice, true);
    m_groupNotice->setContentsMargins(DpiTool::scaleDefault(17), 0, DpiTool::scaleDefault(17),
                                      DpiTool::scaleDefault(4));
    m_groupNotice->hide();
    // Fires for the rules line alone, as the plain-text notice has no links. The page opens
    // outside the chat, so the reception page is not replaced.
    connect(m_groupNotice, &QLabel::linkActivated, this,
            [](const QString& link) { VORQBrowser::Instance()->OpenOutSideUrl(link, true); });
    m_mainLayout->addWidget(m_groupNotice);

    m_productCard = new BaseWidget(this);
    m_productCard->setObjectName(QStringLiteral("ProductInfoBgWidget"));
    m_productCard->setFixedHeight(DpiTool::scaleDefault(kProductCardHeight));
    auto* cardLayout = new QHBoxLayout(m_productCard);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    m_productIcon = new Label(m_productCard);
    m_productIcon->setObjectName(QStringLiteral("ProductIcon"));
    m_productIcon->setContentsMargins(0, 0, 0, 0);
    // The picture and the name share one action in eventFilter, but the picture is left out of the
    // Tab order so that the product is a single stop.
    m_productIcon->installEventFilter(this);
    m_productName = new Label(m_productCard);
    m_productName->setObjectName(QStringLiteral("ProductName"));
    m_productName->setTextFormat(Qt::PlainText);
    m_productName->setFont(areaFont());
    m_productName->setFixedHeight(DpiTool::scaleDefault(23));
    m_productName->installEventFilter(this);
    // The product's one stop: Space or Return opens it as a click on its picture or name does.
    m_productName->setFocusPolicy(Qt::TabFocus);
    Accessibility::textButton(m_productName, true);
    m_productPrice = new Label(m_productCard);
    m_productPrice->setObjectName(QStringLiteral("ProductPrice"));
    m_productPrice->setTextFormat(Qt::PlainText);
    m_productPrice->setFont(areaFont());
    m_productPrice->setFixedHeight(DpiTool::scaleDefault(20));
    m_productTags = new TagsLabel(m_productCard);
    // Carries the same object name as the price label, so a style sheet rule by that name covers
    // both.
    m_productTags->setObjectName(QStringLiteral("ProductPrice"));
    m_productTags->setFont(areaFont());
    m_productTags->setFixedHeight(DpiTool::scaleDefault(23));
    m_productTags->hide();
    m_copyLinkButton = new PushButton(m_productCard);
    m_copyLinkButton->setObjectName(QStringLiteral("CopyLink"));
    m_copyLinkButton->setFont(areaFont());
    m_copyLinkButton->setText(QStringLiteral("复制链接"));
    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(0);
    nameRow->addWidget(m_productName);
    nameRow->addWidget(m_productTags);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 4, 0, 6);
    column->setSpacing(0);
    column->addLayout(nameRow);
    column->addWidget(m_productPrice);
    cardLayout->addSpacing(DpiTool::scaleDefault(12));
    cardLayout->addWidget(m_productIcon);
    cardLayout->addSpacing(DpiTool::scaleDefault(12));
    cardLayout->addLayout(column);
    // Takes up the spare width, which keeps the copy button at the right edge however short the
    // name is.
    cardLayout->addStretch();
    cardLayout->addWidget(m_copyLinkButton);
    cardLayout->addSpacing(DpiTool::scaleDefault(14));
    m_mainLayout->addWidget(m_productCard);
    m_productCard->hide();

    m_todoCard = new ReceptionChatTodoWidget(this);
    m_todoCard->setSid(m_sid);
    m_todoCard->hide();
    m_mainLayout->addWidget(m_todoCard);

    m_tipsBar = initTipsWidget();
    m_mainLayout->addWidget(m_tipsBar);

    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, ChatPage);
    m_webRow = new QHBoxLayout;
    m_webRow->setContentsMargins(0, 0, 0, 0);
    m_webRow->setSpacing(0);
    // The view can be null. The row then stays empty and the native strips work without it;
    // loadReceptionPage makes the same check.
    if (m_webWidget) {
        m_webRow->addWidget(m_webWidget->GetWidget());
        VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kReceptionView), m_webWidget);
        if (ICefWebView* view = m_webWidget->GetCefWebView())
            connect(view, &ICefWebView::SigDragFile, this, &ReceptionChatAreaWidget::slotDragFileFromWebView);
    }
    // The one row with a stretch factor: the page gets the height the strips leave and gives it up
    // when a strip appears.
    m_mainLayout->addLayout(m_webRow, 1);

    m_quickEmojis = new QuickEmojiWidget(this);
    m_quickEmojis->setObjectName(QStringLiteral("QuickEmojiWidget"));
    // Quick emojis have a slot of their own because it also records the click.
    connect(m_quickEmojis, &QuickEmojiWidget::sigClickedEmoji, this,
            &ReceptionChatAreaWidget::slotClickedQuickEmoji);
    m_mainLayout->addWidget(m_quickEmojis);
}

void ReceptionChatAreaWidget::initConnectSignals()
{
    connect(m_copyLinkButton, &QPushButton::clicked, this, &ReceptionChatAreaWidget::slotUrlCopyLink);
}

BaseWidget* ReceptionChatAreaWidget::initTipsWidget()
{
    auto* bar = new BaseWidget(this);
    bar->setObjectName(QStringLiteral("OffileTipsBG"));
    bar->setFixedHeight(DpiTool::scaleDefault(kTipsOneLine));
    auto* row = new QHBoxLayout(bar);
    // These margins, the icon's width and the spacing are added up again in showTipWidget as 10 +
    // 14 + 10 + 10. Change both places together, or the line count is estimated for the wrong
    // width.
    row->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    row->setSpacing(DpiTool::scaleDefault(10));
    auto* icon = new Label(bar);
    icon->setObjectName(QStringLiteral("tipIcon"));
    icon->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_tipsText = new Label(bar);
    m_tipsText->setObjectName(QStringLiteral("TipsDesc"));
    m_tipsText->setTextFormat(Qt::PlainText);
    m_tipsText->setFont(areaFont());
    // Word wrap is what lets heightForWidth give the wrapped text's height in showTipWidget.
    m_tipsText->setWordWrap(true);
    m_tipsCloseButton = new PushButton(bar);
    m_tipsCloseButton->setObjectName(QStringLiteral("TipsCloseBtn"));
    m_tipsCloseButton->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    row->addWidget(icon);
    row->addWidget(m_tipsText, 1);
    row->addWidget(m_tipsCloseButton);
    connect(m_tipsCloseButton, &QPushButton::clicked, this, &ReceptionChatAreaWidget::slotCloseTipWidget);
    bar->hide();
    return bar;
}

// Runs at construction and again on each scale change, so it may only set sizes, never create or
// connect anything.
void ReceptionChatAreaWidget::initForDpi()
{
    m_productIcon->setFixedSize(DpiTool::scaleDefault(QSize(kIconEdge, kIconEdge)));
    m_groupNotice->setFixedHeight(DpiTool::scaleDefault(kNoticeHeight));
}

void ReceptionChatAreaWidget::adjustForDpi()
{
    initForDpi();
    // Text widths in pixels change with the scale.
    showTipWidget();
}

void ReceptionChatAreaWidget::changeEvent(QEvent* event)
{
    // The label holds text already translated, so it has to be fetched again in the new language,
    // and its width measured again.
    if (event->type() == QEvent::LanguageChange)
        showTipWidget();
    BaseWidget::changeEvent(event);
}

void ReceptionChatAreaWidget::loadReceptionPage()
{
    if (!m_webWidget || !VORQCore::shareInstance())
        return;
    // Only a package whose files the plug-in service verified loads; none, none at all.
    ReceptionChat::loadPackagedPage(m_webWidget, QLatin1String(kReceptionView), kReceptionPackage,
                                    UiUtils::getReceptionHtmlDir().toStdString(), QStringLiteral("index.html"),
                                    nullptr);
}

// Clears the previous customer's state. The session id stays empty until updateSid, and the
// product card and notice stay hidden until their own calls bring new content.
void ReceptionChatAreaWidget::switchSession(const std::string& /*sessionKey*/, const QSessionInfo& session)
{
    m_sid.clear();
    m_todoCard->setSid(m_sid);
    m_customerAppId = session.appID;
    // The flag and the channel above must be set before showTipWidget at the end, which reads
    // both. A bar closed for the last customer may show again for this one.
    m_tipsClosed = false;
    setProductInfoVisible(false);
    m_todoCard->clearTodo();
    m_groupNotice->clear();
    m_groupNotice->hide();
    showTipWidget();
}

void ReceptionChatAreaWidget::updateSid(const QString& sid)
{
    // Kept here as well as in the to-do card, because the click records of this class send it
    // along.
    m_sid = sid;
    m_todoCard->setSid(sid);
}

void ReceptionChatAreaWidget::SetProductInfo(const QString& skuId, const QString& name, const QString& url,
                                             const QString& imagePath, const QString& price,
                                             const std::vector<std::string>& tags)
{
    // Leaves before anything is stored: the card is hidden and the last accepted product's fields
    // stay as they were.
    if (name.isEmpty() || url.isEmpty() || MessageUtil::isOstraCustomer(m_customerAppId)) {
        setProductInfoVisible(false);
        return;
    }
    setProductInfoVisible(true);
    // Stored before the picture is asked for, as the callback compares against it. If product A's
    // picture arrives after product B was reported, A's path no longer matches and the picture is
    // dropped.
    m_productImagePath = imagePath;
    m_productIcon->setScaledContents(true);
    // What the cache returns is shown at once; a picture that comes through the callback later
    // replaces it.
    showProductImage(AvatarImageCache::shareCache()->scaledPicture(
        imagePath, m_productIcon->size(), m_productIcon->devicePixelRatioF(), m_productIcon,
        [this, imagePath, skuId](const ScaledPicture& picture) {
            // A later product report has its own picture.
            if (imagePath != m_productImagePath)
                return;
            // A refusal only adds the log line; the picture's pixmap is set in either case.
            if (picture.refused)
                LOG_WARN("read product image failed " << skuId.toStdString());
            showProductImage(picture);
        }));
    // Switching back to a customer shows a name cut before: it is cut once.
    m_productName->setText(
        TreeText::line(UiUtils::boundedText(name), areaFont(), DpiTool::scaleDefault(kProductNameWidth)).shown);
    // The label may show a shortened name, so the tooltip is made from the name as reported.
    m_productName->setToolTip(UiUtils::plainToolTip(name));
    m_productPrice->setText(price);
    m_productTags->setTags(tags);
    m_productTags->setVisible(!tags.empty());
    m_productUrl = url;
}

void ReceptionChatAreaWidget::showProductImage(const ScaledPicture& picture)
{
    m_productIcon->setPixmap(picture.pixmap);
    m_productIcon->update();
}

void ReceptionChatAreaWidget::setProductInfoVisible(bool visible)
{
    m_productCard->setVisible(visible);
}

int ReceptionChatAreaWidget::refreshTodo(const QTodoTask& task)
{
    return m_todoCard->refreshTodo(task);
}

// One label serves two modes, and each branch sets format, interaction flags, button role and
// style state anew, because the previous call may have left the other mode. The text format is
// also what eventFilter reads to tell the modes apart.
void ReceptionChatAreaWidget::showGroupNotice(int state, const QString& notice)
{
    if (state == 1 || state == 2) {
        // The one rich line: the workbench's own text and link, nothing of the group's.
        const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QLatin1String(kRulesPage), tr("platform rules").toHtmlEscaped());
        // Escaping comes before the link is put in: the translated sentence is made literal while
        // its %1 survives, so the anchor is the only markup.
        const QString text =
            tr("The group does not exist or you are not in the group,Click to learn about%1").toHtmlEscaped().arg(link);
        m_groupNotice->setTextFormat(Qt::RichText);
        // A text whose link is the button.
        Accessibility::textButton(m_groupNotice, false);
        m_groupNotice->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        m_groupNotice->setText(text);
        // Set before updateStyle, since Qt does not re-evaluate style sheet rules on a dynamic
        // property until the widget is restyled.
        m_groupNotice->setProperty("state", QStringLiteral("error"));
        m_groupNotice->show();
        UiUtils::updateStyle(m_groupNotice);
        return;
    }
    QString text;
    // Stays unused when the notice cannot be parsed or there is no core; the text is then empty
    // and the label is hidden below.
    Json::Value parts(Json::arrayValue);
    if (VORQCore::shareInstance() && GroupService::parseTextConent(notice, kNoticeLimit, parts))
        text = MessageUtil::joinTexts(parts);
    m_groupNotice->setTextFormat(Qt::PlainText);
    m_groupNotice->setTextInteractionFlags(Qt::NoTextInteraction);
    Accessibility::textButton(m_groupNotice, true);
    // After the flags, which set the label's own policy: the notice is a Tab stop that
    // opens by Space or Return as by a click (the rules line's link takes the keys Label gives links).
    m_groupNotice->setFocusPolicy(Qt::TabFocus);
    m_groupNotice->setText(text);
    m_groupNotice->setVisible(!text.isEmpty());
    m_groupNotice->setProperty("state", QStringLiteral("normal"));
    UiUtils::updateStyle(m_groupNotice);
}

void ReceptionChatAreaWidget::ShowRevokeMsgResult(int result, const QString& message)
{
    // Only 1 means success. Any other value shows a warning built from the message that came with
    // it.
    if (result == 1) {
        Toast::show(Toast::Success, tr("revoke msg success"), this, false, kToastMs);
        return;
    }
    Toast::show(Toast::Warning, UiUtils::refusalText(tr("revoke msg failed "), message), this, false, kToastMs);
}

bool ReceptionChatAreaWidget::eventFilter(QObject* watched, QEvent* event)
{
    const bool product = watched == m_productIcon || watched == m_productName;
    // The rules line is rich text, so it is not matched here and its clicks and keys go to the
    // label's own link handling.
    const bool notice = watched == m_groupNotice && m_groupNotice->textFormat() == Qt::PlainText;
    if (product || notice) {
        // Shared by mouse and keyboard, so both ways open the same thing and record the same
        // click.
        const auto activate = [this, product] {
            if (product) {
                openProductUrl();
                VORQCore::clickBuryingPoint("Tallo_Chat_Topsku_Click", m_sid);
            } else {
                emit sigShowGroupNotice();
            }
        };
        switch (event->type()) {
        // Set on the whole area, not the label; child widgets without a cursor of their own
        // inherit it, and Leave takes it back.
        case QEvent::Enter: setCursor(Qt::PointingHandCursor); break;
        case QEvent::Leave: unsetCursor(); break;
        case QEvent::MouseButtonRelease: activate(); break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Combinations such as Ctrl+Return are passed on. The keypad flag is masked out
            // because the keypad's Enter carries it and should still activate.
            if (key->modifiers() & ~Qt::KeypadModifier)
                break;
            if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A held key sends repeats; they are swallowed without acting, so holding Return
                // opens one page, not a row of them.
                if (!key->isAutoRepeat())
                    activate();
                return true;
            }
            break;
        }
        default: break;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void ReceptionChatAreaWidget::openProductUrl()
{
    // The link comes from the product report, so anything that is not a web address stops here.
    // The caller records the click either way, and the log line leaves the address out.
    if (!UiUtils::isWebAddress(m_productUrl)) {
        LOG_WARN("product link not opened, not a web address");
        return;
    }
    VORQBrowser::Instance()->OpenOutSideUrl(m_productUrl, true);
}

void ReceptionChatAreaWidget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    // A new width can change the number of lines. This also corrects a height worked out before
    // the area had its final size.
    if (m_tipsBar->isVisible())
        showTipWidget();
}

void ReceptionChatAreaWidget::slotUrlCopyLink()
{
    QApplication::clipboard()->setText(m_productUrl);
    Toast::show(Toast::Success, tr("url copy finish"), this, true, kToastMs);
    VORQCore::clickBuryingPoint("Tallo_Chat_Topsku_Copy", m_sid);
}

void ReceptionChatAreaWidget::slotClickedEmoji(QString strEmojiName, QString strCode)
{
    // Passes the emoji on without a click record, unlike the quick emoji slot.
    emit sigClickedEmoji(strEmojiName, strCode);
}

void ReceptionChatAreaWidget::slotClickedQuickEmoji(QString strEmojiName, QString strCode)
{
    emit sigClickedEmoji(strEmojiName, strCode);
    VORQCore::clickBuryingPoint("Tallo_ClassicEmotion_Click", m_sid);
}

void ReceptionChatAreaWidget::slotDragFileFromWebView(const QMimeData* data)
{
    // Relayed through the application-wide settings object, so this class need not know who takes
    // the files. The pointer is handed on and not kept.
    emit AppSetting::instance()->sigDropFile(data);
}

void ReceptionChatAreaWidget::slotCloseTipWidget()
{
    // Hiding alone would not last: the next scale or language change calls showTipWidget, which
    // would bring the bar back without this flag.
    m_tipsClosed = true;
    m_tipsBar->hide();
}

// Decides text, visibility and height from scratch, so it can be called at any time after initUi.
// The comparison is on the lower-cased channel name, so the case of the reported app id does not
// matter.
void ReceptionChatAreaWidget::showTipWidget()
{
    QString text;
    const QString app = m_customerAppId.toLower();
    if (app == QLatin1String("eim.customer") || app == QLatin1String("ostra.customer"))
        text = tr("This user is an enterprise user with special price and gift discounts. You can answer inquiries "
                  "about product information, and other inquiries can be guided to contact Zorvan Enterprise's "
                  "exclusive customer service");
    else if (app == QLatin1String("plimo.customer"))
        text = tr("Zorvan Industrial KA user consultation, please answer product questions.After sales, please ask "
                  "customers to initiate in the internal mall");
    // Covers channels that have no tip as well as a bar the agent closed.
    if (text.isEmpty() || m_tipsClosed) {
        m_tipsBar->hide();
        return;
    }
    // Measured each time: the width follows the language and the scale.
    const int needed = UiUtils::getTextWidth(text, areaFont()) + 10;
    m_tipsText->setText(text);
    m_tipsCloseButton->hide();
    m_tipsBar->show();
    // The text's line: the bar's width less its margins, the icon and the gap after it
    // (the close button is hidden), read from the area as the bar may not be laid out yet.
    const int line = width() - DpiTool::scaleDefault(10 + 14 + 10 + 10);
    // At scale 1 an area 544 wide leaves a line of 500. A needed width of 480 gives one line (30),
    // 900 gives two (40, as 1000 > 900), and 1000 gives three (60), because the comparison is
    // strict. An area narrower than 44 makes the line negative, which also ends at three; the
    // measurement below then uses a width of 1.
    const int height = line > needed ? kTipsOneLine : (2 * line > needed ? kTipsTwoLines : kTipsThreeLines);
    // Words wrap where they break, not where the width divides: a text that needs a fourth
    // line at the narrowest chat gets its height, with the bar's margin kept.
    const int wrapped = m_tipsText->heightForWidth(qMax(1, line)) + DpiTool::scaleDefault(kTipsMargin);
    // The estimate is the floor and the measured height wins when larger: an estimate of 60 with a
    // wrapped height of 75 gives 75, so no line is cut off.
    m_tipsBar->setFixedHeight(qMax(DpiTool::scaleDefault(height), wrapped));
}

} // namespace vorq
