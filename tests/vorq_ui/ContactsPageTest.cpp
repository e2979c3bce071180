#include "ContactsStandIn.h"
#include "WorkbenchTest.h"

#include "common/Goldens.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/contacts/ContactsDelegate.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/contacts/ContactsWidget.h"
#include "vorq_ui/contacts/MoveContactseDialog.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QScrollBar>

#include <functional>
#include <memory>

using namespace vorq;
using contactstest::post;
using contactstest::pushUser;

namespace {

const char kContactsGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

Json::Value labelBody(const char* id, const char* name, int seq)
{
    Json::Value body(Json::objectValue);
    body["labelId"] = id;
    body["name"] = name;
    body["seq"] = seq;
    return body;
}

Json::Value rosterBody(const char* label, const char* app, const char* pin)
{
    Json::Value body(Json::objectValue);
    body["labelId"] = label;
    body["app"] = app;
    body["pin"] = pin;
    return body;
}

// The labels and contacts the user service holds, as "label:name[pin pin]" lines.
std::string storedContacts()
{
    auto text = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->userService()->queryContacts(
        [text, done](const QVector<QTeamInfo*>& labels, const QMap<QString, QVector<QUserInfo*>>& contacts) {
            for (const QTeamInfo* label : labels) {
                *text += label->teamID.toStdString() + ":" + label->teamName.toStdString() + "[";
                for (const QUserInfo* contact : contacts.value(label->teamID))
                    *text += contact->pin.toStdString() + " ";
                *text += "]";
            }
            qDeleteAll(labels);
            for (const QVector<QUserInfo*>& list : contacts)
                qDeleteAll(list);
            *done = true;
        });
    testsupport::pumpUntil([done] { return *done; }, 10000);
    return *text;
}

// The tree as "label[pin pin]" per top-level row.
std::string shownTree(TreeWidget* tree)
{
    std::string text;
    for (int i = 0; i < tree->nodeCount(); ++i) {
        TreeNode* label = tree->node(i);
        text += static_cast<QTeamInfo*>(label->userData)->teamName.toStdString() + "[";
        for (int c = 0; c < label->childCount(); ++c)
            text += static_cast<QUserInfo*>(label->child(c)->userData)->pin.toStdString() + " ";
        text += "]";
    }
    return text;
}

// Texts of every label of a widget, joined.
QString textsOf(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts.join('|');
}

// Runs the step once the next popup menu or modal dialog is up (or after 5 s). The
// polling timer belongs to the application, so one still waiting when the program ends
// goes with it.
void whenUp(std::function<QWidget*()> find, std::function<void(QWidget*)> step)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, step, tries]() mutable {
        poll->setInterval(10);
        QWidget* up = find();
        if (!up && ++tries <= 500)
            return;
        poll->stop();
        poll->deleteLater();
        step(up);
    });
    poll->start(0);
}

void whenMenu(std::function<void(QMenu*)> step)
{
    whenUp([] { return QApplication::activePopupWidget(); },
           [step](QWidget* up) { step(qobject_cast<QMenu*>(up)); });
}

void whenModal(QWidget* notThis, std::function<void(QWidget*)> step)
{
    QPointer<QWidget> skip(notThis);
    whenUp(
        [skip] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal != skip ? modal : nullptr;
        },
        step);
}

// Closes the menu and chooses the action by its text.
void choose(QMenu* menu, const QString& text)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            menu->close();
            action->trigger();
            return;
        }
    }
    menu->close();
}

void clickButton(QWidget* dialog, const char* name)
{
    if (!dialog)
        return;
    if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

class ContactsPageTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // The stand-in's memory and the core's store hold the same labels and rosters.
        post(standIn(), "/user/script", testsupport::parsed(R"({"clear": true,
            "labels": [{"labelId": "1", "name": "My friends", "seq": 1},
                       {"labelId": "20", "name": "Buyers", "seq": 2},
                       {"labelId": "30", "name": "Empty", "seq": 3}],
            "rosters": {"1": [{"app": "vi.ridiru", "pin": "alice"}],
                        "20": [{"app": "im.customer", "pin": "buyer1"}, {"app": "im.customer", "pin": "buyer2"}]},
            "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                      {"app": "im.customer", "pin": "buyer1", "nickname": "Buyer One"},
                      {"app": "im.customer", "pin": "buyer2", "nickname": "Buyer Two"}]})"));
        pushUser(standIn(), "set_label", labelBody("1", "My friends", 1));
        pushUser(standIn(), "set_label", labelBody("20", "Buyers", 2));
        pushUser(standIn(), "set_label", labelBody("30", "Empty", 3));
        pushUser(standIn(), "set_roster", rosterBody("1", "vi.ridiru", "alice"));
        pushUser(standIn(), "set_roster", rosterBody("20", "im.customer", "buyer1"));
        pushUser(standIn(), "set_roster", rosterBody("20", "im.customer", "buyer2"));
        ASSERT_TRUE(testsupport::pumpUntil(
            [] { return storedContacts() == "1:My friends[alice ]20:Buyers[buyer1 buyer2 ]30:Empty[]"; }, 20000))
            << storedContacts();
    }

    std::unique_ptr<ContactsWidget> shownFriends()
    {
        auto page = std::make_unique<ContactsWidget>();
        page->init();
        page->resize(DpiTool::scaleDefault(QSize(400, 500)));
        page->show();
        return page;
    }

    static bool waitForTree(TreeWidget* tree, const std::string& expected)
    {
        return testsupport::pumpUntil([&] { return shownTree(tree) == expected; }, 10000);
    }

    // The row of the label, opened and painted when asked.
    static QRect labelRow(TreeWidget* tree, int label, bool open)
    {
        const QModelIndex index = tree->model()->index(label, 0);
        if (open && !tree->isExpanded(index)) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
            testsupport::pumpUntil([&] { return tree->isExpanded(index); });
        }
        tree->viewport()->repaint();
        return tree->visualRect(index);
    }

    static QRect contactRow(TreeWidget* tree, int label, int row)
    {
        labelRow(tree, label, true);
        const QModelIndex index = tree->model()->index(row, 0, tree->model()->index(label, 0));
        tree->viewport()->repaint();
        return tree->visualRect(index);
    }

    static void rightClick(TreeWidget* tree, const QRect& row)
    {
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
    }

    // The last packet of the type the stand-in received, null when none.
    static Json::Value lastReceived(const std::string& type)
    {
        Json::Value last;
        for (const Json::Value& packet : standIn().received()) {
            if (packet["type"].asString() == type)
                last = packet;
        }
        return last;
    }

    static int requests(const std::string& type)
    {
        int count = 0;
        for (const Json::Value& packet : standIn().received()) {
            if (packet["type"].asString() == type)
                ++count;
        }
        return count;
    }
};

TEST_F(ContactsPageTest, LabelsWithoutAnEntryHaveNoRowAndEmptyAndNullLabelsAreHandled)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);

    // A label the map does not name gets no row; a null label is skipped; an empty list
    // is a bare header. The page frees what it shows no row for (the sanitizer run sees it).
    auto* kept = new QTeamInfo;
    kept->teamID = "5";
    kept->teamName = "Kept";
    auto* orphan = new QTeamInfo;
    orphan->teamID = "6";
    orphan->teamName = "No entry";
    auto* bare = new QTeamInfo;
    bare->teamID = "7";
    bare->teamName = "Bare";
    auto* contact = new QUserInfo;
    contact->app = "vi.ridiru";
    contact->pin = "dave";
    contact->appPin = "vi.ridiru_dave";
    auto* stray = new QUserInfo;
    stray->pin = "stray";
    QMap<QString, QVector<QUserInfo*>> contacts;
    contacts["5"] = {contact};
    contacts["7"] = {};
    contacts["99"] = {stray};
    page->contactsTreeInit({kept, nullptr, orphan, bare}, contacts);
    EXPECT_EQ(shownTree(tree), "Kept[dave ]Bare[]");
}

TEST_F(ContactsPageTest, OpenLabelsAndTheSelectionSurviveARosterPush)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    const QRect second = contactRow(tree, 1, 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_TRUE(tree->currentNode());
    ASSERT_EQ(tree->currentNode()->nodeKey(), static_cast<QUserInfo*>(tree->currentNode()->userData)->appPin);

    pushUser(standIn(), "set_roster", rosterBody("1", "vi.ridiru", "carol"));
    ASSERT_TRUE(waitForTree(tree, "My friends[alice carol ]Buyers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(1, 0)));
    EXPECT_FALSE(tree->isExpanded(tree->model()->index(0, 0)));
    ASSERT_TRUE(tree->currentNode());
    EXPECT_EQ(static_cast<QUserInfo*>(tree->currentNode()->userData)->pin, "buyer2");
}

TEST_F(ContactsPageTest, ADoubleClickChatsWithAColleagueOrConsultsACustomer)
{
    auto seen = std::make_shared<std::string>();
    auto* observer = new QSessionSwitchObserver;
    std::weak_ptr<std::string> weak = seen;
    observer->panelSwitched = [weak](int kind, const QSessionInfo& session) {
        if (auto text = weak.lock())
            *text += std::to_string(kind) + ":" + session.pin.toStdString() + " ";
    };
    VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, contactRow(tree, 0, 0).center());
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "6:alice "; }, 5000)) << *seen;
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, contactRow(tree, 1, 0).center());
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "6:alice 1:buyer1 "; }, 5000)) << *seen;
}

TEST_F(ContactsPageTest, TheDefaultLabelIsNeverRenamedOrDeleted)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    const int before = requests("set_label") + requests("remove_roster_label");
    const std::pair<const char*, const char*> cases[] = {{"rename group", "Default group, you cannot rename it!"},
                                                         {"delete group", "Default group, you cannot delete it!"}};
    for (const auto& [action, message] : cases) {
        auto shown = std::make_shared<QString>();
        const char* chosen = action;
        whenMenu([chosen, shown](QMenu* menu) {
            whenModal(nullptr, [shown](QWidget* tip) {
                *shown = tip ? textsOf(tip) : QString("none");
                clickButton(tip, "confirmBtn");
            });
            choose(menu, chosen);
        });
        rightClick(tree, labelRow(tree, 0, false));
        ASSERT_TRUE(testsupport::pumpUntil([shown] { return !shown->isEmpty(); }, 10000));
        EXPECT_TRUE(shown->contains(message)) << shown->toStdString();
    }
    QTest::qWait(200);
    EXPECT_EQ(requests("set_label") + requests("remove_roster_label"), before);
}

TEST_F(ContactsPageTest, DeletingALabelAsksFirstAndCancelSendsNothing)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    auto asked = std::make_shared<QString>();
    whenMenu([asked](QMenu* menu) {
        whenModal(nullptr, [asked](QWidget* ask) {
            *asked = ask ? textsOf(ask) : QString("none");
            clickButton(ask, "cancleBtn");
        });
        choose(menu, "delete group");
    });
    rightClick(tree, labelRow(tree, 1, false));
    ASSERT_TRUE(testsupport::pumpUntil([asked] { return !asked->isEmpty(); }, 10000));
    EXPECT_TRUE(asked->contains("Buyers")) << asked->toStdString();
    QTest::qWait(300);
    EXPECT_EQ(requests("remove_roster_label"), 0);
    EXPECT_EQ(shownTree(tree), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]");
}

TEST_F(ContactsPageTest, AnEmptyRemarkSendsThePin)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    const int before = requests("modify_roster");
    auto typed = std::make_shared<bool>(false);
    whenMenu([typed](QMenu* menu) {
        whenModal(nullptr, [typed](QWidget* dialog) {
            auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
            if (!edit)
                return;
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            *typed = edit->text().isEmpty();
            clickButton(dialog, "confirmBtn");
        });
        choose(menu, "remark");
    });
    rightClick(tree, contactRow(tree, 1, 0));
    ASSERT_TRUE(testsupport::pumpUntil([before] { return requests("modify_roster") > before; }, 10000));
    EXPECT_TRUE(*typed);
    const Json::Value body = lastReceived("modify_roster")["body"];
    EXPECT_EQ(body["pin"].asString(), "buyer1");
    EXPECT_EQ(body["note"].asString(), "buyer1");
}

// The stand-in's designer store is not of the agent's vendor, so the id stays unknown: the
// menu offers "Consultation" to nobody, a colleague or a customer.
TEST_F(ContactsPageTest, WithoutAKnownDesignerVendorNoContactOffersConsultation)
{
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    auto asked = std::make_shared<bool>(false);
    waiter->queryDesignerVenderID([asked](int, std::string) { *asked = true; });
    ASSERT_TRUE(testsupport::pumpUntil([asked] { return *asked; }, 10000));
    ASSERT_TRUE(waiter->designerVenderID().empty());
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    auto entriesOf = [tree](const QRect& row) {
        auto texts = std::make_shared<QStringList>();
        whenMenu([texts](QMenu* menu) {
            for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                *texts << action->text();
            choose(menu, QString());
        });
        rightClick(tree, row);
        testsupport::pumpUntil([texts] { return !texts->isEmpty(); }, 10000);
        return texts->join('|').toStdString();
    };
    EXPECT_EQ(entriesOf(contactRow(tree, 0, 0)), "remark|move to|delete") << "a colleague";
    EXPECT_EQ(entriesOf(contactRow(tree, 1, 0)), "remark|move to|delete") << "a customer";
}

// Names of 50,000 characters in the label, the card and the remark: the rows end at the page's edge
// and the name's tool tip is of a bounded length.
TEST_F(ContactsPageTest, NamesOfFiftyThousandCharactersAreShortenedAndTheirTipBounded)
{
    const std::string longName(50000, 'N');
    const std::string longLabel(50000, 'L');
    Json::Value script(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "im.customer";
    card["pin"] = "longname";
    card["nickname"] = longName;
    script["cards"].append(card);
    post(standIn(), "/user/script", script);
    pushUser(standIn(), "set_label", labelBody("50", longLabel.c_str(), 5));
    Json::Value roster = rosterBody("50", "im.customer", "longname");
    roster["note"] = longName;
    pushUser(standIn(), "set_roster", roster);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]" + longLabel + "[longname ]"));
    const QRect row = contactRow(tree, 3, 0);
    auto* contact = static_cast<QUserInfo*>(tree->node(3)->child(0)->userData);
    ASSERT_TRUE(testsupport::pumpUntil([contact] { return contact->showName.size() >= 50000; }, 10000))
        << contact->showName.size();
    tree->viewport()->repaint();
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << "no row is wider than the page";
    QTest::mouseMove(tree->viewport(), QPoint(row.left() + DpiTool::scaleDefault(80), row.center().y()));
    ASSERT_TRUE(testsupport::pumpUntil([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_LE(QToolTip::text().size(), 257);
    EXPECT_TRUE(QToolTip::text().startsWith("NNNN"));
}

// A card whose avatar does not decode shows the default face, as a card without one.
TEST_F(ContactsPageTest, AnAvatarThatDoesNotDecodeShowsTheDefaultFace)
{
    standIn().putFile("broken-face.png", "these bytes are no picture");
    Json::Value script(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "im.customer";
    card["pin"] = "buyer3";
    card["nickname"] = "Buyer Two";
    card["avatar"] = standIn().fileUrl("broken-face.png");
    script["cards"].append(card);
    post(standIn(), "/user/script", script);
    pushUser(standIn(), "set_roster", rosterBody("20", "im.customer", "buyer3"));
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 buyer3 ]Empty[]")) << shownTree(tree);
    contactRow(tree, 1, 2);
    ASSERT_TRUE(testsupport::pumpUntil(
        [this] { return standIn().httpRequestsTo("/files/broken-face.png") > 0; }, 10000));
    testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
    testsupport::pumpFor(200);
    tree->viewport()->repaint();
    const QImage shown = tree->viewport()->grab().toImage();
    const QRect plain = contactRow(tree, 1, 1);
    const QRect broken = contactRow(tree, 1, 2);
    const QRect face(DpiTool::scaleDefault(8), 0, DpiTool::scaleDefault(48), plain.height());
    EXPECT_EQ(shown.copy(face.translated(plain.topLeft())), shown.copy(face.translated(broken.topLeft())))
        << "buyer3's face is buyer2's default one";
}

// 10,000 contacts under one label: every one gets its row, the last one is painted at
// the end of the scroll, and the next contacts report still rebuilds the page.
TEST_F(ContactsPageTest, TenThousandContactsUnderOneLabelKeepThePageUsable)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    auto* label = new QTeamInfo;
    label->teamID = "20";
    label->teamName = "Buyers";
    QMap<QString, QVector<QUserInfo*>> contacts;
    for (int n = 0; n < 10000; ++n) {
        auto* contact = new QUserInfo;
        contact->app = "im.customer";
        contact->pin = QStringLiteral("many%1").arg(n);
        contact->appPin = contact->app + contact->pin;
        contact->showName = contact->nickname = contact->pin;
        contact->teamID = label->teamID;
        contacts[label->teamID].append(contact);
    }
    page->contactsTreeInit({label}, contacts);
    ASSERT_EQ(tree->nodeCount(), 1);
    ASSERT_EQ(tree->node(0)->childCount(), 10000);
    labelRow(tree, 0, true);
    const QModelIndex last = tree->model()->index(9999, 0, tree->model()->index(0, 0));
    tree->scrollTo(last);
    tree->viewport()->repaint();
    const QRect row = tree->visualRect(last);
    EXPECT_TRUE(tree->viewport()->rect().contains(row.center()));
    // The rows still follow the store: the next report replaces all 10,000.
    pushUser(standIn(), "set_roster", rosterBody("20", "im.customer", "buyer3"));
    EXPECT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 buyer3 ]Empty[]")) << tree->nodeCount();
}

// Roster answers whose body is no JSON object (a gateway's error page, a list): the page
// and the store keep the contacts, and the next push still reaches the page.
TEST_F(ContactsPageTest, ARosterAnswerThatIsNotAnObjectChangesNothing)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    pushUser(standIn(), "get_rosters", Json::Value("<html><body>502 Bad Gateway</body></html>"));
    pushUser(standIn(), "get_rosters", testsupport::parsed(R"([{"labelId": "20"}, 7, null])"));
    QTest::qWait(300);
    EXPECT_EQ(shownTree(tree), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]");
    EXPECT_EQ(storedContacts(), "1:My friends[alice ]20:Buyers[buyer1 buyer2 ]30:Empty[]");
    pushUser(standIn(), "set_roster", rosterBody("30", "im.customer", "buyer3"));
    EXPECT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[buyer3 ]")) << shownTree(tree);
}

// A rename the stand-in answers as the row says: the tip's text, or none.
struct RenameAnswer
{
    int code;
    const char* message;
    const char* shown;
};

// The case's name, also where the list of cases shows the parameter.
std::string caseName(const RenameAnswer& answer)
{
    return "Code" + (answer.code < 0 ? "Minus" + std::to_string(-answer.code) : std::to_string(answer.code)) +
           (*answer.message ? "WithText" : "WithoutText");
}

void PrintTo(const RenameAnswer& answer, std::ostream* out)
{
    *out << caseName(answer);
}

class ContactsFailureTest : public ContactsPageTest, public ::testing::WithParamInterface<RenameAnswer>
{
};

TEST_P(ContactsFailureTest, EveryCodeButOneShowsItsTextAndTheTreeStays)
{
    const RenameAnswer answer = GetParam();
    if (answer.code != 1)
        standIn().fail("set_label", answer.code, answer.message);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    auto tip = std::make_shared<QString>();
    whenMenu([tip](QMenu* menu) {
        whenModal(nullptr, [tip](QWidget* dialog) {
            auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
            if (!edit) {
                *tip = "no dialog";
                return;
            }
            edit->selectAll();
            QTest::keyClicks(edit, "Sellers");
            whenModal(dialog, [tip](QWidget* shown) {
                *tip = shown ? textsOf(shown) : QString("none");
                clickButton(shown, "confirmBtn");
            });
            clickButton(dialog, "confirmBtn");
        });
        choose(menu, "rename group");
    });
    rightClick(tree, labelRow(tree, 1, false));
    if (answer.code == 1) {
        ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Sellers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);
        QTest::qWait(300);
        EXPECT_TRUE(tip->isEmpty() || *tip == "none") << tip->toStdString();
        return;
    }
    ASSERT_TRUE(testsupport::pumpUntil([tip] { return !tip->isEmpty(); }, 20000));
    EXPECT_TRUE(tip->contains(answer.shown)) << tip->toStdString();
    EXPECT_EQ(shownTree(tree), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]");
}

INSTANTIATE_TEST_SUITE_P(Answers, ContactsFailureTest,
                         ::testing::Values(RenameAnswer{1, "", ""}, RenameAnswer{-1, "name taken", "name taken"},
                                           RenameAnswer{-1, "", "rename group name error!"},
                                           RenameAnswer{-7, "", "rename group name error!"},
                                           RenameAnswer{-7, "busy", "busy"}),
                         [](const ::testing::TestParamInfo<RenameAnswer>& info) { return caseName(info.param); });

TEST_F(ContactsPageTest, TheMoveDialogConfirmsTheIdOfTheChosenLabelAndKeepsItAcrossReports)
{
    pushUser(standIn(), "set_label", labelBody("40", "Buyers", 4));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("40:Buyers") != std::string::npos; }, 10000));
    MoveContactseDialog dialog("move contacts");
    dialog.setCurInfo("im.customer", "", "buyer1", "20");
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.getCurGroupId() == "20"; }, 10000));
    EXPECT_EQ(dialog.chooser()->getCurText(), "Buyers");
    auto* confirm = dialog.findChild<QPushButton*>("confirmBtn");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isEnabled());

    // The second "Buyers" is its own label; a report that follows keeps the choice.
    emit dialog.chooser()->currentIndexChanged(3);
    EXPECT_EQ(dialog.getCurGroupId(), "40");
    pushUser(standIn(), "set_label", labelBody("50", "Later", 5));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("50:Later") != std::string::npos; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(dialog.getCurGroupId(), "40");
    QString emitted;
    QObject::connect(&dialog, &MoveContactseDialog::sigGroupId, [&emitted](const QString& id) { emitted = id; });
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(emitted, "40");
}

TEST_F(ContactsPageTest, AnUnknownLabelSelectsTheFirstAndAFailedAddSaysSo)
{
    standIn().fail("set_label", -1, "");
    MoveContactseDialog dialog("move contacts");
    dialog.setCurInfo("im.customer", "", "buyer1", "no-such-label");
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.getCurGroupId() == "1"; }, 10000));
    auto tip = std::make_shared<QString>();
    whenModal(&dialog, [tip](QWidget* shown) {
        *tip = shown ? textsOf(shown) : QString("none");
        clickButton(shown, "confirmBtn");
    });
    auto* edit = dialog.addField()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Refused");
    QTest::mouseClick(dialog.addField()->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([tip] { return !tip->isEmpty(); }, 20000));
    EXPECT_TRUE(tip->contains("Add group error!")) << tip->toStdString();
    EXPECT_EQ(dialog.getCurGroupId(), "1");
}

TEST_F(ContactsPageTest, WithoutLabelsConfirmIsDisabled)
{
    pushUser(standIn(), "remove_roster_label", labelBody("20", "Buyers", 2));
    pushUser(standIn(), "remove_roster_label", labelBody("30", "Empty", 3));
    pushUser(standIn(), "remove_roster_label", labelBody("1", "My friends", 1));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().empty(); }, 10000)) << storedContacts();
    MoveContactseDialog dialog("move contacts");
    dialog.setCurInfo("im.customer", "", "buyer1", "20");
    dialog.show();
    QTest::qWait(300);
    EXPECT_EQ(dialog.getCurGroupId(), "");
    auto* confirm = dialog.findChild<QPushButton*>("confirmBtn");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
}

TEST_F(ContactsPageTest, ThePanelOpensOnFriendsAndAReClickRebuildsThePage)
{
    ContactsPanel panel;
    panel.init();
    panel.resize(DpiTool::scaleDefault(QSize(600, 500)));
    panel.show();
    QPointer<QWidget> first = panel.currentPage();
    ASSERT_NE(dynamic_cast<ContactsWidget*>(first.data()), nullptr);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(panel.tabButton(ContactsPanel::FriendsTab), Qt::LeftButton);
    auto* page = dynamic_cast<ContactsWidget*>(panel.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, first.data());
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));
    // The new page still hears the reports.
    pushUser(standIn(), "set_roster", rosterBody("30", "vi.ridiru", "erin"));
    EXPECT_TRUE(waitForTree(page->tree(), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[erin ]")) << shownTree(page->tree());
}

} // namespace

namespace {

class ContactsGoldenTest : public ContactsPageTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ContactsGoldenTest, TheFriendsPageLooksAsItsGolden)
{
    // A company colleague (the badge), one label open with a selected row, the others closed. The
    // stand-in's memory holds it too: a roster answer of the login's sync still on its way keeps it.
    post(standIn(), "/user/script", testsupport::parsed(R"({"rosters": {"1": [{"app": "ee", "pin": "staff1"}]}})"));
    pushUser(standIn(), "set_roster", rosterBody("1", "ee", "staff1"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("staff1") != std::string::npos; }, 10000));
    const QString name = QString("contacts_friends_%1").arg(GetParam());
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kContactsGoldens, name, GetParam(), "geekblue", []() -> QWidget* {
            auto* page = new ContactsWidget;
            page->init();
            page->setFixedSize(DpiTool::scaleDefault(QSize(360, 320)));
            page->move(0, 0);
            page->show();
            TreeWidget* tree = page->tree();
            testsupport::pumpUntil([tree] { return tree->nodeCount() == 3; }, 10000);
            tree->expand(tree->model()->index(0, 0));
            QCursor::setPos(QPoint(5000, 5000));
            tree->viewport()->repaint();
            tree->setCurrentIndex(tree->model()->index(1, 0, tree->model()->index(0, 0)));
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            return page;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ContactsGoldenTest, ::testing::Values(96, 144));

} // namespace
