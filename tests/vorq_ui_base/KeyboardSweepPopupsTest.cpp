// The keyboard sweep's popups: a window whose menu a key opens at the pointer, or whose
// menu holds a widget the keys never reach, is found; the library's ways are not.
#include "UiTestSupport.h"
#include "common/KeyboardSweep.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/PushButton.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <functional>

using namespace vorq;

namespace {

struct PopupCase
{
    const char* name;
    // Where the opener's menu opens, and what goes in it.
    std::function<QPoint(QWidget* opener)> place;
    std::function<void(Menu* menu, int* chosen)> fill;
    // The fault the sweep must name, "" for none.
    const char* expected;
    // A frameless tool window of its own instead of the menu, which takes no key.
    bool toolWindow = false;
};

void PrintTo(const PopupCase& sweep, std::ostream* out)
{
    *out << sweep.name;
}

// A strip of three buttons, the second chosen by its click.
QWidget* entryStrip(int* chosen)
{
    auto* row = new QWidget;
    row->setObjectName("Strip");
    row->setFixedSize(150, 40);
    auto* layout = new QHBoxLayout(row);
    for (int i = 0; i < 3; ++i) {
        auto* button = new PushButton(QString::number(i + 1), row);
        button->setObjectName(QStringLiteral("Choice%1").arg(i + 1));
        QObject::connect(button, &QPushButton::clicked, row, [chosen, i] { *chosen = i + 1; });
        layout->addWidget(button);
    }
    return row;
}

QPoint menuAtPointer(QWidget*)
{
    // What a placement outside a pointer event's handler read before the helper.
    return QCursor::pos();
}

QPoint menuByHelper(QWidget* opener)
{
    return Menu::openingPoint(opener);
}

void plainEntries(Menu* menu, int*)
{
    menu->setAction("Copy", nullptr);
    menu->setAction("Paste", nullptr);
    auto* sub = new Menu("More", 14, menu);
    sub->setAction("Third", nullptr);
    menu->addMenu(sub);
}

void bareWidgetEntry(Menu* menu, int* chosen)
{
    menu->setAction("Copy", nullptr);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(entryStrip(chosen));
    menu->addAction(action);
}

void libraryWidgetEntry(Menu* menu, int* chosen)
{
    menu->setAction("Copy", nullptr);
    menu->addWidgetEntry(entryStrip(chosen));
}

class KeyboardSweepPopupsTest : public UiTest, public ::testing::WithParamInterface<PopupCase>
{
};

const PopupCase kPopupCases[] = {
    {"a menu at its control", menuByHelper, plainEntries, ""},
    {"a menu at the pointer", menuAtPointer, plainEntries, "vorq::PushButton#Opener opens vorq::Menu# by Space"},
    {"a widget entry the keys reach", menuByHelper, libraryWidgetEntry, ""},
    {"a widget entry the keys never reach", menuByHelper, bareWidgetEntry,
     "QWidget#Strip is an entry of vorq::Menu# whose 3 buttons take no key"},
    {"a popup Escape leaves open", menuByHelper, plainEntries, "opens QWidget#Panel by Space, which Escape leaves open",
     true},
};

TEST_P(KeyboardSweepPopupsTest, TheSweepOpensEachMenuByItsKeyAndFindsWhereItComesUp)
{
    // A reader hears the opener as a menu button, which the sweep opens by Space.
    Accessibility::install();
    QWidget window;
    window.setObjectName("SweptWindow");
    window.setStyleSheet("#SweptWindow { background: #FFFFFF; }");
    window.setAttribute(Qt::WA_StyledBackground);
    window.setGeometry(40, 40, 240, 120);
    auto* layout = new QVBoxLayout(&window);
    auto* opener = new PushButton("Options", &window);
    opener->setObjectName("Opener");
    Accessibility::opensMenu(opener);
    layout->addWidget(opener);
    layout->addWidget(new PushButton("Done", &window));
    int chosen = 0;
    QWidget panel(&window, Qt::Tool | Qt::FramelessWindowHint);
    panel.setObjectName("Panel");
    panel.resize(120, 80);
    QObject::connect(opener, &QPushButton::clicked, &window, [&] {
        if (GetParam().toolWindow) {
            panel.move(GetParam().place(opener));
            panel.show();
            return;
        }
        Menu menu(14);
        GetParam().fill(&menu, &chosen);
        menu.exec(GetParam().place(opener));
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(window.geometry().center());

    const QStringList faults = testsupport::keyboardFaults(&window, "swept_96");
    const QString expected = QString::fromUtf8(GetParam().expected);
    if (expected.isEmpty())
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    else
        EXPECT_EQ(faults.filter(expected).size(), faults.size() ? faults.size() : 1)
            << "expected " << expected.toStdString() << " alone in\n"
            << faults.join('\n').toStdString();
    EXPECT_EQ(chosen, 0) << "the sweep chose an entry";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the sweep left a popup open";
    EXPECT_FALSE(panel.isVisible()) << "the sweep left a window open";
    EXPECT_EQ(QCursor::pos(), window.geometry().center()) << "the pointer is not put back";
}

INSTANTIATE_TEST_SUITE_P(Popups, KeyboardSweepPopupsTest, ::testing::ValuesIn(kPopupCases),
                         [](const ::testing::TestParamInfo<PopupCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

// A widget entry of the library takes the menu's keys: Down reaches it, Right walks its
// buttons, Return chooses one, and the choice closes the menu and the menu it opened from.
TEST_F(KeyboardSweepPopupsTest, AWidgetEntryTakesTheMenusKeysAndItsChoiceClosesTheMenus)
{
    QWidget window;
    window.setGeometry(40, 40, 240, 120);
    auto* opener = new PushButton("Options", &window);
    opener->setObjectName("Opener");
    int chosen = 0;
    QPointer<Menu> outer;
    QPointer<Menu> inner;
    QObject::connect(opener, &QPushButton::clicked, &window, [&] {
        Menu menu(14);
        outer = &menu;
        menu.setAction("Settings", nullptr);
        inner = new Menu("Theme", 14, &menu);
        inner->addWidgetEntry(entryStrip(&chosen));
        menu.addMenu(inner);
        menu.exec(Menu::openingPoint(opener));
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    opener->setFocus(Qt::TabFocusReason);
    bool checked = false;
    bool innerOpen = true;
    bool outerOpen = true;
    QString onStrip;
    QString afterRight;
    QTimer::singleShot(0, &window, [&] {
        // As the keyboard's keys go: to the open popup's focus, else the popup.
        const auto key = [](Qt::Key k) {
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == popup ? focus : popup, k);
            QApplication::processEvents();
        };
        const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
        for (int step = 0; step < 3 && outer && outer->activeAction() != inner->menuAction(); ++step)
            key(Qt::Key_Down);
        key(Qt::Key_Right);
        // The submenu's one entry is its strip: the keyboard on its first button.
        onStrip = focused();
        key(Qt::Key_Right);
        afterRight = focused();
        key(Qt::Key_Return);
        checked = true;
        innerOpen = inner && inner->isVisible();
        outerOpen = outer && outer->isVisible();
        // A menu left open would keep the case in its loop: closed by hand, then told.
        if (outer && outer->isVisible())
            outer->close();
    });
    QTest::keyClick(opener, Qt::Key_Space);
    EXPECT_TRUE(checked);
    EXPECT_EQ(onStrip, "Choice1");
    EXPECT_EQ(afterRight, "Choice2");
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(innerOpen) << "the strip's menu stays open after the choice";
    EXPECT_FALSE(outerOpen) << "the main menu stays open after the choice";
}

} // namespace
