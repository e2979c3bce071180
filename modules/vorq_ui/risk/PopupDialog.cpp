/*
 * Builds a modal prompt with a warning icon, a tip, a rule text with an optional link, and a row
 * of buttons that depends on the constructor. The static functions check their input, construct
 * the dialog, fix its size and fill it through the setters. In the countdown form setContent
 * starts the timer, onTimeout counts down and frees the main button, and a click ends in onConfirm
 * or onBeginExam. In the before-send form the answer leaves as sigResend or sigEdit, with the
 * message id or content stored at creation, and onConfirm then closes the prompt.
 */
#include "PopupDialog.h"

#include "ExamDialog.h"
#include "PromptWindow.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

// Counted in QChars and cut without a mark: a rule text of 350 shows its first 300. The cut comes
// before escaping, so it cannot split an HTML entity.
const int kRuleTextLimit = 300;
const char kWarnIcon[] = ":/svg/dialog/tip_warn.svg";

// A function rather than a constant, so the translation is looked up each time a prompt is built,
// with the translator installed at that moment.
QString promptTitle() { return QObject::tr("Platform Tips"); }

// Counted when a prompt is built, never for data that builds none.
void countExposure(const char* type, const QString& sid)
{
    auto core = VORQCore::shareInstance();
    if (!core)
        return;
    Json::Value label(Json::objectValue);
    label["venderId"] = core->getVenderId();
    label["type"] = type;
    label["id"] = sid.toStdString();
    VORQCore::epPoint("yinliuWindow_expose", JSONUtils::stringFromJSON(label), std::string());
}

} // namespace

// The widgets are plain pointers owned by the dialog as their Qt parent; only the timer and the
// values die with this struct.
struct PopupDialog::Private
{
    QLabel* iconLabel = nullptr;
    QLabel* tipLabel = nullptr;
    QLabel* contentLabel = nullptr;
    PushButton* mainButton = nullptr;
    // Null in the before-send form, which setExamData relies on to ignore its call there.
    PushButton* examButton = nullptr;
    PushButton* modifyButton = nullptr;
    QString buttonText;
    QString examData;
    QTimer timer;
    int countdown = 0;
    QString msgID;
    QString content;
    QString sid;
    int code = 0;
    bool clickEventsOff = false;
};

// An int as second argument selects this form and a bool the other, so passing true or false
// builds the before-send buttons instead.
PopupDialog::PopupDialog(const QString& title, int countdown, QWidget* parent)
    : DialogBase(true, true, parent)
    , d(new Private)
{
    d->countdown = countdown;
    buildContent(title);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    bottom->addStretch();
    d->mainButton = new PushButton(this);
    d->mainButton->setObjectName("confirmBtn");
    // With a countdown the button starts disabled and only onTimeout enables it. The timer behind
    // that is started by setContent, so a countdown prompt needs that call before it can be
    // confirmed.
    d->mainButton->setEnabled(d->countdown == 0);
    updateButtonText();
    d->mainButton->setFixedSize(DpiTool::scaleDefault(QSize(100, 24)));
    bottom->addWidget(d->mainButton);
    d->examButton = new PushButton(this);
    d->examButton->setObjectName("confirmBtn");
    d->examButton->setText(tr("Begin The Exam"));
    d->examButton->hide();
    d->examButton->setFixedSize(DpiTool::scaleDefault(QSize(100, 24)));
    bottom->addWidget(d->examButton);
    addBottomLayout(36, bottom);
    connect(d->mainButton, &QPushButton::clicked, this, [this] { onConfirm(); });
    connect(d->examButton, &QPushButton::clicked, this, [this] { onBeginExam(); });
    connect(&d->timer, &QTimer::timeout, this, [this] { onTimeout(); });
}

PopupDialog::PopupDialog(const QString& title, bool /*beforeSend*/, QWidget* parent)
    : DialogBase(true, true, parent)
    , d(new Private)
{
    buildContent(title);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, DpiTool::scaleDefault(20), 0);
    bottom->addStretch();
    d->modifyButton = new PushButton(this);
    d->modifyButton->setObjectName("confirmBtn");
    d->modifyButton->setText(tr("return modify"));
    d->modifyButton->setFixedSize(DpiTool::scaleDefault(QSize(88, 32)));
    bottom->addWidget(d->modifyButton);
    d->mainButton = new PushButton(this);
    d->mainButton->setObjectName("cancleBtn");
    updateButtonText();
    d->mainButton->setFixedSize(DpiTool::scaleDefault(QSize(88, 32)));
    bottom->addWidget(d->mainButton);
    addBottomLayout(70, bottom);
    connect(d->modifyButton, &QPushButton::clicked, this, [this] { onBackEdit(); });
    connect(d->mainButton, &QPushButton::clicked, this, [this] { onStillSend(); });
}

// Defined here because unique_ptr needs the complete Private to delete it. The base class deletes
// the child widgets afterwards.
PopupDialog::~PopupDialog()
{
    d->timer.stop();
}

void PopupDialog::buildContent(const QString& title)
{
    inner::makePromptWindow(this);
    setTitleName(title, 14);
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(8));
    content->setContentsMargins(DpiTool::scaleDefault(22), DpiTool::scaleDefault(20), DpiTool::scaleDefault(22),
                                DpiTool::scaleDefault(2));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addStretch();
    d->iconLabel = new QLabel(this);
    d->iconLabel->hide();
    top->addWidget(d->iconLabel);
    d->tipLabel = new QLabel(this);
    d->tipLabel->hide();
    d->tipLabel->setWordWrap(true);
    d->tipLabel->setTextFormat(Qt::PlainText);
    d->tipLabel->setAlignment(Qt::AlignCenter);
    d->tipLabel->setFont(UiUtils::getDefaultFont(14, 50));
    top->addWidget(d->tipLabel);
    top->addStretch();
    content->addLayout(top);
    d->contentLabel = new QLabel(this);
    d->contentLabel->setFont(UiUtils::getDefaultFont(12, 50));
    d->contentLabel->setWordWrap(true);
    d->contentLabel->setTextFormat(Qt::RichText); // escaped text and one built link
    d->contentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                             Qt::LinksAccessibleByKeyboard);
    d->contentLabel->setOpenExternalLinks(false);
    connect(d->contentLabel, &QLabel::linkActivated, this, [](const QString& link) { UiUtils::openUrl(link); });
    content->addWidget(d->contentLabel);
    content->addStretch();
    addContentLayout(content);
    disableCloseShortcut(true);
}

void PopupDialog::setTipText(const QString& text)
{
    const QFont font = UiUtils::getDefaultFont(14, 50);
    // The dialog needs its final size before this call, as the tip wraps at the dialog's width
    // less 80. Unscaled, a 450 wide prompt caps the tip at 370: a text 500 wide wraps, and one 200
    // wide keeps a label of 200.
    d->tipLabel->setFixedWidth(qMin(width() - DpiTool::scaleDefault(80), UiUtils::getTextWidth(text, font)));
    d->tipLabel->setText(text);
    d->tipLabel->setVisible(!text.isEmpty());
}

void PopupDialog::setContent(const QString& text, const QString& url, const QString& linkText)
{
    // Server texts are never markup: escaped, with line breaks kept.
    QString shown = text.toHtmlEscaped().replace('\n', "<br>");
    if (!url.isEmpty()) {
        const QString label = linkText.isEmpty() ? tr("Details") : linkText;
        // One arg call fills both places in a single pass: a "%2F" inside the url stays as it is,
        // where a second chained call would take its "%2" for the label. Escaping the url also
        // keeps a quote from ending the attribute.
        shown += QString(" <a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), label.toHtmlEscaped());
    }
    // A later call changes the text without restarting a running countdown, and once that has
    // reached 0 no new one starts.
    if (d->countdown > 0 && !d->timer.isActive())
        d->timer.start(1000);
    d->contentLabel->setText(shown);
}

void PopupDialog::setIconPath(const QString& path)
{
    const QImage image = ::ImageUtils::readImage(path, DpiTool::scaleDefault(14));
    if (image.isNull()) {
        d->iconLabel->hide();
        return;
    }
    d->iconLabel->setPixmap(QPixmap::fromImage(image));
    d->iconLabel->show();
}

void PopupDialog::setExamData(const QString& json)
{
    if (json.isEmpty() || !d->examButton)
        return;
    d->examData = json;
    // The exam button can be used at once; the countdown goes on only for the hidden main button.
    d->mainButton->hide();
    d->examButton->show();
}

void PopupDialog::setButtonText(const QString& text)
{
    d->buttonText = text;
    updateButtonText();
}

void PopupDialog::setSid(const QString& sid)
{
    d->sid = sid;
}

void PopupDialog::setCode(int code)
{
    d->code = code;
}

void PopupDialog::updateButtonText()
{
    const QString name = d->buttonText.isEmpty() ? tr("Ok") : d->buttonText;
    // With 5 seconds left and no name set this gives "Ok(5s)", and at 0 plain "Ok". The width
    // follows the text on each tick.
    const QString text = d->countdown > 0 ? tr("%1(%2s)").arg(name, QString::number(d->countdown)) : name;
    d->mainButton->setText(text);
    d->mainButton->setFixedWidth(UiUtils::getTextWidth(text, UiUtils::getDefaultFont(14, 50)) + 40);
}

void PopupDialog::onTimeout()
{
    --d->countdown;
    updateButtonText();
    // Starting from 5, the fifth tick brings the count to 0; stopping the timer here keeps it from
    // going below that.
    if (d->countdown < 1) {
        d->timer.stop();
        d->mainButton->setEnabled(true);
    }
}

void PopupDialog::onConfirm()
{
    // Also runs after onStillSend and onBackEdit. The before-send factories leave the code at 0,
    // so no event goes out here for their prompts.
    if (d->code == -17)
        VORQCore::cvPoint("Iknow_click", trackParams(), std::string());
    close();
}

void PopupDialog::onBeginExam()
{
    // Under showRiskDialog the prompt lives on the stack, but its exec cannot return before this
    // slot does, so examData is still there to be parsed. JSON that does not parse just leaves the
    // prompt closed.
    close();
    Json::Value questions;
    if (JSONUtils::parseJSON(d->examData.toStdString(), questions))
        ExamDialog::showExam(questions, nullptr);
}

void PopupDialog::onStillSend()
{
    emit sigResend(d->msgID);
    if (!d->clickEventsOff)
        VORQCore::cvPoint("stillSend_click", trackParams(), std::string());
    onConfirm();
}

void PopupDialog::onBackEdit()
{
    emit sigEdit(d->content);
    if (!d->clickEventsOff)
        VORQCore::cvPoint("backEdit_click", trackParams(), std::string());
    onConfirm();
}

std::string PopupDialog::trackParams() const
{
    // The customer's account stays out of usage events.
    auto core = VORQCore::shareInstance();
    if (!core)
        return std::string();
    Json::Value params;
    JSONUtils::put("sid", d->sid.toStdString(), params);
    JSONUtils::put("venderId", core->getVenderId(), params);
    return JSONUtils::stringFromJSON(params);
}

// With a null parent the caller owns the result. It also has to connect sigResend and sigEdit, as
// the prompt itself neither sends nor edits the message.
PopupDialog* PopupDialog::createInspectionDialog(const QString& msgID, const QString& content, const QString& tip,
                                                 const QString& ruleText, const QString& ruleUrl,
                                                 const QString& /*examData*/, const QString& sid,
                                                 const QString& /*customerPin*/, QWidget* parent)
{
    if (ruleText.isEmpty() || msgID.isEmpty() || content.isEmpty())
        return nullptr;
    countExposure("质检", sid);
    auto* dialog = new PopupDialog(promptTitle(), true, parent);
    dialog->d->msgID = msgID;
    dialog->d->content = content;
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(450, 310)));
    dialog->setIconPath(kWarnIcon);
    dialog->setTipText(tip);
    dialog->setContent(ruleText.left(kRuleTextLimit), ruleUrl, tr("Rule Details"));
    dialog->setSid(sid);
    dialog->setButtonText(tr("Resend"));
    return dialog;
}

// Unlike the other two prompts, this one counts no exposure and takes no sid.
PopupDialog* PopupDialog::createNegativeServiceDialog(const QString& msgID, const QString& content,
                                                      const QString& defaultTip, const QString& defaultText,
                                                      const QString& toastTitle, const QString& toastContent,
                                                      QWidget* parent)
{
    if (msgID.isEmpty() || content.isEmpty())
        return nullptr;
    auto* dialog = new PopupDialog(promptTitle(), true, parent);
    dialog->d->msgID = msgID;
    dialog->d->content = content;
    dialog->d->clickEventsOff = true;
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(450, 310)));
    dialog->setIconPath(kWarnIcon);
    // Title and text fall back separately, so a toast with only a title keeps the default text
    // below it.
    dialog->setTipText(toastTitle.isEmpty() ? defaultTip : toastTitle);
    dialog->setContent(toastContent.isEmpty() ? defaultText : toastContent, QString(), QString());
    dialog->setButtonText(tr("Resend"));
    return dialog;
}

void PopupDialog::showRiskDialog(const QString& tip, const QString& content, const QString& ruleUrl,
                                 const QString& examData, const QString& sid, int code,
                                 const QString& /*customerPin*/, QWidget* parent)
{
    if (content.isEmpty())
        return;
    countExposure("风控", sid);
    PopupDialog dialog(promptTitle(), 5, parent);
    dialog.setFixedSize(DpiTool::scaleDefault(QSize(450, 310)));
    dialog.setIconPath(kWarnIcon);
    dialog.setTipText(tip);
    dialog.setContent(content.left(kRuleTextLimit), ruleUrl, tr("Rule Details"));
    dialog.setSid(sid);
    dialog.setCode(code);
    // setContent has already started the timer, but its ticks are delivered only once exec runs
    // the event loop, so the button is settled first.
    if (!examData.isEmpty())
        dialog.setExamData(examData);
    else
        dialog.setButtonText(tr("I Got It"));
    // A top-level stack dialog of the program's own; its opener is the window, which outlives it.
    dialog.exec();
}

} // namespace vorq
