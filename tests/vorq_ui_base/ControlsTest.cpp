/*
 * Drives the push, text, dot and radio buttons, the labels, the base widget and the shadow helpers
 * with synthetic events, then checks their signals, properties and painted pixels. Events are sent
 * straight to a widget, so a signal emitted by its handler can be counted on the next line.
 * Painted results are read back from grabbed pictures at points worked out from the sizes set in
 * the test. The shadow tests build two equal windows, one drawn by the graphics effect and one by
 * the panel shadow, and use the effect's picture as the reference for the other.
 */
#include "UiTestSupport.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <QCursor>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using namespace vorq;

namespace {

// sendEvent runs the handler before it returns, so a spy can be read right after. The pointer
// itself doesn't move, and this bare event carries no position.
void enter(QWidget* widget)
{
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// The grab renders the widget with its children even if it was never shown. The coordinates match
// the widget's own only at a device pixel ratio of 1, as the picture is measured in device pixels.
QColor pixel(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

using ControlsTest = UiTest;

TEST_F(ControlsTest, APushButtonTellsEachEntryOnce)
{
    PushButton button("ok");
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy hovered(&button, &PushButton::hovered);
    for (int i = 0; i < 3; ++i) {
        enter(&button);
        leave(&button);
    }
    EXPECT_EQ(hovered.count(), 3);
    // Two entries with no leave between them count as one: 3 from the loop plus 1 makes 4. The
    // text button below has no such memory and reports both of its entries.
    enter(&button);
    enter(&button);
    EXPECT_EQ(hovered.count(), 4);

    TextButton text("more");
    QSignalSpy textHovered(&text, &TextButton::hovered);
    enter(&text);
    enter(&text);
    EXPECT_EQ(textHovered.count(), 2);
}

// buttonClicked follows the release of either mouse button, its argument true for the left and
// false for the right. Qt's own clicked needs a left release inside the button, so the two signals
// are counted side by side.
TEST_F(ControlsTest, APushButtonReportsLeftAndRightReleases)
{
    PushButton button("ok");
    button.resize(80, 30);
    button.show();
    QSignalSpy released(&button, &PushButton::buttonClicked);
    QSignalSpy clicked(&button, &QPushButton::clicked);

    QTest::mouseClick(&button, Qt::RightButton);
    ASSERT_EQ(released.count(), 1);
    EXPECT_FALSE(released.at(0).at(0).toBool());
    EXPECT_EQ(clicked.count(), 0);

    // The button is 80 wide, so the release at x 200 falls outside it. Qt drops the click there,
    // while buttonClicked still reports the left release.
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    ASSERT_EQ(released.count(), 2);
    EXPECT_TRUE(released.at(1).at(0).toBool());
    EXPECT_EQ(clicked.count(), 0);

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(released.count(), 3);
}

TEST_F(ControlsTest, EnterCanBeSwallowedSpaceStillClicks)
{
    PushButton button("ok");
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy moved(&button, &PushButton::sigMove);
    button.show();
    button.setFocus();
    button.SetEnterKeyDisable(true);
    // Return and the keypad's Enter are two different key codes, so both have to be swallowed.
    // Space goes another way and keeps working for keyboard users.
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Enter);
    EXPECT_EQ(clicked.count(), 0);
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);

    // Showing the button may already have emitted sigMove, so only the difference counts: one for
    // the move and one for the resize.
    const int before = moved.count();
    button.move(5, 5);
    button.resize(90, 31);
    EXPECT_EQ(moved.count(), before + 2);
}

// Return on the push button the keyboard is on presses it, in a window as in a dialog;
// Return in a dialog's field stays its default button's.
TEST_F(ControlsTest, ReturnPressesTheFocusedPushButtonAsSpaceDoes)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* expand = new PushButton("Expand", &window);
    auto* find = new TextButton("Find", &window);
    layout->addWidget(expand);
    layout->addWidget(find);
    window.show();
    // The spy is made inside the loop, so each button starts from zero: Return, Enter and Space
    // give 3, and Ctrl+Return must leave it at 3.
    for (QPushButton* button : {static_cast<QPushButton*>(expand), static_cast<QPushButton*>(find)}) {
        QSignalSpy clicked(button, &QPushButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // Qt marks the keypad's Enter with KeypadModifier. A check that refuses every modifier
        // would lose this key along with Ctrl+Return.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicked.count(), 3) << button->text().toStdString();
        // Not with a modifier: Ctrl+Return is a shortcut's.
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(clicked.count(), 3) << button->text().toStdString();
    }
    QSignalSpy released(expand, &PushButton::buttonClicked);
    QTest::keyClick(expand, Qt::Key_Return);
    ASSERT_EQ(released.count(), 1);
    EXPECT_TRUE(released.at(0).at(0).toBool());

    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    auto* save = new PushButton("Save", &dialog);
    auto* other = new PushButton("Other", &dialog);
    // Push buttons in a dialog are auto-default, and Qt itself presses a focused auto-default
    // button on Return. With that off, Qt would pass the key on to the dialog and press Save, so a
    // click on Other can only come from the button's own key handling.
    other->setAutoDefault(false);
    auto* rows = new QVBoxLayout(&dialog);
    rows->addWidget(field);
    rows->addWidget(save);
    rows->addWidget(other);
    save->setDefault(true);
    dialog.show();
    QSignalSpy saved(save, &QPushButton::clicked);
    QSignalSpy otherClicked(other, &QPushButton::clicked);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(otherClicked.count(), 1) << "Return on the focused button presses that button";
    EXPECT_EQ(saved.count(), 0);
    field->setFocus();
    // A line edit doesn't consume Return, so the key reaches the dialog, which presses its default
    // button. The count of Other stays at the 1 from before.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saved.count(), 1) << "Return in the field presses the dialog's default";
    EXPECT_EQ(otherClicked.count(), 1);
}

// The probes follow the dot's diameter d. At 96 DPI d is 8, so the dot's centre is read at (96,
// 4), and the points (90, 4) and (96, 10) just left of it and below it must still show the white
// background. The button's width of 100 isn't scaled, so the right edge stays put at both DPIs.
TEST_F(ControlsTest, TheUnreadDotSitsInTheTopRightCorner)
{
    for (int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        ReadDotButton button("inbox");
        // A plain white background without a border makes each pixel outside the dot exactly
        // white, whatever the skin would paint.
        button.setStyleSheet("QPushButton { background: white; border: none; }");
        button.resize(100, 30);
        const int d = DpiTool::scaleDefault(8);
        button.changeShowDot(true);
        const QColor dot = pixel(&button, 100 - d / 2, d / 2);
        EXPECT_GT(dot.red(), 200) << dpi;
        EXPECT_LT(dot.green(), 120) << dpi;
        EXPECT_EQ(pixel(&button, 100 - d - 2, d / 2), QColor(Qt::white)) << dpi;
        EXPECT_EQ(pixel(&button, 100 - d / 2, d + 2), QColor(Qt::white)) << dpi;
        button.changeShowDot(false);
        EXPECT_EQ(pixel(&button, 100 - d / 2, d / 2), QColor(Qt::white)) << dpi;
    }
}

TEST_F(ControlsTest, RadioIndicatorsTakeTheirSizeFromAStyleSheet)
{
    RadioButton radio("one");
    radio.changeStyleSize(16, 18);
    EXPECT_EQ(radio.styleSheet(), "QRadioButton::indicator{width: 16px; height: 18px;}");
}

// The type reads as the enumerator's name rather than a number, so a style-sheet selector can
// match it. Setting the hovered property has to reach what GetHovered returns, not just sit beside
// it.
TEST_F(ControlsTest, LabelsPublishTheirTypeByName)
{
    Label label;
    EXPECT_EQ(label.property("labelType").toString(), "UnKnownType");
    label.SetLabelType(Label::TitleType);
    EXPECT_EQ(label.property("labelType").toString(), "TitleType");
    label.setProperty("hovered", true);
    EXPECT_TRUE(label.GetHovered());
    label.SetDoubleDigits(true);
    EXPECT_TRUE(label.property("doubleDigits").toBool());

    label.setEnableCopy();
    EXPECT_EQ(label.textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_EQ(label.contextMenuPolicy(), Qt::NoContextMenu);

    QSignalSpy doubleClicked(&label, &Label::SigMouseDoubleClicked);
    label.show();
    QTest::mouseDClick(&label, Qt::LeftButton);
    EXPECT_EQ(doubleClicked.count(), 1);
}

TEST_F(ControlsTest, LabelIconsTakeTheLabelsSize)
{
    QTemporaryDir dir;
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));
    Label label;
    label.resize(30, 20);
    label.showIcon(dir.filePath("p.png"));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(30, 20));
    // A file that can't be read clears the picture shown before, rather than leaving the old one
    // in place.
    label.showIcon(dir.filePath("missing.png"));
    EXPECT_TRUE(label.pixmap(Qt::ReturnByValue).isNull());
    // The picture is put back first, so that the null pixmap at the end proves that a label of
    // size 0 by 0 clears it and isn't a leftover of the missing file.
    label.showIcon(dir.filePath("p.png"));
    label.resize(0, 0);
    label.showIcon(dir.filePath("p.png"));
    EXPECT_TRUE(label.pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(ControlsTest, TheRequiredMarkSitsLeftOfTheTextAtTheRight)
{
    RedStarLabel caption("Name");
    caption.setFontSize(14);
    caption.resize(300, 24);
    caption.show();
    QApplication::processEvents();
    auto* star = caption.findChild<Label*>("StarLbl");
    auto* text = caption.findChild<Label*>("TextLbl");
    ASSERT_TRUE(star && text);
    EXPECT_EQ(star->text(), "*");
    EXPECT_EQ(star->width(), 14);
    // QRect::right() is the last column inside, x + width - 1, so 299 means the text touches the
    // edge of the 300 wide caption. For the same reason the star's right() + 1 equals the text's
    // left() when no gap lies between them.
    EXPECT_EQ(text->geometry().right(), 299);
    EXPECT_EQ(star->geometry().right() + 1, text->geometry().left());
    EXPECT_EQ(text->font().pixelSize(), 14);
}

TEST_F(ControlsTest, StyleSheetsPaintABaseWidget)
{
    // Qt doesn't draw a style-sheet background for a QWidget subclass unless the subclass paints
    // it or sets WA_StyledBackground; the middle pixel checks that it's there.
    BaseWidget widget;
    widget.setStyleSheet("background-color: #FF0000;");
    widget.resize(20, 20);
    EXPECT_EQ(pixel(&widget, 10, 10), QColor("#FF0000"));
}

TEST_F(ControlsTest, ThePointerIsInsideAPopupUpToItsLastPixel)
{
    // The popup covers x 100 to 149 and y 100 to 139. It's never shown, so cursorInside has to go
    // by the geometry alone: (149, 139) is its last pixel, and x 150 or y 140 is already outside.
    BaseWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(100, 100, 50, 40);
    QCursor::setPos(149, 139);
    EXPECT_TRUE(popup.cursorInside());
    QCursor::setPos(100, 100);
    EXPECT_TRUE(popup.cursorInside());
    QCursor::setPos(150, 139);
    EXPECT_FALSE(popup.cursorInside());
    QCursor::setPos(120, 140);
    EXPECT_FALSE(popup.cursorInside());
}

TEST_F(ControlsTest, OneShadowAndTheTranslucencyAsAsked)
{
    for (bool translucentBefore : {false, true}) {
        QWidget widget;
        widget.setAttribute(Qt::WA_TranslucentBackground, translucentBefore);
        BorderUtils::setDefaultShandow(&widget);
        // The second call must replace the first effect instead of adding to it. The effects are
        // looked up as child objects, so a leftover one would be counted even though the widget
        // uses only one.
        BorderUtils::setDefaultShandow(&widget);
        const auto effects = widget.findChildren<QGraphicsDropShadowEffect*>();
        ASSERT_EQ(effects.size(), 1);
        EXPECT_EQ(widget.graphicsEffect(), effects.first());
        EXPECT_EQ(effects.first()->color(), QColor(0, 0, 0, 40));
        EXPECT_EQ(effects.first()->blurRadius(), 10);
        EXPECT_EQ(effects.first()->offset(), QPointF(0, 0));
        EXPECT_EQ(widget.testAttribute(Qt::WA_TranslucentBackground), translucentBefore);
    }
    QWidget widget;
    // The same 40 and 10 that the loop found as alpha and blur radius; only the last argument
    // differs, and it alone turns the translucency on.
    BorderUtils::setDefaultShandow(&widget, 40, 10, true);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_TranslucentBackground));
}

// A translucent window holding a dialog panel (rounded by the skin) with a label in it,
// its shadow drawn by the effect or by the panel shadow.
struct ShadowedWindow
{
    explicit ShadowedWindow(bool effect)
    {
        window.setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(&window);
        // The margin must be wider than the shadow's reach of 10, or the window's edge would cut
        // the shadow off.
        layout->setContentsMargins(12, 12, 12, 12);
        panel = new BaseWidget;
        panel->setObjectName("DlgInnerWidget");
        layout->addWidget(panel);
        auto* label = new Label;
        label->setText("Shadowed");
        (new QVBoxLayout(panel))->addWidget(label);
        if (effect)
            BorderUtils::setDefaultShandow(panel);
        else
            BorderUtils::setPanelShadow(panel);
        window.resize(240, 160);
        // Neither window takes the activation as it shows, so an active and an inactive look can't
        // make the two pictures differ.
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.show();
        QApplication::processEvents();
    }
    // Looked up anew on each call, so it gives null once the shadow is deleted. The search starts
    // at the window because the shadow is the panel's sibling, not its child.
    QWidget* shadow() const { return window.findChild<QWidget*>("PanelShadow"); }
    // Owns the panel through its layout. After a test deletes the panel itself, the pointer below
    // must not be used again.
    QWidget window;
    BaseWidget* panel = nullptr;
};

// The shadow is faint (alpha 40 at most): the pictures must agree to within rounding, closer
// than a golden's tolerance.
void expectSamePictures(ShadowedWindow& made, ShadowedWindow& byEffect)
{
    // Lets pending layout and repaint work from a resize or a skin change finish before either
    // window is grabbed.
    QApplication::processEvents();
    const QImage actual = made.window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = byEffect.window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    // The largest difference in a single channel over the whole picture, so a mismatch fails once
    // rather than once per pixel. Alpha 20 against 21 passes, 20 against 22 doesn't.
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb one = actual.pixel(x, y);
            const QRgb other = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(one) - qAlpha(other)), std::abs(qRed(one) - qRed(other)),
                              std::abs(qGreen(one) - qGreen(other)), std::abs(qBlue(one) - qBlue(other))});
        }
    }
    EXPECT_LE(worst, 1);
}

TEST_F(ControlsTest, APanelShadowDrawsTheEffectsShadowAndFollowsItsPanel)
{
    ShadowedWindow made(false);
    ShadowedWindow byEffect(true);
    ASSERT_NE(made.shadow(), nullptr);
    EXPECT_EQ(made.panel->graphicsEffect(), nullptr);
    expectSamePictures(made, byEffect);
    // The shadow falls in the margin, not past the blur radius.
    const QImage picture = made.window.grab().toImage();
    // With the margin of 12 the point is at x 10, 2 pixels left of the panel and halfway down the
    // window's 160. The shadow reaches 10 outwards, so the outermost 2 pixels, the corner among
    // them, stay fully transparent.
    EXPECT_GT(qAlpha(picture.pixel(made.panel->x() - 2, 80)), 4);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);

    // A new size (odd, so the blur's half-scaled grid falls otherwise on the edges), and a new
    // skin size that rounds the panel further, are drawn anew.
    for (ShadowedWindow* window : {&made, &byEffect})
        window->window.resize(301, 221);
    expectSamePictures(made, byEffect);
    testsupport::useDpiAndSkin(144, "geekblue");
    expectSamePictures(made, byEffect);
    // The reach of 10 isn't scaled: it's the same at 144 DPI as at 96.
    EXPECT_EQ(made.shadow()->geometry(), made.panel->geometry().adjusted(-10, -10, 10, 10));

    // Always right under the panel, and shown with it.
    made.panel->lower();
    // The list of children is in stacking order, bottom first, and the reference follows later
    // changes. Lowering the panel puts it below its shadow until the shadow moves down too.
    const QObjectList& order = made.window.children();
    EXPECT_EQ(order.indexOf(made.shadow()) + 1, order.indexOf(made.panel));
    made.panel->hide();
    EXPECT_TRUE(made.shadow()->isHidden());
    made.panel->show();
    EXPECT_TRUE(made.shadow()->isVisible());

    // Set again, or over an effect, it stays one shadow.
    BorderUtils::setPanelShadow(made.panel);
    BorderUtils::setPanelShadow(byEffect.panel);
    for (ShadowedWindow* window : {&made, &byEffect}) {
        EXPECT_EQ(window->window.findChildren<QWidget*>("PanelShadow").size(), 1);
        EXPECT_EQ(window->panel->graphicsEffect(), nullptr);
    }
    delete made.panel;
    // An object released with deleteLater goes only when its deferred delete is delivered, and
    // outside a running event loop that has to be asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(made.shadow(), nullptr);
}

} // namespace
