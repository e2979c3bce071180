/*
 * Builds widgets and dialogs with fixed content and compares them with stored goldens through
 * testsupport::matchesGolden. The tests hand over builder functions rather than finished widgets,
 * so nothing is built before the comparison asks for it. The case's dpi ends the golden's name and
 * is also passed to the comparison. The head widget needs more than its builder: Pictures must
 * have written its files and SetUp must have started the main queue. Texts written into the
 * builders do not follow the case's language, which is why the fixture keeps a list of given texts
 * for the language check.
 */
#include "ControlTestSupport.h"
#include "UiTestSupport.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/TitleBar.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "vorq_base/MainQueue.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace vorq;

namespace {

using controls::s;
using controls::steady;

// Font and colour are set on the label itself, so the pictures do not take them from the
// surrounding dialog. The label has no parent yet: the caller must put it in a layout, and it gets
// its parent, and so its owner, once that layout is installed on a widget.
Label* text(const QString& value, int size = 12)
{
    auto* label = new Label;
    label->setText(value);
    label->setFont(UiUtils::getDefaultFont(size, 50));
    label->setStyleSheet("color: #1D2129;");
    return label;
}

// The fixed size is set on the dialog as a whole, so the picture's extent does not follow the
// length of the label's text or of the buttons' captions.
QWidget* dialogWithButtons()
{
    auto* dialog = new DialogBase(nullptr, false, true);
    dialog->setTitleName("Transfer the session");
    auto* content = new QHBoxLayout;
    content->setContentsMargins(s(16), s(12), s(16), s(12));
    content->addWidget(text("Hand the customer over to the after-sales group?"));
    dialog->addContentLayout(content);
    dialog->addBottomBar(ConfirmCancelButtons);
    dialog->setFixedSize(s(360), s(160));
    return steady(dialog);
}

// No size is set here, unlike in dialogWithButtons: the extent is left to the dialog, which has to
// make room for the icon and the message.
QWidget* tipDialog()
{
    auto* dialog = new CommonTipDialog;
    dialog->setIconTips("warn");
    dialog->setTipInfo("The customer has left the session. Close it anyway?");
    return steady(dialog);
}

// The error is provoked by the numbers: the limit is 5 and "Evening shift" has 13 characters, so
// confirming cannot accept it. A shorter text or a higher limit would leave nothing to show under
// the field.
QWidget* modifyDialogWithError()
{
    auto* dialog = new CommonModifyInfoDialog("Rename group", "Name");
    dialog->setMaxLength(5);
    dialog->setContentText("Evening shift");
    steady(dialog);
    // Confirmed once it shows, laid out: the error goes under the field. The field's
    // focus (and a blinking cursor) is left out of the picture.
    QTimer::singleShot(0, dialog, [dialog] {
        // Runs from the event loop, thus after this builder has returned. The dialog is the
        // timer's context object, so Qt drops the call if the dialog is deleted first.
        dialog->confirmAction();
        // Looked up by object name, which has to stay the same as the one the dialog gives its
        // field.
        auto* edit = dialog->findChild<LineEdit*>("ContentEdit");
        // A selection would be painted as a highlight over the text, so it is removed as well as
        // the cursor.
        edit->deselect();
        edit->clearFocus();
    });
    return dialog;
}

QWidget* popupWindow()
{
    auto* window = new PopupWindow(nullptr, false, true);
    window->setTitleName("New message");
    auto* content = new QHBoxLayout;
    content->setContentsMargins(s(16), s(8), s(16), s(8));
    content->addWidget(text("Lin sent a picture of the parcel."));
    window->addContentLayout(content);
    window->addBottomBar(PW_ConfirmCancel);
    // The captions are set once the bar has been added. As they are given here instead of being
    // left to the bar, they read the same in each language, and both stand in m_given.
    window->setBottomBtnTxt("Later", "Reply");
    window->setFixedSize(s(320), s(150));
    return steady(window);
}

// The bar has no size of its own here: the host is fixed and its layout has no margins, so the bar
// is stretched over the host's full width.
QWidget* titleBar()
{
    auto* host = new QWidget;
    host->setFixedSize(s(420), s(40));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new WindowTitleBar(host);
    bar->setTitleIcon(":/svg/dialog/mascot.svg");
    bar->setTitleContent("Customer service workbench");
    // The state is told by hand, as the ordinary one, neither minimised nor maximised, so the bar
    // is drawn for a window of normal size.
    bar->windowStateChanged(Qt::WindowNoState);
    layout->addWidget(bar);
    return steady(host);
}

// Pictures a test draws: a badge ring and an application icon.
struct Pictures
{
    // Must stay the first member: ring and app are initialised from it, and members are
    // initialised in the order they are declared. Its destructor removes the directory with both
    // files, so a Pictures has to outlive the widgets that read them.
    QTemporaryDir dir;
    QString ring = dir.filePath("ring.png");
    QString app = dir.filePath("app.png");

    Pictures()
    {
        QImage frame(126, 126, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels; without the fill, whatever was in memory would
        // show around the ring.
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor("#E8A500"), 10));
        // The circle is 112 across and starts at 7, so it is centred on 63, the middle of the 126
        // pixel frame. The pen is 10 wide, 5 to either side of the line, so paint reaches from 2
        // to 124 and is not cut off at the edges.
        painter.drawEllipse(QRectF(7, 7, 112, 112));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#E8A500"));
        // A triangle pointing down from the top edge, its tip at x 63, the ring's centre. It marks
        // which way is up, which a plain ring would not show.
        painter.drawPolygon(QPolygonF({QPointF(48, 0), QPointF(63, 18), QPointF(78, 0)}));
        // Ended by hand because the painter would otherwise stay active on the image until the
        // constructor returns, after the save.
        painter.end();
        frame.save(ring);
        QImage icon(102, 42, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter iconPainter(&icon);
        iconPainter.setRenderHint(QPainter::Antialiasing);
        iconPainter.setPen(Qt::NoPen);
        iconPainter.setBrush(QColor("#FA8C16"));
        // The radius of 21 is half the height of 42, so the ends are full half circles.
        iconPainter.drawRoundedRect(QRectF(0, 0, 102, 42), 21, 21);
        iconPainter.setPen(Qt::white);
        QFont font = UiUtils::getDefaultFont(12, 75);
        // Replaces the size asked for on the line above. A size in pixels keeps the letters in
        // proportion to the 102 by 42 image whatever the screen's dpi.
        font.setPixelSize(28);
        iconPainter.setFont(font);
        iconPainter.drawText(QRect(0, 0, 102, 42), Qt::AlignCenter, "APP");
        iconPainter.end();
        icon.save(app);
    }
};

// Returning does not mean that the badge and the icon are there: only their paths are handed over,
// and the pictures come back later over the main queue.
QWidget* headWidget(const Pictures& pictures)
{
    auto* row = new QHBoxLayout;
    auto* head = new UserHeadWidget;
    head->setHeadSize(32, 42);
    head->updateLogo(QString(), "customer");
    head->setHeadStatus(":/svg/userState/user_state_online.svg");
    head->showBadge(pictures.ring);
    head->showAppIcon(pictures.app);
    row->addWidget(head);
    // Takes up the spare width, so the head stays at the left of the panel.
    row->addStretch();
    return steady(goldenPanel(row));
}

// The counts have one, two and three digits, so the picture shows how a bubble fits each length.
// The NavButton at the end shows a count drawn as part of a button.
QWidget* bubbles()
{
    auto* row = new QHBoxLayout;
    for (int count : {7, 42, 100}) {
        auto* bubble = new BubbleNumWidget;
        bubble->setCurNum(count);
        row->addWidget(bubble);
    }
    auto* nav = new NavButton("Contacts");
    nav->setFont(UiUtils::getDefaultFont(12, 50));
    nav->setFixedSize(s(110), s(28));
    nav->setCurNum(42);
    row->addWidget(nav);
    return steady(goldenPanel(row));
}

QWidget* leftbar()
{
    auto* panel = new QWidget;
    panel->setObjectName("LeftbarPanel");
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names the panel alone. A rule without a selector would be passed down to the
    // buttons and paint their backgrounds too.
    panel->setStyleSheet("#LeftbarPanel { background: #2F54EB; }");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(s(6), s(6), s(6), s(6));
    column->setSpacing(s(6));
    struct Entry
    {
        const char* caption;
        // The entry's name from the server, which the left bar gives a captionless button's reader.
        const char* name;
        int style;
        int count;
        bool checked;
    };
    // Between them the entries cover a checked button, both unread styles used here, and counts of
    // one and three digits.
    for (const Entry& entry : {Entry{"Chats", "Chats", 1, 8, true}, Entry{"Orders", "Orders", 2, 1, false},
                              Entry{"", "Shop tools", 1, 120, false}}) {
        auto* button = new LeftbarButton;
        button->setFixedSize(s(60), s(60));
        // The ID is made from the count: item-8, item-1 and item-120. They differ only because the
        // counts do, so a new entry needs a count of its own.
        button->setItemID(QString("item-%1").arg(entry.count));
        button->setImageWidth(s(24));
        button->setNormalImage(":/svg/dialog/mascot.svg");
        button->setText(entry.caption);
        // Looks at the caption's first character, which is the terminating zero when there is no
        // text. Just then is the name set; a button with a caption is left to be read by that
        // caption.
        if (!*entry.caption)
            button->setAccessibleName(entry.name);
        button->setTextFont(UiUtils::getDefaultFont(11, 50));
        button->setUnreadStyle(entry.style);
        button->setUnreadCount(entry.count);
        // Comes before setChecked, as Qt's buttons ignore being checked until they are checkable.
        button->setCheckable(true);
        button->setChecked(entry.checked);
        column->addWidget(button);
    }
    return steady(panel);
}

// Both bars know their buttons by IDs counted from 1, while the names are an array counted from 0,
// hence the id - 1. So setChecked(2) marks "Reminders" in the vertical bar; in the horizontal one
// setChecked(1) marks "Orders" and setRedDot(3) puts the dot on "To-do".
QWidget* navBars()
{
    auto* column = new QVBoxLayout;
    auto* vertical = new VerticalNavBar;
    vertical->setFixedSize(s(140), s(130));
    vertical->setSpacing(s(4));
    vertical->setSplitHeight(1);
    vertical->setDrawCheckedLine(true);
    for (int id = 1; id <= 3; ++id) {
        const char* names[] = {"Basic settings", "Reminders", "Hot keys"};
        auto* button = new PushButton(names[id - 1]);
        button->setFont(UiUtils::getDefaultFont(12, 50));
        button->setFixedHeight(s(36));
        vertical->addButton(button, id);
    }
    // Added after the last button to take the height that is left: three buttons of 36 use 108 of
    // the 130, before spacing and split lines.
    vertical->addVStretch();
    vertical->setChecked(2);
    column->addWidget(vertical);
    auto* horizontal = new HorizontalNavBar;
    horizontal->setFixedSize(s(320), s(36));
    horizontal->setSplitWidth(1);
    for (int id = 1; id <= 3; ++id) {
        const char* names[] = {"Orders", "Tags", "To-do"};
        auto* button = new PushButton(names[id - 1]);
        button->setFont(UiUtils::getDefaultFont(12, 50));
        button->setFixedWidth(s(80));
        horizontal->addButton(button, id);
    }
    horizontal->addHorStretch();
    horizontal->setChecked(1);
    horizontal->setRedDot(3);
    column->addWidget(horizontal);
    return steady(goldenPanel(column));
}

QWidget* switches()
{
    auto* row = new QHBoxLayout;
    auto* on = new SwitchButton;
    auto* off = new SwitchButton;
    auto* disabled = new SwitchButton;
    auto* texted = new SwitchButton;
    // The fourth switch is left out because it is wider, to make room for its texts, and it joins
    // the row after them.
    for (SwitchButton* toggle : {on, off, disabled}) {
        toggle->setFixedSize(s(40), s(20));
        row->addWidget(toggle);
    }
    // Each is heard by what it switches, as a row's label names it in a window.
    on->setAccessibleName("Sound");
    off->setAccessibleName("Reminders");
    disabled->setAccessibleName("Auto reply");
    texted->setAccessibleName("Robot");
    texted->setFixedSize(s(56), s(22));
    texted->setFont(UiUtils::getDefaultFont(10, 75));
    texted->setTextOn("ON");
    texted->setTextOff("OFF");
    row->addWidget(texted);
    // With the sizes set: the slider's end is the width less the height.
    on->setChecked(true);
    disabled->setChecked(true);
    // Disabled after it was switched on, so the picture has a disabled switch in its on state. The
    // off and texted switches keep the state they were built with.
    disabled->setEnabled(false);
    return steady(goldenPanel(row));
}

// Not in the table of ControlsLookAsTheirGoldens: these pills are compared in the Chinese cases
// alone, by the test that follows it.
QWidget* presence()
{
    auto* row = new QHBoxLayout;
    auto* online = new StateSwitchWidget(false);
    online->changeState(1);
    auto* suspended = new StateSwitchWidget(false);
    suspended->changeState(3);
    auto* offline = new StateSwitchWidget(true);
    offline->changeState(6);
    for (QWidget* pill : {static_cast<QWidget*>(online), static_cast<QWidget*>(suspended)}) {
        pill->setFixedSize(s(44), s(18));
        row->addWidget(pill);
    }
    offline->setFixedSize(s(70), s(18));
    row->addWidget(offline);
    return steady(goldenPanel(row));
}

// A placeholder shows only while a field is empty, so the two looks need two frames.
QWidget* searchFrames()
{
    auto* column = new QVBoxLayout;
    auto* empty = new SearchFrame;
    empty->setPlaceholderText("Search customers");
    auto* filled = new SearchFrame;
    filled->setSearchText("order 42");
    for (SearchFrame* frame : {empty, filled}) {
        frame->setFixedSize(s(200), s(28));
        column->addWidget(frame);
    }
    return steady(goldenPanel(column));
}

// The two bars differ in colour, in whether an icon is named, and in whether the link has a text
// beside its address.
QWidget* tipBars()
{
    auto* column = new QVBoxLayout;
    auto* offline = new InfoTipWidget;
    offline->setInfo("You are offline and receive no consultations", "yellow");
    offline->setLinkUrl("https://example.com/online", "Go online");
    auto* hint = new InfoTipWidget;
    hint->setIconName("newIcon");
    hint->setInfo("Quick replies can be pinned now", "blue");
    hint->setLinkUrl("https://example.com/settings", QString());
    for (InfoTipWidget* bar : {offline, hint}) {
        bar->setFixedSize(s(380), s(32));
        column->addWidget(bar);
    }
    return steady(goldenPanel(column));
}

QWidget* selectors()
{
    auto* column = new QVBoxLayout;
    auto* combo = new ComboBoxWidget;
    combo->addItem("Today");
    combo->addItem("This week");
    // Indexes count from 0, so this shows "This week". The items have to be in the box before one
    // can be chosen.
    combo->setCurrentIndex(1);
    combo->setFixedSize(s(160), s(28));
    column->addWidget(combo);
    auto* add = new InputAddLineEdit(nullptr, false);
    add->setTip("New tag");
    add->setBtnText("Add");
    add->setFixedSize(s(220), s(30));
    column->addWidget(add);
    auto* row = new QHBoxLayout;
    auto* checked = new CheckBox("Remember me");
    checked->setChecked(true);
    auto* unchecked = new CheckBox("Log in automatically");
    for (CheckBox* box : {checked, unchecked}) {
        box->setFont(UiUtils::getDefaultFont(12, 50));
        box->changeStyleSize(s(16), s(16));
        row->addWidget(box);
    }
    // The row is nested in the column, and the check boxes get their parent when goldenPanel
    // installs the column on a widget.
    column->addLayout(row);
    return steady(goldenPanel(column));
}

// In the case's language with its translations, whatever ran before in the process.
class ControlGoldensTest : public testsupport::InEachLanguage, public UiTest
{
    // What a check of the language leaves out: the texts the test gives the widgets.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Add"), QStringLiteral("Basic settings"), QStringLiteral("Chats"), QStringLiteral("Contacts"),
        QStringLiteral("Auto reply"), QStringLiteral("Customer service workbench"), QStringLiteral("Go online"),
        QStringLiteral("Hand the customer over"), QStringLiteral("Hot keys"), QStringLiteral("Later"),
        QStringLiteral("Lin sent a picture"), QStringLiteral("Log in automatically"), QStringLiteral("Name"),
        QStringLiteral("New message"), QStringLiteral("New tag"), QStringLiteral("Orders"), QStringLiteral("Reminders"),
        QStringLiteral("Robot"), QStringLiteral("Shop tools"), QStringLiteral("Sound"),
        QStringLiteral("Quick replies can be pinned now"), QStringLiteral("Remember me"), QStringLiteral("Reminders"),
        QStringLiteral("Rename group"), QStringLiteral("Reply"), QStringLiteral("Search customers"),
        QStringLiteral("Tags"), QStringLiteral("The customer has left the session"), QStringLiteral("This week"),
        QStringLiteral("To-do"), QStringLiteral("Transfer the session"),
        QStringLiteral("You are offline and receive no consultations")}};
protected:
    // The base is set up first. A failed ASSERT in SetUp makes the framework skip the test's body,
    // so no head widget is built without a running queue.
    void SetUp() override
    {
        UiTest::SetUp();
        // The head's badge and app icon come back from the shared reader's queue on it.
        ASSERT_TRUE(MainQueue::startQueue());
    }
};

TEST_P(ControlGoldensTest, ControlsLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    const auto suffix = QString("_%1").arg(dpi);
    // Declared outside the loop and captured by reference in the head widget's entry, so the files
    // exist until the last comparison is over.
    const Pictures pictures;
    // Names without the dpi, paired with the builders. At a dpi of 144 the entry "bubbles" is
    // compared as "bubbles_144". headWidget takes an argument, so a lambda wraps it to fit the
    // common signature.
    const std::pair<QString, std::function<QWidget*()>> widgets[] = {
        {"dialog_buttons", dialogWithButtons},
        {"tip_dialog_warn", tipDialog},
        {"modify_dialog_error", modifyDialogWithError},
        {"popup_window", popupWindow},
        {"title_bar", titleBar},
        {"head_widget", [&] { return headWidget(pictures); }},
        {"bubbles", bubbles},
        {"leftbar_buttons", leftbar},
        {"nav_bars", navBars},
        {"switches", switches},
        {"search_frames", searchFrames},
        {"tip_bars", tipBars},
        {"selectors", selectors},
    };
    for (const auto& [name, make] : widgets) {
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name + suffix, dpi, "geekblue", make);
        // EXPECT rather than ASSERT, so one picture that differs does not keep the remaining ones
        // from being compared.
        EXPECT_TRUE(result.matched) << name.toStdString() << suffix.toStdString() << ": " << result.message;
    }
}

// The presence pills are sized for the Chinese names, the workbench's first language.
TEST_P(ControlGoldensTest, ThePresencePillsLookAsTheirGoldenInChinese)
{
    // GTEST_SKIP returns from the body, so a case in another language is never held against the
    // Chinese picture.
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    const QString name = QString("presence_zh_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue",
        presence);
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// Both tests run once for each case that goldenCases gives, so a new dpi there needs goldens for
// the whole table and for the pills.
INSTANTIATE_TEST_SUITE_P(Dpi, ControlGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
