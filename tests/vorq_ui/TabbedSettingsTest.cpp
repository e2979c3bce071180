/*
 * Drives the tabbed settings pages and the settings dialog with real mouse clicks and checks what
 * reaches the settings service, the login service and the skin, scale and language managers. Each
 * case opens its own page over the fixture's configuration folder and finds controls by their
 * English text, object name or place among the children. Stores are answered later through the
 * event loop, so the cases pump events until a toast, a callback or the stored value shows that
 * the write is done. Choices a case changes outside the fixture's care are put back by the case
 * itself.
 */
#include "SettingsPanelFixture.h"

#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/BaseSettings.h"
#include "vorq_ui/setting/SecuritySettings.h"
#include "vorq_ui/setting/SettingDialog.h"
#include "vorq_ui/setting/SettingsFunctionApi.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiTimings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using vorq::BaseSettings;
using vorq::SettingDialog;

namespace {

// The settings page's fixture (its configuration folder, the stored choices put back after
// the case) with the settings object started over it.
class TabbedSettingsTest : public SettingsPanelTest
{
protected:
    // A fatal failure in the base SetUp() returns from that function alone, so it has to be asked
    // for here before the settings object is started on a half-built fixture.
    void SetUp() override
    {
        SettingsPanelTest::SetUp();
        if (HasFatalFailure())
            return;
        vorq::AppSetting::instance()->init();
    }
    // Widgets that asked to be deleted later are destroyed here, before the base puts the stored
    // choices back, so that no page from the case is still around while they change.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsPanelTest::TearDown();
    }

    // The probe goes in before init(), so its answer is there when the areas are built. The height
    // of 500 is less than the content needs, which gives the scroll bar a range, and the short
    // pump lets the layout settle before positions are read.
    static std::unique_ptr<BaseSettings> openTab(bool host)
    {
        auto tab = std::make_unique<BaseSettings>();
        tab->setHostChannelProbe([host] { return host; });
        tab->init();
        tab->resize(1000, 500);
        tab->show();
        testsupport::pumpFor(50);
        return tab;
    }

    // Ids come in the order the buttons joined the group, which need not be numeric: the full bar
    // gives 1, 2, 4, 3, 5 and so on.
    static QList<int> navIds(BaseSettings& tab)
    {
        QList<int> ids;
        for (QAbstractButton* button : tab.navBar()->findChild<QButtonGroup*>()->buttons())
            ids << tab.navBar()->findChild<QButtonGroup*>()->id(button);
        return ids;
    }

    // Stores through the service; a scale answers 2, stored for the next start.
    void store(const std::function<void(SettingService::ResultCallback)>& write)
    {
        // Zero stands for no answer yet and -1 for a failed store; another code counts as stored.
        // The value is shared with the callback, so an answer that comes after the wait has given
        // up still writes to live memory. A failed assertion here leaves this helper but not the
        // case that called it.
        auto answer = std::make_shared<int>(0);
        write([answer](int code) { *answer = code; });
        ASSERT_TRUE(testsupport::pumpUntil([answer] { return *answer != 0; }));
        ASSERT_NE(*answer, -1);
    }

};

// With a host channel the areas 1 and 4 are not built at all and nothing is checked in the bar.
// Area 9 differs from them: it is built in both rows, but has no button and stays hidden.
TEST_F(TabbedSettingsTest, TheBasicTabsAreasFollowTheHostChannel)
{
    struct Row
    {
        bool host;
        QList<int> buttons;
    };
    for (const Row& row : std::vector<Row>{{false, {1, 2, 4, 3, 5, 6, 7, 8, 10, 11}}, {true, {2, 3, 5, 6, 7, 8, 10, 11}}}) {
        SCOPED_TRACE(row.host);
        auto tab = openTab(row.host);
        EXPECT_EQ(navIds(*tab), row.buttons);
        EXPECT_EQ(tab->navBar()->checkedId(), row.host ? -1 : 1);
        for (int id = 1; id <= 11; ++id) {
            // For the host row this is false for 1 and 4 and true for the other nine ids; without
            // a host it is true for all eleven.
            const bool expected = !(row.host && (id == 1 || id == 4));
            EXPECT_EQ(tab->areaTitle(id) != nullptr, expected) << id;
        }
        ASSERT_TRUE(tab->areaTitle(9));
        EXPECT_FALSE(tab->areaTitle(9)->isVisible()) << "the language area never shows";
        EXPECT_EQ(tab->areaTitle(5)->property("text").toString(), "Status after login");
        // Six skins, the black one left out.
        int skins = 0;
        // Black is in the list on purpose: if a radio for it were offered, the count would be 7
        // instead of 6.
        for (QRadioButton* radio : tab->findChildren<QRadioButton*>())
            skins += QStringList{"Sky blue", "Orange", "Green", "Red", "Royal blue", "Purple", "Black"}.contains(
                radio->text());
        EXPECT_EQ(skins, 6);
        EXPECT_EQ(tab->scrollArea()->verticalScrollBar()->value(), 0) << "building scrolls nowhere";
    }
}

TEST_F(TabbedSettingsTest, TheNavigationBarAndScrollToNavIdBringAreasToTheTop)
{
    auto tab = openTab(false);
    QScrollBar* bar = tab->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The position is taken inside the scrolled content, so it stays the same wherever the bar
    // stands and can be compared with the bar's value directly.
    auto markerY = [&](int id) { return tab->areaTitle(id)->mapTo(tab->scrollArea()->widget(), QPoint()).y(); };
    for (int id : {6, 3, 11}) {
        QAbstractButton* button = tab->navBar()->findChild<QButtonGroup*>()->button(id);
        QTest::mouseClick(button, Qt::LeftButton);
        // An area near the end cannot reach the top, as the bar stops at its maximum: with a
        // maximum of 900, a heading at 1100 leaves the bar at 900. A click moves the bar at once,
        // so nothing is pumped here.
        EXPECT_EQ(bar->value(), std::min(markerY(id), bar->maximum())) << id;
    }
    QTest::mouseClick(tab->navBar()->findChild<QButtonGroup*>()->button(1), Qt::LeftButton);
    const int top = markerY(1);
    EXPECT_EQ(bar->value(), top) << "the login heading at the top, no offset";
    // Proving that nothing happens takes a wait: 400 ms leaves time for a delayed scroll. Neither
    // the bar nor the checked button may move for this id, while 8 below moves both.
    tab->scrollToNavID(5);
    testsupport::pumpFor(400);
    EXPECT_EQ(bar->value(), top) << "only the file manager is brought up";
    EXPECT_EQ(tab->navBar()->checkedId(), 1);
    tab->scrollToNavID(8);
    const int expected = std::min(markerY(8), bar->maximum());
    // The target must differ from where the bar stands now, or the wait below would succeed
    // without a scroll.
    ASSERT_NE(expected, top);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->value() == expected; }, 5000)) << bar->value();
    EXPECT_EQ(tab->navBar()->checkedId(), 8);

    // The tab gone before the timer: nothing happens.
    auto gone = openTab(false);
    // The tab is destroyed while its scroll is still pending. There is no value to compare; the
    // case passes if the pump gets through without touching the dead tab.
    gone->scrollToNavID(8);
    gone.reset();
    testsupport::pumpFor(400);
}

// Zero and below select "System default", and a value beyond the largest scale selects the last
// one offered. In each case exactly one radio is checked, and it is one the user can see.
TEST_F(TabbedSettingsTest, StoredScalesCheckAnOfferedRadioWhateverTheirValue)
{
    for (int stored : {-3, 0, 1000}) {
        SCOPED_TRACE(stored);
        store([&](SettingService::ResultCallback done) { m_settings->setScaleValue(stored, done); });
        auto tab = openTab(false);
        QList<QRadioButton*> checked;
        QStringList shown;
        for (QRadioButton* radio : tab->findChildren<QRadioButton*>()) {
            if (!radio->text().endsWith('%') && radio->text() != "System default")
                continue;
            if (radio->isChecked())
                checked << radio;
            // isHidden() looks at the radio's own state, so a scale that is not offered is left
            // out whatever the windows around it do. The last text collected is what the stored
            // 1000 has to select.
            if (!radio->isHidden())
                shown << radio->text();
        }
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                // The selection may settle after the tab opens, so the list is gathered afresh on
                // each try; what the first loop put into it is dropped.
                checked.clear();
                for (QRadioButton* radio : tab->findChildren<QRadioButton*>())
                    if ((radio->text().endsWith('%') || radio->text() == "System default") && radio->isChecked())
                        checked << radio;
                return checked.size() == 1;
            },
            5000));
        EXPECT_FALSE(checked.front()->isHidden()) << checked.front()->text().toStdString();
        EXPECT_EQ(checked.front()->text(), stored <= 0 ? QString("System default") : shown.back());
    }
}

TEST_F(TabbedSettingsTest, TheBasicTabsControlsWriteThroughTheSettingsService)
{
    auto tab = openTab(false);
    // A skin radio stores the skin and reports it.
    QRadioButton* green = nullptr;
    for (QRadioButton* radio : tab->findChildren<QRadioButton*>())
        if (radio->text() == "Green")
            green = radio;
    ASSERT_TRUE(green);
    // The store is answered later; the toast is the sign that it is done, and the skin is read
    // after that. Green is stored as 2.
    QTest::mouseClick(green, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(tab.get()).contains("Setting saved"); }, 10000));
    EXPECT_EQ(m_settings->getSkinType(), 2);
    // Without this the skin's toast would satisfy the toast check for the video box below.
    dropToasts(tab.get());

    // The video box.
    QCheckBox* player = nullptr;
    for (QCheckBox* box : tab->findChildren<QCheckBox*>())
        if (box->text() == "Built-in player")
            player = box;
    ASSERT_TRUE(player);
    const int before = m_settings->videoPlayer();
    QTest::mouseClick(player, Qt::LeftButton);
    // Compared with the value read before the click, so the case holds whichever way the box stood
    // at the start.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_settings->videoPlayer() != before; }, 10000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(tab.get()).isEmpty(); }, 5000));
}

// The tab's box says the reminder is not shown: it is checked when the stored flag closes
// without asking, and unticking it makes the close button ask again.
TEST_F(TabbedSettingsTest, TheBasicTabsCloseBoxDoesWhatItSays)
{
    // In the flag that showCloseConfirm() reads, 1 goes with the ticked box and 0 with the
    // unticked one. The second argument is the close action, which has to be 0 still after both
    // clicks.
    store([&](SettingService::ResultCallback cb) { m_settings->setMainClose(1, 0, cb); });
    auto tab = openTab(false);
    QCheckBox* quiet = nullptr;
    for (QCheckBox* box : tab->findChildren<QCheckBox*>())
        if (box->text() == "Don't ask when the main window's close button is clicked")
            quiet = box;
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->isChecked());
    // On its square: the box is as wide as its row.
    const QPoint square(vorq::DpiTool::scaleDefault(6), quiet->height() / 2);
    QTest::mouseClick(quiet, Qt::LeftButton, Qt::NoModifier, square);
    EXPECT_FALSE(quiet->isChecked());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return m_settings->showCloseConfirm() == 0; }, 10000));
    QTest::mouseClick(quiet, Qt::LeftButton, Qt::NoModifier, square);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return m_settings->showCloseConfirm() == 1; }, 10000));
    EXPECT_EQ(m_settings->mainCloseAction(), 0);
}

// The basic tab's presence switch opens one chooser at a time below itself; the chooser
// goes once it hides, after a choice (which is shown and stored) or when it loses activation.
TEST_F(TabbedSettingsTest, TheBasicTabsPresenceChooserIsOneAndGoesWhenHidden)
{
    const auto core = VORQCore::shareInstance();
    const QString pin = core->currentUser().pin;
    // Turns the service's delayed answer into a return value. It uses EXPECT because an ASSERT
    // cannot return from a function that gives back a value; after a timeout it returns 0, which
    // matches no presence the case waits for.
    auto stored = [&] {
        auto value = std::make_shared<int>(0);
        core->loginService()->getPresence(pin, [value](int v) { *value = v; });
        EXPECT_TRUE(testsupport::pumpUntil([value] { return *value != 0; }));
        return *value;
    };
    const int before = stored();
    auto tab = openTab(false);
    auto* state = tab->findChild<vorq::StateSwitchWidget*>(QStringLiteral("LoginStateSwitch"));
    ASSERT_NE(state, nullptr);
    // The switch has to show the stored presence first, as the loop works out its next choice from
    // what is shown.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return state->getState() == before; }));
    const auto popups = [&] { return tab->findChildren<vorq::UserStateSwitchWidget*>(); };
    // Choosing and dismissing take turns twice, so each way of closing is followed by opening a
    // new chooser.
    for (const bool choose : {true, false, true, false}) {
        QTest::mouseClick(state, Qt::LeftButton);
        // The second click comes while the chooser is open and must not add another.
        QTest::mouseClick(state, Qt::LeftButton);
        ASSERT_EQ(popups().size(), 1) << "one chooser while it is open";
        vorq::UserStateSwitchWidget* popup = popups().front();
        // The chooser is a window of its own, so its position is on the screen and the switch's
        // lower left corner has to be mapped there. It is still a child of the tab, which is how
        // popups() finds it.
        EXPECT_EQ(popup->pos(), state->mapToGlobal(QPoint(0, state->height())));
        // The choice differs from the current one in each round: 1 leads to 3, and anything else
        // leads to 1.
        const int wanted = state->getState() == 1 ? 3 : 1;
        if (choose) {
            for (vorq::UserStateItemWidget* row : popup->findChildren<vorq::UserStateItemWidget*>()) {
                if (row->stateValue() == wanted && row->isVisible()) {
                    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 4, row->height() / 2));
                    break;
                }
            }
            EXPECT_EQ(state->getState(), wanted);
            EXPECT_TRUE(testsupport::pumpUntil([&] { return stored() == wanted; }, 10000));
        } else {
            // Losing activation once armed, as a click elsewhere does.
            QTimer* arming = nullptr;
            // The timer is known by its interval alone. The wait lets it run out before the event
            // is sent, and the assertion also fails if no such timer was found.
            for (QTimer* timer : popup->findChildren<QTimer*>())
                if (timer->interval() == vorq::UiTimings::current().activationDelay)
                    arming = timer;
            ASSERT_TRUE(arming && testsupport::pumpUntil([arming] { return !arming->isActive(); }));
            // Sent straight to the chooser, so the result does not depend on how the desktop hands
            // activation around.
            QEvent deactivation(QEvent::WindowDeactivate);
            QApplication::sendEvent(popup, &deactivation);
            EXPECT_FALSE(popup->isVisible());
        }
        QCoreApplication::processEvents();
        // processEvents() does not carry out deferred deletions by itself in a test without a
        // running main loop, so they are sent explicitly before the choosers are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popups().isEmpty()) << (choose ? "after a choice" : "after losing activation");
    }
    // The presence was stored under the signed-in user by the choices above, so the value found at
    // the start is written back here.
    store([&](SettingService::ResultCallback cb) { core->loginService()->setPresence(pin, before, cb); });
}

TEST_F(TabbedSettingsTest, TheAutostartBoxUsesTheCheckedWriter)
{
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        // The path may hold a folder or a plain file. Each of the two calls clears one kind and
        // leaves the other alone, so both are needed to start from nothing.
        QDir(m_config.path() + "/autostart").removeRecursively();
        QFile::remove(m_config.path() + "/autostart");
        if (!writable) {
            // A file where the folder should be: nothing can be written below it.
            QFile blocker(m_config.path() + "/autostart");
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        auto tab = openTab(false);
        QCheckBox* autoRun = nullptr;
        for (QCheckBox* box : tab->findChildren<QCheckBox*>())
            if (box->text() == "Start with the computer")
                autoRun = box;
        ASSERT_TRUE(autoRun);
        EXPECT_FALSE(autoRun->isChecked());
        QTest::mouseClick(autoRun, Qt::LeftButton);
        // The toast is read straight after the click with no pump: the box learns the outcome of
        // the write within the click itself.
        EXPECT_EQ(toastTexts(tab.get()), QStringList{writable ? "Setting saved" : "Setting failed"});
        // After the failed write this must be false, so the answer follows what was really written
        // and not the click.
        EXPECT_EQ(tab->getAutoRun(), writable);
        if (writable) {
            EXPECT_TRUE(tab->setAutoRun(false));
        }
    }
}

TEST_F(TabbedSettingsTest, TheSecurityTabStoresRememberPasswordAndOpensTheSite)
{
    // In place before the links are clicked; it gathers the https addresses they ask for in
    // opened, in click order.
    UrlCatcher urls({"https"});
    vorq::SecuritySettings tab;
    tab.init();
    tab.resize(900, 500);
    tab.show();
    const auto read = storedRememberPassword;
    const int before = read();
    QCheckBox* box = rememberPasswordBox(tab, before);
    ASSERT_TRUE(box) << "the box shows the stored choice";
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&tab).contains("Setting saved"); }, 10000))
        << toastTexts(&tab).join("|").toStdString();
    // Any stored value other than zero counts as on, so the click must turn it to 0, and a zero to
    // 1.
    EXPECT_EQ(read(), before ? 0 : 1);

    for (auto* link : tab.findChildren<vorq::PushButton*>("UrlLink"))
        QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(urls.opened.size(), 2);
    // The site the core is configured with, the one the settings page and the login window open.
    const QUrl site(QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().accountSecurityUrl));
    // The host follows the configured address, while the paths are fixed: the first link goes to
    // the password page with its query, the second to the security centre.
    EXPECT_EQ(urls.opened[0].host(), site.host());
    EXPECT_EQ(urls.opened[1].host(), site.host());
    EXPECT_EQ(urls.opened[0].path(), "/process/editPwd");
    EXPECT_EQ(urls.opened[0].query(), "s=1");
    EXPECT_EQ(urls.opened[1].path(), "/process/center");

    // The choice the login keeps as it was found: a later settings page shows that one.
    dropToasts(&tab);
    // The second click puts the stored choice back. Old toasts are dropped first, so the wait ends
    // on the answer to this click.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&tab).contains("Setting saved"); }, 10000));
    EXPECT_EQ(read(), before) << "the stored choice was not put back";
}

TEST_F(TabbedSettingsTest, TheSettingDialogAppliesLanguageSkinAndScaleAtOnce)
{
    // The dialog deletes itself when closed. The guarded pointer turns null at that moment, which
    // the last check relies on; a plain pointer would dangle.
    QPointer<SettingDialog> dialog = new SettingDialog;
    dialog->show();
    // The lists are told apart by child order alone: language, skin, scale. Adding or moving a
    // list in the dialog breaks the three lines below.
    const QList<QComboBox*> lists = dialog->findChildren<QComboBox*>();
    ASSERT_EQ(lists.size(), 3);
    QComboBox* languages = lists[0];
    QComboBox* skins = lists[1];
    QComboBox* scales = lists[2];
    EXPECT_EQ(skins->count(), 6);
    EXPECT_EQ(skins->findData(6), -1) << "no black skin";
    EXPECT_EQ(scales->itemText(scales->count() - 1), "Largest");

    // Entries are picked by their data, not their row, and each change is checked right after it
    // with no confirming button. Data 3 gives 150 percent and kDpiMax gives 300.
    skins->setCurrentIndex(skins->findData(2));
    EXPECT_EQ(vorq::GlobalSkinManager::Instance()->getCurrentSkinName(), "green");
    scales->setCurrentIndex(scales->findData(3));
    EXPECT_EQ(vorq::DpiAdapterManager::Instance()->getDpiType(), vorq::Dpi150);
    scales->setCurrentIndex(scales->findData(SettingDialog::kDpiMax));
    EXPECT_EQ(vorq::DpiAdapterManager::Instance()->getDpiType(), vorq::Dpi300) << "the largest scale there is";
    languages->setCurrentIndex(languages->findData(2));
    EXPECT_EQ(vorq::LanguageManager::Instance()->language(), vorq::LANGUAGE_ENGLISH);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChildren<QLabel*>().size() >= 4, true);
    dialog->close();
    // close() only asks for the deletion; it is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << "deleted on close";
}

TEST_F(TabbedSettingsTest, TheRowFactoryBuildsTheTabsRows)
{
    vorq::SettingsFunctionApi api;
    // Each widget made here has no parent to delete it, so the case owns it.
    std::unique_ptr<QCheckBox> box(api.createDefaultCheckBox("box"));
    const int edge = vorq::DpiTool::scaleDefault(16);
    EXPECT_EQ(box->styleSheet(), QString("QCheckBox::indicator{width: %1px; height: %1px;}").arg(edge));
    std::unique_ptr<QRadioButton> radio(api.createDefaultRadio("radio"));
    EXPECT_TRUE(radio->styleSheet().contains(QString("width: %1px").arg(vorq::DpiTool::scaleDefault(14))));
    auto play = std::make_unique<QPushButton>();
    EXPECT_EQ(api.createRadioAndBtn(nullptr, play.get()), nullptr);
    EXPECT_EQ(api.createRadioAndBtn(radio.get(), nullptr), nullptr);
    EXPECT_EQ(play->objectName(), "") << "a refused pair changes neither";
    struct Row
    {
        int state;
        bool checked;
    };
    for (const Row& row : std::vector<Row>{{1, true}, {0, false}, {-1, false}, {2, false}}) {
        // The box starts from the opposite state, so a call that did nothing would be noticed.
        // Only 1 ticks it; 0, -1 and 2 all clear it.
        box->setChecked(!row.checked);
        api.initCheckBoxState(row.state, box.get());
        EXPECT_EQ(box->isChecked(), row.checked) << row.state;
    }
    // A null box must simply be passed over; getting past this line is the check.
    api.initCheckBoxState(1, nullptr);
    std::unique_ptr<QLabel> plain(api.createStrechTxtLabel("value", QFont(), QString()));
    EXPECT_EQ(plain->objectName(), "");
    EXPECT_EQ(plain->height(), vorq::DpiTool::scaleDefault(22));
}

} // namespace
