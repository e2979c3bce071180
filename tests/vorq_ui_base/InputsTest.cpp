#include "ControlTestSupport.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/InfoTipWidget.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace vorq;
using controls::ShortTimings;

namespace {

class SearchFrameTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_frame = std::make_unique<SearchFrame>();
        m_edit = m_frame->findChild<LineEdit*>("InputLineEdit");
        m_reports = std::make_unique<QSignalSpy>(m_frame.get(), &SearchFrame::sigTextChanged);
    }

    ShortTimings m_timings;
    std::unique_ptr<SearchFrame> m_frame;
    LineEdit* m_edit = nullptr;
    std::unique_ptr<QSignalSpy> m_reports;

    // Waits out a whole delay and more.
    void quiet() { testsupport::pumpFor(3 * UiTimings::current().searchDelay); }
};

TEST_F(SearchFrameTest, KeysWithinTheDelayGiveOneReportOfTheWholeText)
{
    ASSERT_NE(m_edit, nullptr);
    EXPECT_EQ(m_edit->maxLength(), 30);
    QTest::keyClicks(m_edit, "abc");
    EXPECT_EQ(m_reports->count(), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_reports->count() == 1; }));
    quiet();
    ASSERT_EQ(m_reports->count(), 1);
    EXPECT_EQ(m_reports->at(0).at(0).toString(), "abc");

    // A space after the word changes nothing that is reported.
    QTest::keyClick(m_edit, Qt::Key_Space);
    quiet();
    EXPECT_EQ(m_reports->count(), 1);
    EXPECT_EQ(m_frame->getSearchText(), "abc ");

    // Typed and taken back within one delay: nothing new either.
    QTest::keyClick(m_edit, Qt::Key_X);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    quiet();
    EXPECT_EQ(m_reports->count(), 1);
}

TEST_F(SearchFrameTest, ClearingAReportedWordReportsAnEmptyTextOnce)
{
    auto* clear = m_frame->findChild<PushButton*>("SearchFrameClear");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isHidden());
    m_frame->setSearchText("  order 42  ");
    EXPECT_FALSE(clear->isHidden());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_reports->count() == 1; }));
    EXPECT_EQ(m_reports->at(0).at(0).toString(), "order 42");
    clear->click();
    EXPECT_TRUE(clear->isHidden());
    EXPECT_TRUE(m_frame->getSearchText().isEmpty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_reports->count() == 2; }));
    quiet();
    EXPECT_EQ(m_reports->count(), 2);
    EXPECT_EQ(m_reports->at(1).at(0).toString(), "");
}

TEST_F(SearchFrameTest, EmptyingTheBoxFromCodeReportsNothingAndTheSameWordTypedAgainIsNew)
{
    m_frame->setSearchText("order 42");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_reports->count() == 1; }));
    m_frame->clearSearchText();
    quiet();
    EXPECT_EQ(m_reports->count(), 1) << "a tab switch empties the box without a report";
    m_frame->setSearchText("order 42");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_reports->count() == 2; }));
    EXPECT_EQ(m_reports->at(1).at(0).toString(), "order 42");
}

TEST_F(SearchFrameTest, FocusIsReportedAndMarked)
{
    QSignalSpy focus(m_frame.get(), &SearchFrame::sigSearchFocus);
    m_frame->show();
    m_frame->activateWindow();
    m_frame->setSearchFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_frame->hasSearchFocus(); }));
    ASSERT_GE(focus.count(), 1);
    EXPECT_TRUE(focus.last().at(0).toBool());
    EXPECT_TRUE(m_frame->property("focusStatus").toBool());
    m_frame->clearSearchFocus();
    EXPECT_FALSE(focus.last().at(0).toBool());
    EXPECT_FALSE(m_frame->property("focusStatus").toBool());
}

using InputsTest = UiTest;

TEST_F(InputsTest, TheAddFieldHandsOverTrimmedTextAndShowsEmptyInputUnderIt)
{
    QWidget page;
    page.resize(400, 200);
    auto* field = new InputAddLineEdit(&page, true);
    field->setGeometry(20, 30, 300, 28);
    page.show();
    QSignalSpy added(field, &InputAddLineEdit::sigAddText);
    auto* edit = field->findChild<LineEdit*>("InputEdit");
    auto* button = field->findChild<PushButton*>("AddButton");
    auto* error = page.findChild<Label*>("AddErrorLabel");
    ASSERT_TRUE(edit && button && error);
    EXPECT_NE(error->parentWidget(), field);

    QTest::keyClicks(edit, "   ");
    button->click();
    EXPECT_EQ(added.count(), 0);
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), controls::shown("vorq::InputAddLineEdit", "The input cannot be empty!"));
    EXPECT_EQ(error->pos(), QPoint(20 + 6, 30 + 28 + 8));
    EXPECT_TRUE(field->property("errorStatus").toBool());
    QTest::keyClicks(edit, "vip");
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(field->property("errorStatus").toBool());
    button->click();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), "vip");
}

TEST_F(InputsTest, WithoutTheFlagErrorsAreToastsAndTheLookClearsAgain)
{
    QWidget page;
    auto* field = new InputAddLineEdit(&page, false);
    page.show();
    field->findChild<PushButton*>("AddButton")->click();
    const QList<Toast*> toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(page.findChild<Label*>("AddErrorLabel")->isHidden());
    EXPECT_TRUE(field->property("errorStatus").toBool());
    QTest::keyClicks(field->findChild<LineEdit*>("InputEdit"), "a");
    EXPECT_FALSE(field->property("errorStatus").toBool());

    // Without a parent there is no label to show.
    InputAddLineEdit lonely(nullptr, true);
    lonely.showErrorLabel("gone");
    EXPECT_FALSE(lonely.property("errorStatus").toBool());
}

TEST_F(InputsTest, TheAddButtonTakesItsNewSizeAtTheNextDensityChange)
{
    InputAddLineEdit field(nullptr, true);
    auto* button = field.findChild<PushButton*>("AddButton");
    EXPECT_EQ(button->size(), QSize(42, 26));
    field.setBtnSize(QSize(60, 30));
    EXPECT_EQ(button->size(), QSize(42, 26));
    testsupport::useDpiAndSkin(144, "geekblue");
    field.adjustForDpi();
    EXPECT_EQ(button->size(), QSize(90, 45));
}

// A combo box on a window, with rows, shown.
class ComboBoxTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_window.resize(400, 300);
        m_combo = new ComboBoxWidget(&m_window);
        m_combo->setGeometry(50, 40, 180, 30);
        m_window.show();
    }
    void TearDown() override
    {
        m_combo->hidePopupWidget();
        UiTest::TearDown();
    }
    ListPopupWidget* popup() { return m_combo->findChild<ListPopupWidget*>(); }
    void open() { QTest::mouseClick(m_combo, Qt::LeftButton); }
    void choose(int row)
    {
        QList<ListComboItem*> rows = popup()->findChildren<ListComboItem*>();
        QTest::mouseClick(rows.at(row), Qt::LeftButton);
    }

    QWidget m_window;
    ComboBoxWidget* m_combo = nullptr;
};

TEST_F(ComboBoxTest, ItOpensFourPixelsBelowAndExactlyAsWide)
{
    for (const char* text : {"Today", "This week", "This month"})
        m_combo->addItem(text);
    popup()->setFixedWidth(322);
    open();
    ASSERT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->pos(), m_combo->mapToGlobal(QPoint(0, 30 + 4)));
    EXPECT_EQ(popup()->width(), 180);
}

TEST_F(ComboBoxTest, WithoutRowsItOpensOnlyWithALayout)
{
    open();
    EXPECT_FALSE(popup()->isVisible());
    auto* extra = new QHBoxLayout;
    extra->addWidget(new QLabel("No shops"));
    m_combo->popAddLayout(extra);
    open();
    EXPECT_TRUE(popup()->isVisible());
    m_combo->hidePopupWidget();
    m_combo->popAddLayout(nullptr);
    open();
    EXPECT_FALSE(popup()->isVisible());
}

TEST_F(ComboBoxTest, RowsOfEqualTextsReportTheirOwnIndex)
{
    for (const char* text : {"Shop", "Shop", "Outlet"})
        m_combo->addItem(text);
    QSignalSpy changed(m_combo, &ComboBoxWidget::currentIndexChanged);
    // The combo box outlives this test's locals (it may report again as it goes): the
    // connection ends with this scope.
    bool hiddenWhenTold = false;
    QObject scope;
    QObject::connect(m_combo, &ComboBoxWidget::currentIndexChanged, &scope,
                     [&] { hiddenWhenTold = !popup()->isVisible(); });
    open();
    choose(1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(m_combo->currentIndex(), 1);
    EXPECT_EQ(m_combo->getCurText(), "Shop");
    EXPECT_TRUE(hiddenWhenTold);
    open();
    choose(0);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 0);
    open();
    choose(2);
    EXPECT_EQ(changed.at(2).at(0).toInt(), 2);
    EXPECT_EQ(m_combo->getCurText(), "Outlet");
}

TEST_F(ComboBoxTest, IndexAndTextAreShownWithoutReportsOrChangesToTheRows)
{
    for (const char* text : {"Today", "This week", "This month"})
        m_combo->addItem(text);
    QSignalSpy changed(m_combo, &ComboBoxWidget::currentIndexChanged);
    m_combo->setCurrentIndex(1);
    EXPECT_EQ(m_combo->getCurText(), "This week");
    m_combo->setCurrentIndex(5);
    EXPECT_EQ(m_combo->currentIndex(), 5);
    EXPECT_TRUE(m_combo->getCurText().isEmpty());
    m_combo->setCurText("Custom");
    EXPECT_EQ(m_combo->currentIndex(), 5);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(popup()->getCurCount(), 3);
    m_combo->clearItems();
    EXPECT_EQ(popup()->getCurCount(), 0);
    EXPECT_EQ(m_combo->currentIndex(), 5);
    EXPECT_TRUE(m_combo->getCurText().isEmpty());

    auto* arrow = m_combo->findChild<PushButton*>("Expand");
    m_combo->setSelectable(false);
    EXPECT_FALSE(m_combo->isEnabled());
    EXPECT_TRUE(arrow->isHidden());
    m_combo->setSelectable(true);
    EXPECT_TRUE(m_combo->isEnabled());
    EXPECT_FALSE(arrow->isHidden());
}

TEST_F(InputsTest, ACheckBoxSizesItsIndicatorAndReportsDoubleClicks)
{
    CheckBox box("Remember");
    box.setStyleSheet("QCheckBox { color: red; }");
    box.changeStyleSize(18, 18);
    EXPECT_EQ(box.styleSheet(), "QCheckBox::indicator{width: 18px; height: 18px;}");
    box.userNumber(7);
    EXPECT_EQ(box.userNumber(), 7);
    QSignalSpy doubled(&box, &CheckBox::sigMouseDoubleClicked);
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(InputsTest, ASwitchSlidesByATenthOfItsWidthEachStep)
{
    SwitchButton toggle;
    toggle.resize(40, 20);
    QTimer* slide = toggle.findChild<QTimer*>();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->interval(), 30);
    QSignalSpy status(&toggle, &SwitchButton::statusChanged);
    QTest::mousePress(&toggle, Qt::LeftButton);
    ASSERT_EQ(status.count(), 1);
    EXPECT_TRUE(status.at(0).at(0).toBool());
    EXPECT_EQ(toggle.step(), 4);
    EXPECT_EQ(toggle.endX(), 20);
    EXPECT_TRUE(slide->isActive());
    QList<int> positions;
    while (slide->isActive() && positions.size() < 20) {
        QMetaObject::invokeMethod(&toggle, "updateValue");
        positions << toggle.startX();
    }
    EXPECT_EQ(positions, QList<int>({4, 8, 12, 16, 20, 20}));

    // Back, any button.
    QTest::mousePress(&toggle, Qt::RightButton);
    EXPECT_FALSE(status.at(1).at(0).toBool());
    EXPECT_EQ(toggle.endX(), 0);
}

TEST_F(InputsTest, EvenANarrowSwitchReachesItsEnd)
{
    ShortTimings timings;
    for (int width : {8, 9, 25}) {
        SwitchButton toggle;
        toggle.resize(width, 4);
        QTest::mousePress(&toggle, Qt::LeftButton);
        EXPECT_GE(toggle.step(), 1);
        QTimer* slide = toggle.findChild<QTimer*>();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !slide->isActive(); }, 2000)) << width;
        EXPECT_EQ(toggle.startX(), width - 4);
    }
}

TEST_F(InputsTest, SetCheckedJumpsWithoutASignalAndADisabledTrackFades)
{
    SwitchButton toggle;
    toggle.resize(40, 20);
    toggle.setBgZavedOn(QColor("#3186F5"));
    QSignalSpy status(&toggle, &SwitchButton::statusChanged);
    toggle.setChecked(false);
    toggle.setChecked(true);
    EXPECT_EQ(toggle.startX(), 20);
    EXPECT_EQ(status.count(), 0);
    EXPECT_TRUE(toggle.isCheckSate());
    // The left end of the track, away from the slider.
    EXPECT_EQ(controls::paint(&toggle).pixelColor(4, 10).alpha(), 255);
    toggle.setEnabled(false);
    const QColor faded = controls::paint(&toggle).pixelColor(4, 10);
    EXPECT_NEAR(faded.alpha(), 60, 2);
    EXPECT_TRUE(controls::near(QColor(faded.red(), faded.green(), faded.blue()), QColor("#3186F5"), 6));
}

QString state(const char* name)
{
    return controls::shown("vorq::StateSwitchWidget", name);
}

TEST_F(InputsTest, ThePresencePillShowsOnlyTheKnownStates)
{
    StateSwitchWidget pill(false);
    pill.resize(60, 20);
    pill.show();
    auto* text = pill.findChild<Label*>("UserStateText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), state("online"));
    EXPECT_EQ(pill.getState(), 1);
    auto colourAt = [&] { return controls::paint(&pill).pixelColor(2, 10); };
    EXPECT_TRUE(controls::near(colourAt(), QColor("#6DD400"), 4));
    pill.changeState(2);
    EXPECT_EQ(pill.getState(), 2);
    EXPECT_EQ(text->text(), state("online"));
    pill.changeState(3);
    EXPECT_EQ(text->text(), state("suspend"));
    EXPECT_TRUE(controls::near(colourAt(), QColor("#F0250F"), 4));
    pill.changState("offline");
    EXPECT_EQ(text->text(), state("offline"));
    EXPECT_EQ(pill.getState(), 3);

    QSignalSpy clicked(&pill, &StateSwitchWidget::clicked);
    QTest::mouseClick(&pill, Qt::LeftButton);
    pill.setClickEnable(false);
    QTest::mouseClick(&pill, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    StateSwitchWidget icon(true);
    icon.show();
    auto* status = icon.findChild<Label*>("NewUserStateIcon");
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(icon.findChild<Label*>("NewUserStateText")->text(), state("online"));

    // A fixed width too narrow for the name ends it in "…", the whole name in the tooltip.
    icon.changeState(3);
    icon.setFixedSize(DpiTool::scaleDefault(QSize(45, 16)));
    auto* name = icon.findChild<Label*>("NewUserStateText");
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_EQ(icon.toolTip(), state("suspend"));
    icon.setFixedSize(DpiTool::scaleDefault(QSize(120, 16)));
    EXPECT_EQ(name->text(), state("suspend"));
    EXPECT_TRUE(icon.toolTip().isEmpty());
}

TEST_F(InputsTest, ASwitchCellReportsSwitchingOnOnly)
{
    SwitchWidget cell;
    QSignalSpy on(&cell, &SwitchWidget::sigSwitchChecked);
    cell.getIconBtnPtr()->click();
    cell.getIconBtnPtr()->click();
    cell.getIconBtnPtr()->click();
    EXPECT_EQ(on.count(), 2);
    EXPECT_EQ(cell.size(), QSize(36, 40));
    cell.drawInfoAlertDot(true);
    auto* dot = cell.findChild<InfoAlertDot*>();
    ASSERT_NE(dot, nullptr);
    EXPECT_FALSE(dot->isHidden());
    // Just right of the centred 20 by 20 button, level with its top.
    EXPECT_EQ(dot->pos(), QPoint(10 + 18 + 2, 20 - 10));
    EXPECT_EQ(dot->size(), QSize(6, 6));
}

} // namespace
