/*
 * Puts the library's smaller controls into a fixed state and compares each with a stored golden
 * picture, once for every case of the suite. The builder functions each return a new widget, and
 * the first test hands them by name to matchesGolden. Whatever moves by itself, such as a ripple
 * or a ring's animation, is brought to a known moment before its builder returns. The date picker
 * needs a selector that outlives its builder, and the spinner is rendered to an image by hand, so
 * these two have tests of their own.
 */
#include "ControlTestSupport.h"
#include "UiTestSupport.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DateTimeSelector.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ImgCroppingWidget.h"
#include "vorq_ui_base/InteractiveButtonBase.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/RoundWidgets.h"
#include "vorq_ui_base/TagsLabel.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/ZavedPicker.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"

#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

using controls::s;
using controls::steady;

// Pressed 40 ms ago at a fifth of its width and hovered: the ripple a fifth grown, the
// hover tint full. The clock stands still and the button's own timer is stopped, so
// showing it changes nothing.
InteractiveButtonBase* rippling()
{
    auto* button = new InteractiveButtonBase("Accept order");
    // The lambda holds its own share of this number, so the button can still read the clock after
    // the function returns, and the 40 added below reaches it.
    auto now = std::make_shared<qint64>(5'000'000);
    button->setClock([now] { return *now; });
    button->setBgZaved(QColor("#E8F3FF"));
    button->setBgZaved(QColor(22, 93, 255, 40), QColor(22, 93, 255, 90));
    button->setTextZaved(QColor("#165DFF"));
    button->setRadius(s(6));
    button->setFont(UiUtils::getDefaultFont(14, 50));
    button->setFixedSize(s(160), s(40));
    controls::resizeNow(button, button->size());
    // 32 of 160 is the fifth of the width; 20 of 40 is the middle of the height.
    const QPoint spot(s(32), s(20));
    QEnterEvent enter(spot, spot, spot);
    QApplication::sendEvent(button, &enter);
    controls::sendMouse(button, QEvent::MouseButtonPress, spot, Qt::LeftButton, Qt::LeftButton);
    *now += 40;
    // The timer's slot is called by hand instead of waited for. The clock is already 40 ms past
    // the press and stays there, so thirty calls fill the hover tint without growing the ripple
    // further.
    for (int i = 0; i < 30; ++i)
        button->anchorTimeOut();
    controls::timerOf(button, 10)->stop();
    return button;
}

QWidget* peripheralButtons()
{
    // A layout without a widget gives what is added to it no parent yet; the buttons get one when
    // the layout is set on a widget.
    auto* row = new QHBoxLayout;
    row->addWidget(rippling());
    auto* zoom = new WaterZoomButton("Transfer");
    zoom->setBgZaved(QColor("#165DFF"));
    zoom->setTextZaved(Qt::white);
    zoom->setRadius(s(4), s(8));
    zoom->setChoking(s(6));
    zoom->setFont(UiUtils::getDefaultFont(14, 50));
    zoom->setFixedSize(s(120), s(40));
    row->addWidget(zoom);
    return goldenPanel(row);
}

QWidget* rings()
{
    auto* row = new QHBoxLayout;
    auto* plain = new RoundProgressBar;
    auto* full = new RoundProgressBar;
    // Only the second ring gets the flags; the first keeps what its constructor set, so one
    // picture holds both looks.
    full->setControlFlags(RoundProgressBar::RingText | RoundProgressBar::RingGradient | RoundProgressBar::RingDot);
    for (RoundProgressBar* bar : {plain, full}) {
        bar->setFixedSize(s(150), s(150));
        // Jumping to the full duration sets the animated property to its end value at once, so the
        // picture does not depend on how long the test has been running.
        for (auto* animation : bar->findChildren<QPropertyAnimation*>())
            animation->setCurrentTime(animation->duration());
        row->addWidget(bar);
    }
    auto* badges = new QVBoxLayout;
    auto* circle = new RoundedWidget;
    circle->setFixedSize(s(20), s(20));
    circle->setDrawText("3");
    circle->setDrawZaved(Qt::white, QColor("#FA4350"));
    auto* pill = new RoundedWidget;
    pill->setFixedSize(s(60), s(20));
    pill->setDrawText("99+");
    pill->setDrawZaved(Qt::white, QColor("#488EF0"));
    badges->addWidget(circle);
    badges->addWidget(pill);
    row->addLayout(badges);
    return goldenPanel(row);
}

QWidget* tags()
{
    auto* row = new QHBoxLayout;
    auto* label = new TagsLabel;
    label->setTags(QVector<QString>{"VIP", QString::fromUtf8("催发货"), "returns", "late"});
    // Only the height is fixed: the width is left to the label and the layout.
    label->setFixedHeight(s(24));
    row->addWidget(label);
    return goldenPanel(row);
}

QWidget* countingEditors()
{
    auto* column = new QVBoxLayout;
    auto* line = new CountLineEdit(20);
    line->setFont(UiUtils::getDefaultFont(12, 50));
    line->setFixedSize(s(240), s(32));
    // Typed through key events, as a user would. The 15 characters stay under the 20 given to this
    // editor, while the 22 set in the one below exceed its 10, so the picture shows both cases.
    QTest::keyClicks(line, "Order 4521 late");
    // Named as the windows that place them name them (CountTextEdit::nameEditor).
    line->setAccessibleName("Reason");
    auto* text = new CountTextEdit(10);
    text->setFixedSize(s(240), s(90));
    text->setNewText("The parcel was damaged");
    text->nameEditor("", "Comment");
    column->addWidget(line);
    column->addWidget(text);
    return steady(goldenPanel(column));
}

QWidget* colourPicker()
{
    auto* picker = new ZavedPicker;
    // An alpha of 200 out of 255 makes the picture cover a colour that is partly see-through.
    picker->setZaved(QColor(40, 160, 220, 200));
    return steady(picker);
}

QWidget* cropping(const QString& picturePath)
{
    auto* widget = new ImgCroppingWidget;
    widget->setFixedSize(s(300), s(300));
    // The read is answered later through the main queue, so the picture is not in yet when this
    // returns. The crop frame exists from construction and can be placed without waiting for it.
    widget->updateImage(picturePath, widget->width());
    auto* frame = widget->findChild<QFrame*>();
    frame->setGeometry(s(60), s(80), s(150), s(150));
    return widget;
}

QString croppingPicture(const QTemporaryDir& dir)
{
    QImage picture(400, 400, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 400, 400);
    gradient.setColorAt(0, QColor("#FFB86C"));
    gradient.setColorAt(1, QColor("#3F7CFF"));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(QColor("#FFFFFF"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(200, 170), 70, 70);
    // The shape reaches down to 260 + 160 = 420, so the picture's edge at 400 cuts off its lower
    // end.
    painter.drawRoundedRect(90, 260, 220, 160, 80, 80);
    painter.end();
    // The file lives only as long as the caller's temporary directory, which removes its contents
    // when destroyed.
    const QString path = dir.filePath("portrait.png");
    picture.save(path);
    return path;
}

class PeripheralGoldensTest : public testsupport::InEachLanguage, public UiTest
{
    // The buttons' captions are the test's: what the language check leaves out.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Accept order"), QStringLiteral("Transfer"),
                                                    QStringLiteral("Reason"), QStringLiteral("Comment")}};
};

} // namespace

TEST_P(PeripheralGoldensTest, ControlsLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    // With a dpi of 96 the tags are compared under the name "tags_96".
    const auto suffix = QString("_%1").arg(dpi);
    ASSERT_TRUE(MainQueue::startQueue()); // the cropper's picture comes from the shared reader
    QTemporaryDir dir;
    const QString picture = croppingPicture(dir);
    // Functions, not finished widgets: nothing is built before matchesGolden has been given the
    // dpi and skin. The last entry is a lambda because cropping needs the picture's path.
    const std::pair<QString, std::function<QWidget*()>> widgets[] = {
        {"interactive_buttons", peripheralButtons},
        {"progress_rings", rings},
        {"tags", tags},
        {"counting_editors", countingEditors},
        {"colour_picker", colourPicker},
        {"cropping", [&] { return cropping(picture); }},
    };
    for (const auto& [name, make] : widgets) {
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name + suffix, dpi, "geekblue", make);
        // EXPECT rather than ASSERT, so one mismatch does not keep the remaining controls from
        // being compared.
        EXPECT_TRUE(result.matched) << name.toStdString() << suffix.toStdString() << ": " << result.message;
    }
}

// The picker of a selector with a value, as its opening shows it.
TEST_P(PeripheralGoldensTest, TheOpenDatePickerLooksAsItsGolden)
{
    const int dpi = GetParam().dpi;
    // Declared outside the lambda because the picker is found as the selector's child: a selector
    // local to the lambda would be destroyed on return, with its children.
    std::unique_ptr<DateTimeSelector> selector;
    const auto open = [&]() -> QWidget* {
        selector = std::make_unique<DateTimeSelector>();
        // On the merchant's clock, which the picker shows: a time of the machine's zone is
        // another day in some zones.
        selector->setDateTime(TextUtils::merchantDateTime(QDate(2026, 3, 5), QTime(14, 7)));
        selector->resize(s(200), s(32));
        // This click makes the picker, so the lookup has to follow it, and the value has to be set
        // before it.
        controls::click(selector.get(), QPoint(4, 4));
        auto* picker = selector->findChild<QWidget*>("DateTimePicker");
        // Owned by the comparison from here: it neither closes nor deletes itself.
        picker->setAttribute(Qt::WA_DeleteOnClose, false);
        // With no receiver and no slot named, every connection of this one signal is dropped. The
        // string form is needed because the pointer is a plain QWidget, which declares no such
        // signal.
        QObject::disconnect(picker, SIGNAL(sigClose()), nullptr, nullptr);
        return steady(picker);
    };
    const QString name = QString("date_picker_%1").arg(dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", open);
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// Every paint moves the spinner on: its first frame, painted once, at the ring's design size.
TEST_P(PeripheralGoldensTest, TheSpinnersFirstFrameLooksAsItsGolden)
{
    const int dpi = GetParam().dpi;
    // No builder is handed over in this test, so the dpi and skin are set here, before the spinner
    // is made and sized.
    testsupport::useDpiAndSkin(dpi, "geekblue");
    LoadingWidget spinner(nullptr, s(50), 12);
    controls::resizeNow(&spinner, QSize(s(50), s(50)));
    QImage frame(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the render below leaves out the window background,
    // so white is what shows behind the ring.
    frame.fill(Qt::white);
    spinner.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    const QString name = QString("loading_frame_%1").arg(dpi);
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, name, frame, &spinner);
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, PeripheralGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);
