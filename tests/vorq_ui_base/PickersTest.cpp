#include "ControlTestSupport.h"
#include "common/Languages.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_ui_base/DateTimeSelector.h"
#include "vorq_ui_base/ImgCroppingWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/ZavedPicker.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <memory>

using namespace vorq;

// ---- DateTimeSelector ----

namespace {

class DateTimeSelectorTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_selector = std::make_unique<DateTimeSelector>();
        m_label = m_selector->findChild<Label*>();
        m_changes = std::make_unique<QSignalSpy>(m_selector.get(), &DateTimeSelector::sigDateTimeChanged);
    }
    void TearDown() override
    {
        m_changes.reset();
        m_selector.reset();
        UiTest::TearDown();
    }

    QWidget* open()
    {
        m_selector->resize(200, 32);
        controls::click(m_selector.get(), QPoint(20, 10));
        return m_selector->findChild<QWidget*>("DateTimePicker");
    }
    QDateTime lastReport() const { return m_changes->last().at(0).toDateTime(); }

    std::unique_ptr<DateTimeSelector> m_selector;
    Label* m_label = nullptr;
    std::unique_ptr<QSignalSpy> m_changes;
};

// On the merchant's clock, as the selector shows and picks.
QDateTime merchant(int month, int day, int hour, int minute)
{
    return TextUtils::merchantDateTime(QDate(2026, month, day), QTime(hour, minute));
}

const QDateTime kMarchFifth = merchant(3, 5, 14, 7);

} // namespace

TEST_F(DateTimeSelectorTest, ItShowsThePlaceholderUntilSetAndSettingReportsNothing)
{
    ASSERT_NE(m_label, nullptr);
    EXPECT_FALSE(m_selector->isValid());
    EXPECT_EQ(m_label->text(), "");
    m_selector->setPlaceholderText("Deadline");
    EXPECT_EQ(m_label->text(), "Deadline");
    m_selector->setDateTime(kMarchFifth);
    EXPECT_EQ(m_label->text(), "2026-03-05 14:07");
    EXPECT_TRUE(m_selector->isValid());
    m_selector->setDisplayFormat("dd/MM/yyyy", "");
    EXPECT_EQ(m_label->text(), "2026-03-05 14:07");
    m_selector->setDisplayFormat("dd/MM/yyyy", "HH:mm:ss");
    EXPECT_EQ(m_label->text(), "05/03/2026 14:07:00");
    // The same moment given in another zone.
    m_selector->setDateTime(kMarchFifth.toUTC());
    EXPECT_EQ(m_label->text(), "05/03/2026 14:07:00");
    m_selector->setDateTime(QDateTime());
    EXPECT_EQ(m_label->text(), "Deadline");
    EXPECT_EQ(m_changes->count(), 0);
}

TEST_F(DateTimeSelectorTest, ThePickerOpensBelowWithTheValueAndReportsEachChange)
{
    m_selector->setDateTime(kMarchFifth);
    m_selector->setMaximumDateTime(merchant(3, 20, 0, 0));
    QWidget* picker = open();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->pos(), m_selector->mapToGlobal(QPoint(0, 32 + 2)));
    auto* calendar = picker->findChild<QCalendarWidget*>();
    auto* timeEdit = picker->findChild<QTimeEdit*>();
    ASSERT_TRUE(calendar && timeEdit);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 5));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 3, 20));
    // The selector's time format, not the picker's own with seconds.
    EXPECT_EQ(timeEdit->displayFormat(), "HH:mm");
    EXPECT_EQ(m_changes->count(), 0);

    calendar->setSelectedDate(QDate(2026, 3, 9));
    ASSERT_EQ(m_changes->count(), 1);
    EXPECT_EQ(lastReport(), merchant(3, 9, 14, 7));
    EXPECT_EQ(m_label->text(), "2026-03-09 14:07");
    // Past the maximum the calendar stops at it.
    calendar->setSelectedDate(QDate(2026, 4, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 20));
    timeEdit->setTime(QTime(9, 30));
    EXPECT_EQ(lastReport(), merchant(3, 20, 9, 30));

    auto* clear = picker->findChild<TextButton*>("ClearButton");
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_FALSE(lastReport().isValid());
    EXPECT_FALSE(m_selector->isValid());

}

// The calendar's month and day names follow the program's language, the selector made
// before a switch included: "三月" in Chinese, "March" in English.
TEST_F(DateTimeSelectorTest, TheCalendarSpeaksTheProgramsLanguage)
{
    m_selector->setDateTime(kMarchFifth);
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        QWidget* picker = open();
        ASSERT_NE(picker, nullptr);
        auto* calendar = picker->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->locale().language(), chinese ? QLocale::Chinese : QLocale::English);
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text().toStdString(), chinese ? "三月" : "March");
        picker->close();
        testsupport::pumpFor(20);
    }
}

// Now is the merchant's day by the program's clock: here already the 6th, while the
// machine's calendar (at UTC or west of it) still shows the 5th.
TEST_F(DateTimeSelectorTest, AFirstOpeningWithoutAValueShowsNowAndAClosedPickerIsMadeAgain)
{
    TimeCorrector::setSystemTime(u64(merchant(3, 6, 1, 0).toMSecsSinceEpoch()));
    QWidget* picker = open();
    ASSERT_NE(picker, nullptr);
    auto* calendar = picker->findChild<QCalendarWidget*>();
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 6));
    EXPECT_FALSE(m_selector->isValid());
    // "today" reports up to three times (the date, the time, itself); the last is now.
    calendar->setSelectedDate(QDate(2020, 1, 1));
    auto* today = picker->findChild<TextButton*>("TodayButton");
    ASSERT_NE(today, nullptr);
    const int before = m_changes->count();
    today->click();
    EXPECT_GE(m_changes->count() - before, 1);
    EXPECT_LE(m_changes->count() - before, 3);
    EXPECT_EQ(lastReport().date(), QDate(2026, 3, 6));
    EXPECT_EQ(m_selector->dateTime(), lastReport());
    TimeCorrector::setSystemTime(0);

    QPointer<QWidget> first(picker);
    // The picker asks to close when the user clicks elsewhere; it goes, and the next
    // release makes a new one.
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "sigClose"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    QWidget* second = open();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
}

// ---- ZavedPicker ----

TEST_F(UiTest, TheCanvasRefusesValuesOutsideItsRanges)
{
    ZavedSVCanvas canvas;
    QSignalSpy changed(&canvas, &ZavedSVCanvas::sig_zavedChanged);
    EXPECT_FALSE(canvas.setHue(360));
    EXPECT_FALSE(canvas.setHue(-1));
    EXPECT_FALSE(canvas.setSaturationValue(256, 0));
    EXPECT_FALSE(canvas.setSaturationValue(0, -1));
    EXPECT_EQ(changed.count(), 0);
    // First laid out, it takes full saturation and value at its top-right corner.
    controls::resizeNow(&canvas, QSize(255, 255));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(canvas.setHue(120));
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(0, 255, 0));
    // A press picks the point; a drag does not move it.
    controls::sendMouse(&canvas, QEvent::MouseButtonPress, QPoint(0, 254), Qt::LeftButton, Qt::LeftButton);
    EXPECT_LE(changed.last().at(0).value<QColor>().value(), 1);
    EXPECT_EQ(changed.last().at(0).value<QColor>().hsvSaturation(), 0);
    const int presses = changed.count();
    controls::sendMouse(&canvas, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(changed.count(), presses);
}

TEST_F(UiTest, ThePickersSquareTakesTabAndItsArrowsMoveThePick)
{
    ZavedPicker picker;
    auto* canvas = picker.findChild<ZavedSVCanvas*>();
    ASSERT_NE(canvas, nullptr);
    // A popup: it has the keyboard as it opens.
    picker.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activePopupWidget() == &picker; }));
    picker.setZaved(QColor::fromHsv(0, 255, 255));
    int tabs = 0;
    while (!canvas->hasFocus() && tabs < 12) {
        QTest::keyClick(picker.focusWidget() ? picker.focusWidget() : &picker, Qt::Key_Tab);
        ++tabs;
    }
    ASSERT_TRUE(canvas->hasFocus()) << "Tab never reaches the square";

    QSignalSpy changed(&picker, &ZavedPicker::sig_zavedChanged);
    auto saturationValue = [&] {
        const QColor colour = changed.last().at(0).value<QColor>().toHsv();
        return QPoint(colour.hsvSaturation(), colour.value());
    };
    // From full saturation and value, a point of the square at a time, or 16 with Shift.
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_GE(changed.count(), 1);
    const QPoint left = saturationValue();
    EXPECT_LT(left.x(), 255);
    EXPECT_EQ(left.y(), 255);
    QTest::keyClick(canvas, Qt::Key_Down);
    const QPoint down = saturationValue();
    EXPECT_NEAR(down.x(), left.x(), 2);
    EXPECT_LT(down.y(), 255);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(saturationValue(), QPoint(255, 255));
    // At the edge the pick stays in the square.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(saturationValue(), QPoint(255, 255));
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(saturationValue().y(), 0);
}

TEST_F(UiTest, TheHueBarRunsFromZeroAtTheTopToThreeHundredFiftyNineAtTheBottom)
{
    ZavedHueBar bar;
    auto* slider = bar.findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(slider->value(), slider->maximum());
    QSignalSpy changed(&bar, &ZavedHueBar::sig_valueChanged);
    slider->setValue(slider->minimum());
    EXPECT_EQ(bar.value(), 359);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 359);
    bar.setValue(90);
    EXPECT_EQ(slider->value(), 269);
}

TEST_F(UiTest, ThePickerShowsAndReportsTheColourSetAndTyped)
{
    ZavedPicker picker;
    QSignalSpy changed(&picker, &ZavedPicker::sig_zavedChanged);
    picker.show();
    QApplication::processEvents();
    QList<LineEdit*> fields;
    for (LineEdit* field : picker.findChildren<LineEdit*>())
        fields.append(field);
    ASSERT_EQ(fields.size(), 4);
    std::sort(fields.begin(), fields.end(), [](LineEdit* a, LineEdit* b) { return a->x() < b->x(); });
    auto fieldTexts = [&] {
        QStringList texts;
        for (LineEdit* field : fields)
            texts << field->text();
        return texts.join(",");
    };

    picker.setZaved(QColor(255, 0, 0, 128));
    EXPECT_EQ(fieldTexts(), "255,0,0,128");
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(255, 0, 0, 128));

    // Typed in a field: the typed colour, once; the fields stay as typed.
    const int before = changed.count();
    fields[2]->setFocus();
    fields[2]->selectAll();
    QTest::keyClicks(fields[2], "200");
    EXPECT_EQ(fieldTexts(), "255,0,200,128");
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(255, 0, 200, 128));
    EXPECT_EQ(changed.count() - before, 3);
    // More than 255 is refused by the field itself.
    QTest::keyClicks(fields[2], "9");
    EXPECT_EQ(fields[2]->text(), "200");
    // An empty field counts as 0.
    fields[1]->selectAll();
    QTest::keyClicks(fields[1], "50");
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(255, 50, 200, 128));
    fields[1]->selectAll();
    QTest::keyClick(fields[1], Qt::Key_Backspace);
    EXPECT_EQ(fields[1]->text(), "");
    EXPECT_EQ(changed.last().at(0).value<QColor>(), QColor(255, 0, 200, 128));
}

TEST_F(UiTest, TheCheckerboardStartsGreyAtTheTopLeft)
{
    ZavedChecker checker;
    controls::resizeNow(&checker, QSize(30, 12));
    const QImage image = controls::paint(&checker);
    const int n = DpiTool::scaleDefault(6);
    EXPECT_EQ(image.pixelColor(1, 1), QColor("#D2D4D6"));
    EXPECT_EQ(image.pixelColor(n + 1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, n + 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(n + 1, n + 1), QColor("#D2D4D6"));
}

// ---- ImgCroppingWidget ----

namespace {

class CroppingTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(MainQueue::startQueue()); // the shared reader answers through it
        QImage picture(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                picture.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 300, 128));
        m_path = m_dir.filePath("avatar.png");
        picture.save(m_path);
        m_widget = std::make_unique<ImgCroppingWidget>();
        m_widget->resize(300, 300);
        m_frame = m_widget->findChild<QFrame*>();
        ASSERT_NE(m_frame, nullptr);
        m_crops = std::make_unique<QSignalSpy>(m_widget.get(), &ImgCroppingWidget::sigCutImg);
    }

    // Reads the picture into the widget and waits for the answer: whether it read.
    bool load(const QString& path, int size)
    {
        auto answer = std::make_shared<int>(-1);
        m_widget->updateImage(path, size, [answer](bool read) { *answer = read ? 1 : 0; });
        EXPECT_TRUE(testsupport::pumpUntil([answer] { return *answer >= 0; }, 60000)) << "no answer";
        return *answer == 1;
    }

    // Hovers at the grab point, then drags from it by the distance and lets go.
    void dragFrame(const QPoint& grab, const QPoint& distance)
    {
        controls::sendMouse(m_frame, QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton);
        controls::drag(m_frame, grab, distance);
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<ImgCroppingWidget> m_widget;
    QFrame* m_frame = nullptr;
    std::unique_ptr<QSignalSpy> m_crops;
};

} // namespace

TEST_F(CroppingTest, ASideDragGrowsTheSquareAboutItsMiddle)
{
    ASSERT_TRUE(load(m_path, 300));
    m_frame->setGeometry(100, 100, 60, 60);
    dragFrame(QPoint(59, 30), QPoint(7, 0));
    EXPECT_EQ(m_frame->geometry(), QRect(100, 97, 67, 67));
    ASSERT_EQ(m_crops->count(), 1);
    const QPixmap crop = m_crops->last().at(0).value<QPixmap>();
    EXPECT_EQ(crop.size(), QSize(67, 67));
    EXPECT_EQ(crop.toImage().pixel(0, 0), QImage(m_path).pixel(100, 97));

    // The top edge: the square widens about its middle, by the same amount.
    dragFrame(QPoint(30, 0), QPoint(0, -10));
    EXPECT_EQ(m_frame->geometry(), QRect(95, 87, 77, 77));
}

TEST_F(CroppingTest, EdgeDragsNeverLeaveTheWidgetOrGoBelowFifteen)
{
    m_frame->setGeometry(100, 100, 20, 20);
    dragFrame(QPoint(0, 10), QPoint(6, 0));
    EXPECT_EQ(m_frame->geometry(), QRect(100, 100, 20, 20));
    dragFrame(QPoint(0, 10), QPoint(5, 0));
    EXPECT_EQ(m_frame->geometry(), QRect(105, 102, 15, 15));
    m_frame->setGeometry(250, 100, 40, 40);
    dragFrame(QPoint(39, 20), QPoint(20, 0));
    EXPECT_EQ(m_frame->geometry(), QRect(250, 100, 40, 40));
    // A corner moves along its diagonal only.
    m_frame->setGeometry(100, 100, 60, 60);
    dragFrame(QPoint(1, 1), QPoint(10, -10));
    EXPECT_EQ(m_frame->geometry(), QRect(100, 100, 60, 60));
    dragFrame(QPoint(1, 1), QPoint(-10, -6));
    EXPECT_EQ(m_frame->geometry(), QRect(94, 94, 66, 66));
    // No picture: nothing to hand out.
    EXPECT_EQ(m_crops->count(), 0);
}

TEST_F(CroppingTest, TheInsideMovesTheFrameUpToTheEdges)
{
    m_frame->setGeometry(100, 100, 60, 60);
    dragFrame(QPoint(30, 30), QPoint(-500, -20));
    EXPECT_EQ(m_frame->geometry(), QRect(0, 80, 60, 60));
    dragFrame(QPoint(30, 30), QPoint(20, 900));
    EXPECT_EQ(m_frame->geometry(), QRect(20, 240, 60, 60));
}

TEST_F(CroppingTest, TheFrameTakesTabItsArrowsMoveItAndPlusAndMinusSizeIt)
{
    ASSERT_TRUE(load(m_path, 300));
    QWidget window;
    auto* before = new QPushButton("Before", &window);
    m_widget->setParent(&window);
    // The fixture owns the widget: the window gives it back however the case ends.
    struct GiveBack
    {
        QWidget* widget;
        ~GiveBack() { widget->setParent(nullptr); }
    } giveBack{m_widget.get()};
    m_widget->move(0, 40);
    window.resize(300, 340);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    m_frame->setGeometry(100, 100, 60, 60);
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(m_frame->hasFocus()) << "Tab never reaches the crop frame";
    EXPECT_EQ(m_frame->accessibleName(), "Crop frame");

    QTest::keyClick(m_frame, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_frame, Qt::Key_Up);
    EXPECT_EQ(m_frame->geometry(), QRect(110, 99, 60, 60));
    ASSERT_EQ(m_crops->count(), 2);
    EXPECT_EQ(m_crops->last().at(0).value<QPixmap>().toImage().pixel(0, 0), QImage(m_path).pixel(110, 99));
    // Plus grows it about its middle, minus shrinks it, never below fifteen.
    QTest::keyClick(m_frame, Qt::Key_Plus);
    EXPECT_EQ(m_frame->geometry(), QRect(105, 94, 70, 70));
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(m_frame, Qt::Key_Minus);
    EXPECT_EQ(m_frame->geometry(), QRect(130, 119, 20, 20));
    EXPECT_EQ(m_crops->last().at(0).value<QPixmap>().size(), QSize(20, 20));
    // At the edges it stays inside, and a key that changes nothing hands out nothing.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(m_frame, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(m_frame->x(), 0);
    const int crops = m_crops->count();
    QTest::keyClick(m_frame, Qt::Key_Left);
    EXPECT_EQ(m_crops->count(), crops);
}

TEST_F(CroppingTest, TheCursorTellsWhatADragWouldDo)
{
    m_frame->setGeometry(100, 100, 60, 60);
    const std::pair<QPoint, Qt::CursorShape> points[] = {
        {QPoint(4, 4), Qt::SizeFDiagCursor},  {QPoint(55, 55), Qt::SizeFDiagCursor},
        {QPoint(55, 4), Qt::SizeBDiagCursor}, {QPoint(4, 55), Qt::SizeBDiagCursor},
        {QPoint(4, 30), Qt::SizeHorCursor},   {QPoint(30, 57), Qt::SizeVerCursor},
        {QPoint(5, 5), Qt::SizeAllCursor},    {QPoint(54, 30), Qt::SizeAllCursor},
    };
    for (const auto& [point, shape] : points) {
        controls::sendMouse(m_frame, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(m_frame->cursor().shape(), shape) << point.x() << "," << point.y();
    }
}

TEST_F(CroppingTest, AFailedLoadKeepsThePictureAndACropHasTheFramesSize)
{
    QSignalSpy updates(m_widget.get(), &ImgCroppingWidget::sigUpdate);
    ASSERT_TRUE(load(m_path, 150));
    EXPECT_FALSE(load(m_dir.filePath("missing.png"), 150));
    EXPECT_FALSE(load(QString(), 150));
    EXPECT_EQ(updates.count(), 3);
    // The picture of 150 stays; a frame beyond it hands out empty pixels there.
    m_frame->setGeometry(120, 120, 60, 60);
    controls::click(m_frame, QPoint(30, 30));
    ASSERT_EQ(m_crops->count(), 1);
    const QImage crop = m_crops->last().at(0).value<QPixmap>().toImage();
    EXPECT_EQ(crop.size(), QSize(60, 60));
    EXPECT_EQ(qAlpha(crop.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(crop.pixel(50, 50)), 0);
}

// A chosen picture of 8000x6000: read on the shared reader's queue at the widget's size while
// the main thread keeps ticking, then shown with its longer side at that size.
TEST_F(CroppingTest, AChosenPictureOfAnySizeIsReadOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    outsidepictures::Reads reads;
    reads.hold();
    auto answer = std::make_shared<int>(-1);
    m_widget->updateImage(files.large, 300, [answer](bool read) { *answer = read ? 1 : 0; });
    EXPECT_EQ(*answer, -1) << "not answered while it is read";
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(files.large), 1);
    ASSERT_TRUE(testsupport::pumpUntil([answer] { return *answer >= 0; }));
    EXPECT_EQ(*answer, 1);
    // 300 by 225: a frame at its bottom edge hands out picture above it and nothing below.
    m_frame->setGeometry(0, 200, 50, 50);
    controls::click(m_frame, QPoint(25, 25));
    ASSERT_EQ(m_crops->count(), 1);
    const QImage crop = m_crops->last().at(0).value<QPixmap>().toImage();
    EXPECT_EQ(qAlpha(crop.pixel(10, 10)), 255);
    EXPECT_EQ(qAlpha(crop.pixel(10, 40)), 0);
}
