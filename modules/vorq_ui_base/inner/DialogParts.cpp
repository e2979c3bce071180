#include "DialogParts.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QX11Info>

#include <algorithm>

namespace vorq::inner {

namespace {

const int kShadowMargin = 8;
const int kTitleHeight = 44;
const int kIconSide = 16;

// A tool tip in the program's language, again at every switch of it: a window left open
// over the switch speaks the new language.
class TranslatedTip : public QObject
{
public:
    TranslatedTip(QWidget* widget, const char* context, const char* source)
        : QObject(widget), m_context(context), m_source(source)
    {
        show(widget);
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            show(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void show(QWidget* widget) const { widget->setToolTip(QCoreApplication::translate(m_context, m_source)); }

    const char* m_context;
    const char* m_source;
};

// 60 wide, or the text's width with 8 on either side: a text edge to edge reads as cut.
void setBottomText(PushButton* button, const QString& text)
{
    button->setText(text);
    UiUtils::sizeTextButton(button, 60, 28, 14);
}

PushButton* bottomButton(QWidget* window, const char* name, const QString& text)
{
    auto* button = new PushButton(window);
    button->setObjectName(name);
    button->setFont(UiUtils::getDefaultFont(14, 50));
    setBottomText(button, text);
    return button;
}

PushButton* titleButton(QWidget* parent, const char* name)
{
    auto* button = new PushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(DpiTool::scaleDefault(QSize(kIconSide, kIconSide)));
    return button;
}

} // namespace

// A title longer than its row (a page names its dialog) ends in "…" after a whole character;
// the whole title is then the label's tool tip and reader name. Plain text: pages write it.
class TitleFit : public QObject
{
public:
    explicit TitleFit(Label* label)
        : QObject(label)
        , m_label(label)
    {
        label->setTextFormat(Qt::PlainText);
        // The row gives the title what the buttons leave; its text never widens the dialog.
        label->setMinimumWidth(1);
        label->installEventFilter(this);
    }
    void setTitle(const QString& title)
    {
        m_title = title;
        fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange || event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    void fit()
    {
        const QString whole = UiUtils::boundedText(m_title);
        const QFontMetrics metrics(m_label->font());
        // Before its first showing the label has no width of its row yet.
        const bool fits = !m_label->isVisible() || metrics.horizontalAdvance(whole) <= m_label->width();
        m_label->setText(fits ? whole : metrics.elidedText(whole, Qt::ElideRight, m_label->width()));
        m_label->setToolTip(fits ? QString() : UiUtils::plainToolTip(m_title));
        m_label->setAccessibleName(fits ? QString() : whole);
    }

    Label* m_label;
    QString m_title;
};

bool translucencyShown()
{
    // Other platforms (offscreen, Wayland) compose windows themselves.
    return !QX11Info::isPlatformX11() || QX11Info::isCompositingManagerRunning();
}

void DialogParts::build(QWidget* window, bool shadow, bool showSmallIcon, bool hideClose, const char* context,
                        const char* closeTip)
{
    // Without a compositor the margin the shadow falls in would come out black: the panel
    // fills the window then.
    const bool translucent = shadow && translucencyShown();
    auto* outer = new QVBoxLayout(window);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(kShadowMargin) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    panel = new BaseWidget;
    panel->setObjectName("DlgInnerWidget");
    outer->addWidget(panel);
    mainLayout = new QVBoxLayout(panel);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(1, 1, 1, 1);

    titleBar = new BaseWidget(panel);
    titleBar->setObjectName("DlgTitleBar");
    titleBar->setFixedHeight(DpiTool::scaleDefault(kTitleHeight));
    auto* row = new QHBoxLayout(titleBar);
    row->setSpacing(DpiTool::scaleDefault(10));
    row->setContentsMargins(DpiTool::scaleDefault(16), 0, DpiTool::scaleDefault(16), 0);
    if (showSmallIcon) {
        // The mascot is a picture: no click, no stop.
        PushButton* mascot = titleButton(titleBar, "SmallMirtIcon");
        mascot->setAttribute(Qt::WA_TransparentForMouseEvents);
        mascot->setFocusPolicy(Qt::NoFocus);
        row->addWidget(mascot);
    }
    titleLabel = new Label(titleBar);
    titleLabel->setObjectName("TitleLable");
    titleLabel->setFixedHeight(DpiTool::scaleDefault(22));
    titleLabel->setFont(UiUtils::getDefaultFont(14, 50));
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titleFit = new TitleFit(titleLabel);
    row->addWidget(titleLabel);
    functionButton = titleButton(titleBar, "RefreshBtn");
    functionButton->hide();
    row->addWidget(functionButton);
    closeButton = titleButton(titleBar, "CloseBtn");
    new TranslatedTip(closeButton, context, closeTip);
    row->addWidget(closeButton);
    if (hideClose)
        closeButton->hide();
    mainLayout->addWidget(titleBar);

    if (shadow)
        window->setWindowFlags(window->windowFlags() | Qt::Tool);
    if (translucent && BorderUtils::takeTranslucency(window))
        BorderUtils::setPanelShadow(panel, 40, 10);
}

void DialogParts::addContentWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->setObjectName("DlgContentWidget");
    mainLayout->addWidget(widget);
}

void DialogParts::addContentLayout(QLayout* layout)
{
    if (layout)
        mainLayout->addLayout(layout);
}

void DialogParts::addBottomLayout(QWidget* window, int height, QLayout* layout)
{
    auto* bar = new BaseWidget(window);
    bar->setObjectName("DlgBottomBar");
    bar->setFixedHeight(DpiTool::scaleDefault(height));
    if (layout)
        bar->setLayout(layout);
    mainLayout->addWidget(bar);
    bottomBar = bar;
}

QLayout* DialogParts::bottomButtons(QWidget* window, int buttons, bool enterDisabled, const QString& confirmText,
                                    const QString& cancelText)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(8));
    row->setContentsMargins(0, 0, DpiTool::scaleDefault(20), DpiTool::scaleDefault(16));
    row->addStretch();
    if (buttons == 0 || buttons == 2) {
        confirmButton = bottomButton(window, "confirmBtn", confirmText);
        if (enterDisabled)
            confirmButton->SetEnterKeyDisable(true);
        row->addWidget(confirmButton);
    }
    if (buttons == 1 || buttons == 2) {
        cancelButton = bottomButton(window, "cancleBtn", cancelText);
        row->addWidget(cancelButton);
    }
    return row;
}

void DialogParts::setTitleName(QWidget* window, const QString& title, int fontSize, int weight)
{
    titleLabel->setFont(UiUtils::getDefaultFont(fontSize, weight));
    titleFit->setTitle(title);
    if (!title.isEmpty())
        window->setWindowTitle(title);
}

void DialogParts::setFunctionBtnShow(bool show, const QString& objectName)
{
    functionButton->setObjectName(objectName);
    // The skin draws it by its name, which says what it does.
    if (objectName == QLatin1String("RefreshBtn"))
        Accessibility::nameTranslated(functionButton, "vorq::DialogParts", QT_TRANSLATE_NOOP("vorq::DialogParts", "Refresh"));
    else if (objectName == QLatin1String("SettingBtn"))
        Accessibility::nameTranslated(functionButton, "vorq::DialogParts", QT_TRANSLATE_NOOP("vorq::DialogParts", "Settings"));
    // The skin picks the icon by the name.
    UiUtils::updateStyle(functionButton);
    functionButton->setVisible(show);
}

void DialogParts::setBottomBtnTxt(const QString& cancelText, const QString& confirmText)
{
    if (cancelButton)
        setBottomText(cancelButton, cancelText);
    if (confirmButton)
        setBottomText(confirmButton, confirmText);
}

void DialogParts::setBottomBtnVisible(bool cancel, bool confirm)
{
    if (cancelButton)
        cancelButton->setVisible(cancel);
    if (confirmButton)
        confirmButton->setVisible(confirm);
}

void DialogParts::setBottomBtnWidth(int cancelWidth, int confirmWidth)
{
    if (cancelButton)
        cancelButton->setFixedWidth(cancelWidth);
    if (confirmButton)
        confirmButton->setFixedWidth(confirmWidth);
}

} // namespace vorq::inner
