// The keyboard's mark in the main window's title bar and on the presence pill, over the
// window as the program assembles it on the stand-in: Tab reaches them, and the ring shows
// as clearly there, on the accent's ground, as it does on the light pages.
#include "AssembledWindow.h"

#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/SwitchButton.h"

#include <QApplication>
#include <QTest>

#include <cmath>

using namespace vorq;

namespace titlebarmarkstest {

QString nameOf(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
                  : QStringLiteral("nothing");
}

bool farApart(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return std::sqrt(double(red * red + green * green + blue * blue)) >= 100;
}

class TitleBarMarksTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
        bar = window->findChild<MultiAccountTabBar*>();
        ASSERT_NE(bar, nullptr);
    }

    void TearDown() override
    {
        GlobalSkinManager::Instance()->changeSkin(SKIN_GEEKBLUE);
        AssembledWindowTest::TearDown();
    }

    // The sides of the mark around the control where fewer than a ring's width of its outer
    // pixels stand clearly apart from the window without the focus, at each side's middle.
    QStringList unclearSides(QWidget* control)
    {
        auto* mark = window->findChild<FocusMark*>();
        if (!mark || !mark->isVisible() || FocusMark::markedControl() != control)
            return {QStringLiteral("no mark")};
        const QRect at = mark->geometry();
        const QImage marked = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        control->clearFocus();
        QApplication::processEvents();
        const QImage plain = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const int ring = std::max(2, DpiTool::scaleDefault(2));
        const int span = ring + std::max(1, DpiTool::scaleDefault(1));
        const struct
        {
            const char* side;
            QPoint edge;
            QPoint inward;
        } sides[] = {{"top", QPoint(at.center().x(), at.top()), QPoint(0, 1)},
                     {"bottom", QPoint(at.center().x(), at.bottom()), QPoint(0, -1)},
                     {"left", QPoint(at.left(), at.center().y()), QPoint(1, 0)},
                     {"right", QPoint(at.right(), at.center().y()), QPoint(-1, 0)}};
        QStringList unclear;
        for (const auto& side : sides) {
            int clear = 0;
            for (int i = 0; i < span; ++i) {
                const QPoint point = side.edge + side.inward * i;
                if (marked.rect().contains(point) && farApart(marked.pixel(point), plain.pixel(point)))
                    ++clear;
            }
            if (clear < ring)
                unclear << QStringLiteral("%1 (%2 of %3 pixels clear)").arg(side.side).arg(clear).arg(ring);
        }
        return unclear;
    }

    MultiAccountTabBar* bar = nullptr;
};

// Tab from the left bar's search walks the whole window; each of the title bar's stops and
// the presence pill shows a ring clear on every side, in the default skin and the black one,
// and the pill's ring goes round the whole pill, not its arrow alone.
TEST_F(TitleBarMarksTest, TheTitleBarsStopsAndThePresencePillShowAClearRing)
{
    for (const SKIN skin : {SKIN_GEEKBLUE, SKIN_BLACK}) {
        SCOPED_TRACE(GlobalSkinManager::skinNameByIndex(skin).toStdString());
        GlobalSkinManager::Instance()->changeSkin(skin);
        QWidget* search = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
        ASSERT_NE(search, nullptr);
        search->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::pumpUntil([search] { return search->hasFocus(); }));
        QStringList reached;
        bool pillSeen = false;
        for (int press = 0; press < 200; ++press) {
            QWidget* before = QApplication::focusWidget();
            ASSERT_NE(before, nullptr) << "the keyboard went nowhere after " << press << " Tabs";
            QTest::keyClick(before, Qt::Key_Tab);
            testsupport::pumpUntil([before] { return QApplication::focusWidget() != before; }, 300);
            QWidget* now = QApplication::focusWidget();
            if (now == search)
                break;
            const bool inBar = now && bar->isAncestorOf(now);
            auto* pill = qobject_cast<StateSwitchWidget*>(now);
            if (!inBar && !pill)
                continue;
            reached << nameOf(now);
            const QStringList unclear = unclearSides(now);
            EXPECT_TRUE(unclear.isEmpty()) << nameOf(now).toStdString() << ": " << unclear.join(", ").toStdString();
            if (pill) {
                pillSeen = true;
                const QRect shown(pill->mapTo(window, QPoint(0, 0)), pill->size());
                EXPECT_TRUE(window->findChild<FocusMark*>()->geometry().contains(shown))
                    << "the ring does not go round the pill";
            }
        }
        EXPECT_TRUE(reached.contains(QStringLiteral("vorq::PushButton#Setting"))) << reached.join(' ').toStdString();
        EXPECT_TRUE(pillSeen) << reached.join(' ').toStdString();
    }
}

} // namespace titlebarmarkstest
