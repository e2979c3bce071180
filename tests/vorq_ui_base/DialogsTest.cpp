/*
 * Drives the dialogs and popup windows as a user would, with clicks, keys and drags, and checks
 * what shows, what is emitted and what closes. The tests reach inner widgets by object name
 * through child(), so those names are part of what is tested. CountingDialog separates the base's
 * own behaviour from its actions by only counting confirm and cancel. The text checks of the
 * modify dialog run from a table of cases, one test for each row. Scale and language are shared
 * state and are set before the controls that depend on them are built.
 */
#include "ControlTestSupport.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vorq;
using controls::closeFromSystem;
using controls::drag;

namespace {

// Counts its actions; cancel only counts, so nothing but the base can hide it.
class CountingDialog : public DialogBase
{
public:
    using DialogBase::DialogBase;
    void confirmAction() override { ++confirms; }
    void cancelAction() override { ++cancels; }
    int confirms = 0;
    int cancels = 0;
};

// Searches the whole tree below the owner and gives null when no widget has both the name and the
// type. Tests use that null as a result, for instance to show that a button was never built. The
// names must match the object names letter for letter, odd spellings included.
template <typename T = QWidget>
T* child(QObject* owner, const char* name)
{
    return owner->findChild<T*>(name);
}

// Reads the left margin to stand for the room left around the panel for its shadow. The window
// must already have a layout.
int outerMargin(QWidget* window)
{
    return window->layout()->contentsMargins().left();
}

using DialogTest = UiTest;

TEST_F(DialogTest, TheThreeFormsChooseIconCloseButtonShadowAndDragging)
{
    // One constructor overload with the look it should give. The dialog is made through a function
    // so that it is built after the dpi is set, once for each scale.
    struct Form
    {
        const char* name;
        std::function<DialogBase*()> make;
        bool smallIcon;
        bool closeHidden;
        bool shadow;
        bool movable;
    };
    // The overloads differ only in the order and types of their arguments, and the row names list
    // that order. The same false therefore means "not movable" as the second argument of the
    // second form and "no shadow" as the last argument of the third.
    const Form forms[] = {
        {"parent, hide close, small icon", [] { return new DialogBase(nullptr, true, true); }, true, true, true, true},
        {"hide close, movable, parent", [] { return new DialogBase(false, false); }, false, false, true, false},
        {"hide close, parent, shadow", [] { return new DialogBase(false, nullptr, false); }, false, false, false, true},
    };
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(form.name) + " at " + std::to_string(dpi));
            std::unique_ptr<DialogBase> dialog(form.make());
            dialog->move(100, 100);
            dialog->show();
            auto* icon = child(dialog.get(), "SmallMirtIcon");
            EXPECT_EQ(icon != nullptr, form.smallIcon);
            auto* title = child(dialog.get(), "TitleLable");
            ASSERT_NE(title, nullptr);
            if (icon) {
                EXPECT_LT(icon->x(), title->x());
            }
            auto* close = child(dialog.get(), "CloseBtn");
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->isHidden(), form.closeHidden);
            EXPECT_TRUE(child(dialog.get(), "RefreshBtn")->isHidden());
            EXPECT_EQ(child(dialog.get(), "DlgTitleBar")->height(), DpiTool::scaleDefault(44));
            // The shadow decides several things together: the margin (8 at 96 dpi, 12 at 144), the
            // translucent background, the Tool window type and the PanelShadow child. Without it
            // the dialog is opaque, has no margin and is a plain Dialog.
            EXPECT_EQ(outerMargin(dialog.get()), form.shadow ? DpiTool::scaleDefault(8) : 0);
            EXPECT_EQ(dialog->testAttribute(Qt::WA_TranslucentBackground), form.shadow);
            EXPECT_EQ(dialog->windowType(), form.shadow ? Qt::Tool : Qt::Dialog);
            EXPECT_EQ(child(dialog.get(), "PanelShadow") != nullptr, form.shadow);
            // The shadow belongs to a widget of its own; the inner widget must carry no graphics
            // effect.
            EXPECT_EQ(child(dialog.get(), "DlgInnerWidget")->graphicsEffect(), nullptr);
            EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));

            // The last argument is the distance dragged, so a movable dialog goes from (100, 100)
            // to (130, 120).
            drag(title, QPoint(4, 4), QPoint(30, 20));
            EXPECT_EQ(dialog->pos(), form.movable ? QPoint(130, 120) : QPoint(100, 100));
        }
    }
}

// What a dialog kind shares (a page name its view holds) is released by its current
// dialog, or by any once none is current, never by one a newer dialog replaced.
TEST_F(DialogTest, OnlyTheCurrentDialogOfAKindOrAnyOnceNoneIsMayRelease)
{
    using Open = SingleDialog<CountingDialog>;
    auto first = std::make_unique<CountingDialog>();
    auto second = std::make_unique<CountingDialog>();
    Open::hold(first.get());
    // Holding a second dialog replaces the first without deleting it; both stay owned by the
    // pointers above.
    Open::hold(second.get());
    EXPECT_EQ(Open::current(), second.get());
    EXPECT_FALSE(Open::leave(first.get())) << "replaced";
    EXPECT_EQ(Open::current(), second.get()) << "and the newer one stays current";
    EXPECT_TRUE(Open::leave(second.get()));
    EXPECT_EQ(Open::current(), nullptr);
    EXPECT_TRUE(Open::leave(first.get())) << "none is current";

    Open::hold(first.get());
    // Taking hands over the current dialog and empties the slot in one step, so the same dialog
    // cannot be taken twice.
    EXPECT_EQ(Open::take().data(), first.get());
    EXPECT_EQ(Open::current(), nullptr) << "taken out";
    Open::hold(second.get());
    // Deletes the dialog without a call to leave(). The slot has to notice this by itself, or
    // current() would return a dangling pointer. It also leaves the shared slot empty at the end
    // of the test.
    second.reset();
    EXPECT_EQ(Open::current(), nullptr) << "a dialog deleted elsewhere is no longer current";
}

TEST_F(DialogTest, DraggingTheTitleMovesTheWindowButNotByItsButtons)
{
    for (bool popupWindow : {false, true}) {
        SCOPED_TRACE(popupWindow ? "popup window" : "dialog");
        // Held as a plain QWidget because the same steps run on both window classes; the parts are
        // found by the names the two share.
        std::unique_ptr<QWidget> window;
        if (popupWindow)
            window = std::make_unique<PopupWindow>(nullptr, false, false);
        else
            window = std::make_unique<DialogBase>();
        window->resize(300, 200);
        window->move(200, 150);
        window->show();
        auto* title = child(window.get(), "TitleLable");
        auto* bar = child(window.get(), "DlgTitleBar");
        auto* close = child<PushButton>(window.get(), "CloseBtn");
        ASSERT_TRUE(title && bar && close);

        // A press on the button belongs to the button: if it also reached the title bar, the
        // window would move by (40, 40).
        drag(close, QPoint(3, 3), QPoint(40, 40));
        EXPECT_EQ(window->pos(), QPoint(200, 150));
        // Each drag starts from where the last one ended: (200, 150) plus (-50, 25) is (150, 175),
        // and the next adds (10, -5).
        drag(title, QPoint(2, 2), QPoint(-50, 25));
        EXPECT_EQ(window->pos(), QPoint(150, 175));
        drag(bar, QPoint(bar->width() / 2, 2), QPoint(10, -5));
        EXPECT_EQ(window->pos(), QPoint(160, 170));
        // A move without the left button held moves nothing.
        controls::sendMouse(title, QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window->pos(), QPoint(160, 170));
    }
}

TEST_F(DialogTest, EscapeRunsCancelOnlyWhileTheShortcutIsOn)
{
    CountingDialog dialog;
    auto* edit = new LineEdit;
    dialog.addContentWidget(edit);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.cancels, 1);
    // QDialog's own Escape (reject) would have hidden it.
    EXPECT_TRUE(dialog.isVisible());

    edit->setFocus();
    // With the focus in an edit the key goes to the edit first, and it must still reach the
    // dialog's cancel.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(dialog.cancels, 2);

    // Switched off, Escape has to be swallowed and not just skipped: if it went on to QDialog,
    // reject() would hide the dialog though the cancel count stayed at 2.
    dialog.disableCloseShortcut(true);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(dialog.cancels, 2);
    EXPECT_TRUE(dialog.isVisible());
}

// The switch that silences Escape also refuses a close request from the system, while close()
// called by the program still works.
TEST_F(DialogTest, WhileDisabledTheSystemCannotCloseButTheCodeCan)
{
    DialogBase dialog;
    dialog.show();
    dialog.disableCloseShortcut(true);
    EXPECT_FALSE(closeFromSystem(&dialog));
    EXPECT_TRUE(dialog.isVisible());
    // Closing never rejects: the result set before stays.
    dialog.setResult(QDialog::Accepted);
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    dialog.show();
    dialog.disableCloseShortcut(false);
    EXPECT_TRUE(closeFromSystem(&dialog));
    EXPECT_FALSE(dialog.isVisible());
    // Neither showing the dialog again nor the close from the system has reset the result set
    // earlier.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The three setters take the cancel value first and the confirm value second, although confirm
// stands to the left of cancel in the bar. Swapping the arguments would still compile and would
// label the wrong buttons.
TEST_F(DialogTest, TheBottomButtonsAreSetCancelFirst)
{
    struct Case
    {
        DialogButtons buttons;
        bool confirm;
        bool cancel;
    };
    // The value 9 is none of the named choices; it still gets a bar, but one without buttons.
    const Case cases[] = {{ConfirmButton, true, false},
                          {CancelButton, false, true},
                          {ConfirmCancelButtons, true, true},
                          {NoButtons, false, false},
                          {static_cast<DialogButtons>(9), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        CountingDialog dialog;
        dialog.addBottomBar(c.buttons);
        dialog.show();
        auto* bar = child(&dialog, "DlgBottomBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->height(), 46);
        auto* confirm = child<PushButton>(&dialog, "confirmBtn");
        auto* cancel = child<PushButton>(&dialog, "cancleBtn");
        EXPECT_EQ(confirm != nullptr, c.confirm);
        EXPECT_EQ(cancel != nullptr, c.cancel);

        // Called for every case, including those with one button or none, so the setters have to
        // cope with a button that was not built.
        dialog.setBottomBtnTxt("A", "B");
        dialog.setBottomBtnWidth(70, 90);
        dialog.setBottomBtnVisible(true, true);
        if (cancel) {
            EXPECT_EQ(cancel->text(), "A");
            EXPECT_EQ(cancel->width(), 70);
            cancel->click();
            EXPECT_EQ(dialog.cancels, 1);
        }
        if (confirm) {
            EXPECT_EQ(confirm->text(), "B");
            EXPECT_EQ(confirm->width(), 90);
            confirm->click();
            EXPECT_EQ(dialog.confirms, 1);
        }
        if (confirm && cancel) {
            EXPECT_LT(confirm->x(), cancel->x());
            // The first flag is for cancel, so this hides cancel and keeps confirm.
            dialog.setBottomBtnVisible(false, true);
            EXPECT_TRUE(cancel->isHidden());
            EXPECT_FALSE(confirm->isHidden());
        }
    }
}

// A bottom button is sized by the one text-button rule: as wide as a button that rule sizes
// with the same text, short texts at the bottom bar's least width.
TEST_F(DialogTest, TheBottomButtonsAreSizedByTheOneTextButtonRule)
{
    // The short text falls under the least width; the long one and the Chinese one have to widen
    // the button beyond it.
    for (const QString& text : {QStringLiteral("OK"), QStringLiteral("Add to the blacklist and close"),
                                QStringLiteral("加入黑名单并关闭会话")}) {
        SCOPED_TRACE(text.toStdString());
        CountingDialog dialog;
        dialog.addBottomBar(ConfirmCancelButtons);
        dialog.setBottomBtnTxt(text, text);
        dialog.show();
        PushButton same(text);
        // The expected size comes from a second button put through the same rule, not from fixed
        // pixels, so the test does not depend on the font. The three numbers have to agree with
        // those the bottom bar uses.
        UiUtils::sizeTextButton(&same, 60, 28, 14);
        for (const char* name : {"confirmBtn", "cancleBtn"}) {
            auto* button = child<PushButton>(&dialog, name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->size(), same.size()) << name;
        }
    }
}

// The second argument of addBottomBar turns the key off. The button itself has the focus here, so
// Return would normally press it, and only that flag explains a count of 0.
TEST_F(DialogTest, EnterDisabledKeepsReturnFromTheConfirmButton)
{
    for (bool disabled : {false, true}) {
        CountingDialog dialog;
        dialog.addBottomBar(ConfirmButton, disabled);
        dialog.show();
        auto* confirm = child<PushButton>(&dialog, "confirmBtn");
        confirm->setFocus();
        QTest::keyClick(confirm, Qt::Key_Return);
        EXPECT_EQ(dialog.confirms, disabled ? 0 : 1) << disabled;
    }
}

TEST_F(DialogTest, TitleAndTitleBarButtons)
{
    CountingDialog dialog;
    dialog.setWindowTitle("before");
    // An empty name is ignored and does not clear the title. A real one sets the label and the
    // window title together.
    dialog.setTitleName(QString());
    EXPECT_EQ(dialog.windowTitle(), "before");
    dialog.setTitleName("Rename", 16);
    EXPECT_EQ(child<Label>(&dialog, "TitleLable")->text(), "Rename");
    EXPECT_EQ(child<Label>(&dialog, "TitleLable")->font().pixelSize(), 16);
    EXPECT_EQ(dialog.windowTitle(), "Rename");

    // The close button goes through cancelAction() and does not close the window directly, so a
    // subclass that overrides the action also decides what this button does.
    child<PushButton>(&dialog, "CloseBtn")->click();
    EXPECT_EQ(dialog.cancels, 1);
    // The second argument becomes the button's object name, by which it is then found.
    dialog.setFunctionBtnShow(true, "SettingBtn");
    auto* function = child<PushButton>(&dialog, "SettingBtn");
    ASSERT_NE(function, nullptr);
    EXPECT_FALSE(function->isHidden());

    DialogBase hidden(nullptr, true, false);
    auto* close = child(&hidden, "CloseBtn");
    EXPECT_TRUE(close->isHidden());
    hidden.setCloseBtnShow(true);
    EXPECT_FALSE(close->isHidden());
    hidden.setTitleBarVisible(false);
    EXPECT_TRUE(child(&hidden, "DlgTitleBar")->isHidden());

    OpaqueDialog opaque;
    // isHidden() reads the widget's own flag, so it gives a useful answer although this dialog is
    // never shown; isVisible() would be false for every child.
    EXPECT_FALSE(child(&opaque, "RefreshBtn")->isHidden());
    EXPECT_EQ(outerMargin(&opaque), 0);
    OpaqueDialog noRefresh(false, nullptr, true);
    EXPECT_TRUE(child(&noRefresh, "RefreshBtn")->isHidden());
}

// Unlike the dialogs, this window has no action behind Escape, so the key leaves it open. The
// close button and the cancel button both close it, which is why it is shown again between the
// two.
TEST_F(DialogTest, APopupWindowIgnoresEscapeAndClosesByItsButton)
{
    PopupWindow window(nullptr, false, true);
    window.addBottomBar(PW_ConfirmCancel);
    window.setTitleName("Reminder");
    window.show();
    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_NE(child(&window, "SmallMirtIcon"), nullptr);
    EXPECT_EQ(child<Label>(&window, "TitleLable")->font().weight(), 57);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    child<PushButton>(&window, "CloseBtn")->click();
    EXPECT_FALSE(window.isVisible());
    window.show();
    child<PushButton>(&window, "cancleBtn")->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DialogTest, TheTipDialogShowsItsIconsAndReportsEveryWayOut)
{
    CommonTipDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(340, 180));
    EXPECT_EQ(child<Label>(&dialog, "TitleLable")->text(), controls::shown("vorq::CommonTipDialog", "hint"));
    dialog.setIconTips("warn");
    EXPECT_FALSE(child(&dialog, "CommonTipWarnIcon")->isHidden());
    EXPECT_TRUE(child(&dialog, "CommonTipInfoIcon")->isHidden());
    EXPECT_TRUE(child(&dialog, "CommonTipErrorIcon")->isHidden());
    // Icons add up: asking for "info" leaves the "warn" icon showing. A word other than these two
    // brings the error icon.
    dialog.setIconTips("info");
    EXPECT_FALSE(child(&dialog, "CommonTipWarnIcon")->isHidden());
    EXPECT_FALSE(child(&dialog, "CommonTipInfoIcon")->isHidden());
    dialog.setIconTips("anything");
    EXPECT_FALSE(child(&dialog, "CommonTipErrorIcon")->isHidden());

    // The four ways to leave the dialog. Only the first may report a confirm; the other three must
    // all arrive as a cancel.
    const std::pair<const char*, std::function<void(CommonTipDialog&)>> ways[] = {
        {"confirm", [](CommonTipDialog& d) { child<PushButton>(&d, "confirmBtn")->click(); }},
        {"cancel", [](CommonTipDialog& d) { child<PushButton>(&d, "cancleBtn")->click(); }},
        {"close", [](CommonTipDialog& d) { child<PushButton>(&d, "CloseBtn")->click(); }},
        {"escape", [](CommonTipDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        CommonTipDialog tip;
        QSignalSpy confirmed(&tip, &CommonTipDialog::sigConfirm);
        QSignalSpy cancelled(&tip, &CommonTipDialog::sigCancel);
        // Both signals come while it still shows.
        bool visibleWhenTold = false;
        QObject scope; // the dialog outlives the flag: the connections end first
        QObject::connect(&tip, &CommonTipDialog::sigConfirm, &scope, [&] { visibleWhenTold = tip.isVisible(); });
        QObject::connect(&tip, &CommonTipDialog::sigCancel, &scope, [&] { visibleWhenTold = tip.isVisible(); });
        tip.show();
        leave(tip);
        // The counts are exact, so a way out that reported twice, or sent both signals, would
        // fail.
        EXPECT_EQ(confirmed.count(), std::string(name) == "confirm" ? 1 : 0);
        EXPECT_EQ(cancelled.count(), std::string(name) == "confirm" ? 0 : 1);
        EXPECT_TRUE(visibleWhenTold);
        EXPECT_FALSE(tip.isVisible());
    }

    // With NoButtons the buttons do not exist at all; they are not merely hidden.
    CommonTipDialog bare(NoButtons);
    EXPECT_EQ(child(&bare, "confirmBtn"), nullptr);
    EXPECT_EQ(child(&bare, "cancleBtn"), nullptr);
}

TEST_F(DialogTest, TipLinksOpenWebAddressesOnlyAndServerTextStaysText)
{
    // The catcher also takes the schemes that must not be opened, so a link let through by mistake
    // would be recorded in the list and fail the count.
    UrlCatcher catcher({"http", "https", "javascript", "file"});
    CommonTipDialog dialog;
    auto* text = child<Label>(&dialog, "CommonTipText");
    ASSERT_NE(text, nullptr);
    dialog.setTipInfo("Read <a href='https://example.com/help'>the help</a>", Qt::RichText);
    // The label must not open links itself, because then the dialog would have no chance to check
    // the scheme. It only emits linkActivated, and of the three links sent below just the https
    // one is passed on.
    EXPECT_FALSE(text->openExternalLinks());
    EXPECT_TRUE(text->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
    emit text->linkActivated("https://example.com/help");
    emit text->linkActivated("javascript:alert(1)");
    emit text->linkActivated("file:///etc/passwd");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl("https://example.com/help"));

    // Plain text unless the caller says the text is its own markup.
    const QString fromServer = "<a href='javascript:alert(1)'>prize</a><img src='http://example.com/x.png'>";
    // The same label held rich text a moment ago, so this call also has to take back the text
    // format and the clickable links. The markup then appears letter for letter.
    dialog.setTipInfo(fromServer);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), fromServer);
    EXPECT_FALSE(text->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
}

// One text typed into the modify dialog and what confirming it should do. A null emitted text
// means refused, which is not the same as "", an accepted empty text. The error is the
// untranslated message, where %1 stands for the limit; a maxLength of 0 means no limit.
struct ModifyCase
{
    const char* name;
    const char* typed;
    bool checkEmpty;
    int maxLength;
    const char* emitted; // null: refused
    const char* error;
};

// Where the list of cases shows the parameter.
void PrintTo(const ModifyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ModifyDialogTest : public UiTest, public ::testing::WithParamInterface<ModifyCase>
{
};

// Checks both outcomes of confirming: an accepted text is emitted trimmed and closes the dialog,
// while a refused one emits nothing, keeps it open and shows the error.
TEST_P(ModifyDialogTest, ConfirmChecksTheTrimmedText)
{
    const ModifyCase& c = GetParam();
    CommonModifyInfoDialog dialog("Rename", "Name");
    dialog.setCheckEmpty(c.checkEmpty);
    dialog.setMaxLength(c.maxLength);
    dialog.show();
    QSignalSpy texts(&dialog, &CommonModifyInfoDialog::sigText);
    dialog.setContentText(QString::fromUtf8(c.typed));
    child<PushButton>(&dialog, "confirmBtn")->click();
    auto* error = child<QLabel>(&dialog, "ErrorLabel");
    auto* edit = child<LineEdit>(&dialog, "ContentEdit");
    if (c.emitted) {
        ASSERT_EQ(texts.count(), 1);
        EXPECT_EQ(texts.at(0).at(0).toString(), QString::fromUtf8(c.emitted));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(error->isHidden());
        return;
    }
    EXPECT_EQ(texts.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(error->isHidden());
    QString expected = controls::shown("vorq::CommonModifyInfoDialog", c.error);
    // Only the message about length has a place for a number, and QString::arg warns when there is
    // none. With a limit of 5 it reads "exceeds 5 words".
    if (expected.contains("%1"))
        expected = expected.arg(c.maxLength);
    EXPECT_EQ(error->text(), expected);
    // The error label sits 2 pixels below the edit and lines up with its left side.
    EXPECT_EQ(error->pos(), QPoint(edit->x(), edit->y() + edit->height() + 2));
    EXPECT_TRUE(edit->property("errorStatus").toBool());

    // Typing takes the error away.
    QTest::keyClicks(edit, "x");
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(edit->property("errorStatus").toBool());
}

// The limit counts what is left after trimming: "  abcde  " has nine characters, yet passes a
// limit of 5. The names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, ModifyDialogTest,
    ::testing::Values(ModifyCase{"SpacesAreEmpty", "   ", true, 0, nullptr, "The input cannot be empty!"},
                      ModifyCase{"SpacesPassUnchecked", "   ", false, 0, "", nullptr},
                      ModifyCase{"FiveOfFive", "abcde", true, 5, "abcde", nullptr},
                      ModifyCase{"SixOfFive", "abcdef", true, 5, nullptr, "The input exceeds %1 words"},
                      ModifyCase{"FiveOfFiveTrimmed", "  abcde  ", true, 5, "abcde", nullptr},
                      ModifyCase{"Trimmed", "  abc  ", true, 0, "abc", nullptr},
                      ModifyCase{"NoLimit", "a very long name of a group that goes on and on", true, 0,
                                 "a very long name of a group that goes on and on", nullptr}),
    [](const ::testing::TestParamInfo<ModifyCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheModifyDialogIgnoresReturnAndMarksAnEmptyMessage)
{
    CommonModifyInfoDialog dialog("Remark", "Remark");
    EXPECT_EQ(dialog.size(), QSize(340, 200));
    dialog.show();
    QSignalSpy texts(&dialog, &CommonModifyInfoDialog::sigText);
    auto* edit = child<LineEdit>(&dialog, "ContentEdit");
    QTest::keyClicks(edit, "abc");
    // The text is valid, so a confirm would have emitted it; nothing arrives because Return itself
    // is ignored.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(texts.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    // An empty message marks the edit as wrong but shows no label. hideErrorLabel() takes that
    // mark away too.
    dialog.showErrorLabel(QString());
    EXPECT_TRUE(child(&dialog, "ErrorLabel")->isHidden());
    EXPECT_TRUE(edit->property("errorStatus").toBool());
    dialog.hideErrorLabel();
    EXPECT_FALSE(edit->property("errorStatus").toBool());
    // A second init builds nothing more.
    dialog.init();
    EXPECT_EQ(dialog.findChildren<LineEdit*>().size(), 1);
}

TEST_F(DialogTest, TheControlsSpeakTheInterfaceLanguage)
{
    LanguageManager* languages = LanguageManager::Instance();
    // Chinese is chosen before the controls below are built, and each is checked as built, without
    // a later change of language.
    languages->init(LANGUAGE_CHINESE);
    languages->changeLanguage(LANGUAGE_CHINESE);
    CommonTipDialog tip;
    EXPECT_EQ(child<Label>(&tip, "TitleLable")->text(), QString::fromUtf8("提示"));
    EXPECT_EQ(child<PushButton>(&tip, "confirmBtn")->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(child<PushButton>(&tip, "cancleBtn")->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(child(&tip, "CloseBtn")->toolTip(), QString::fromUtf8("关闭"));
    PopupWindow window;
    window.addBottomBar(PW_Confirm);
    EXPECT_EQ(child<PushButton>(&window, "confirmBtn")->text(), QString::fromUtf8("确定"));
    CommonModifyInfoDialog modify;
    modify.setMaxLength(3);
    modify.setContentText("abcd");
    // Called directly, without showing the dialog or clicking. Four letters exceed the limit of 3,
    // so the translated message has to carry that 3.
    modify.confirmAction();
    EXPECT_EQ(child<QLabel>(&modify, "ErrorLabel")->text(), QString::fromUtf8("输入内容超过3个字"));
    StateSwitchWidget presence;
    presence.changeState(3);
    EXPECT_EQ(child<Label>(&presence, "UserStateText")->text(), QString::fromUtf8("挂起"));
    InfoTipWidget bar;
    // With an empty link text the bar falls back to its own translated wording.
    bar.setLinkUrl("https://example.com", QString());
    EXPECT_TRUE(child<Label>(&bar, "DetailWebUrl")->text().contains(QString::fromUtf8("查看详情")));

    // A new dialog is built for the English check; the one made earlier is not looked at again.
    // The manager is one shared instance, so this choice also outlives the test.
    languages->changeLanguage(LANGUAGE_ENGLISH);
    CommonTipDialog english;
    EXPECT_EQ(child<PushButton>(&english, "confirmBtn")->text(), "Confirm");
    EXPECT_EQ(child<Label>(&english, "TitleLable")->text(), "Hint");
}

} // namespace
