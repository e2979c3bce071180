#include "LoginWindowTest.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_application/login/LoginSettingDlg.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/ListPopupWidget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <tuple>

using testsupport::pumpUntil;
using vorq::ProxyWidget;

namespace {

// An HTTP proxy on 127.0.0.1 that tunnels CONNECT requests, or refuses them all.
class ConnectProxy : public QObject
{
public:
    explicit ConnectProxy(bool refuse) : m_refuse(refuse)
    {
        // Port 0 lets the system pick a free port, which port() then reports, so that test
        // programs running side by side do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* client = m_server.nextPendingConnection())
                serve(client);
        });
    }
    int port() const { return m_server.serverPort(); }
    // Counts tunnels whose far end was reached, not requests: a refused CONNECT leaves it as it
    // is.
    int tunnels = 0;

private:
    // Handles one client in two phases, told apart by its "tunnel" property. First the request
    // head is collected and answered, then bytes are passed on in both directions. The client is
    // made a child of the proxy and the upstream socket a child of the client, so both go when the
    // proxy goes.
    void serve(QTcpSocket* client)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, client, [this, client] {
            if (client->property("tunnel").toBool())
                return;
            // Peeking leaves the bytes in the socket, so a head that arrives in pieces is looked
            // at again as a whole with the next readyRead.
            const QByteArray head = client->peek(4096);
            if (!head.contains("\r\n\r\n"))
                return;
            // Takes the head with its closing blank line, which is 4 bytes long, and nothing
            // behind it; what follows belongs to the tunnel.
            client->read(head.indexOf("\r\n\r\n") + 4);
            // "CONNECT example.test:443 HTTP/1.1" gives three words, and the second one splits
            // into the host and port to connect to.
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            if (m_refuse || words.size() < 2 || words[0] != "CONNECT") {
                client->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
                client->disconnectFromHost();
                return;
            }
            const QList<QByteArray> target = words[1].split(':');
            auto* upstream = new QTcpSocket(client);
            // The 200 goes out once the target is reached, so a client that reads it can send
            // through the tunnel at once. The property is set first, as it switches the relay
            // below on.
            connect(upstream, &QTcpSocket::connected, client, [this, client] {
                client->setProperty("tunnel", true);
                ++tunnels;
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            });
            connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            // A second handler on the same signal: it stays idle until the tunnel stands, and from
            // then on the head handler above returns early.
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
                if (client->property("tunnel").toBool())
                    upstream->write(client->readAll());
            });
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            upstream->connectToHost(QString::fromLatin1(target.value(0)), target.value(1).toUShort());
        });
    }

    QTcpServer m_server;
    bool m_refuse;
};

// Adds to the login fixture the dialog helpers and the care for the core's proxy setting, which
// outlives a case. SetUp reads the setting into m_found and TearDown writes it back.
class ProxySettingsTest : public LoginWindowTest
{
protected:
    // The proxy a case stores is the process's: the next case (a download, a login) finds
    // the one this case found.
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        // The callback holds its own share, so an answer that comes after a failed wait still has
        // somewhere to write.
        auto found = m_found;
        VORQCore::shareInstance()->loadProxy([found](int type, const std::string& host, int port,
                                                     const std::string& user, const std::string& password) {
            *found = Proxy{type, host, port, user, password};
        });
        ASSERT_TRUE(pumpUntil([found] { return found->type != -1; }, 10000));
    }
    void TearDown() override
    {
        // Type -1 means SetUp never got the setting, and then there is nothing to put back.
        if (m_found->type != -1) {
            VORQCore::shareInstance()->configProxy(m_found->type, m_found->host, m_found->port, m_found->user,
                                                   m_found->password);
            // Waits until the core reports the old setting again. This comes before the base
            // TearDown, which logs in once more and should do so with the proxy the case found.
            pumpUntil([this] { return stored() == std::make_tuple(m_found->type, m_found->host, m_found->port); },
                      10000);
        }
        LoginWindowTest::TearDown();
    }

    // The dialog as the login window opens it, once the stored setting has arrived.
    std::unique_ptr<vorq::LoginSettingDlg> openDialog()
    {
        auto dialog = std::make_unique<vorq::LoginSettingDlg>();
        dialog->show();
        // The setting is loaded asynchronously. Fields filled before it has landed could be
        // overwritten by it.
        testsupport::pumpFor(300);
        return dialog;
    }

    // Picks the type as a user would with the mouse: a click opens the list, a click on the row
    // takes it. The type is the row's position, so it has to be 0, 1 or 2. A failed check here
    // leaves this helper but not the calling case.
    static void chooseType(ProxyWidget* form, int type)
    {
        QTest::mouseClick(form->typeBox(), Qt::LeftButton);
        auto* popup = form->typeBox()->findChild<vorq::ListPopupWidget*>();
        ASSERT_NE(popup, nullptr);
        QTest::mouseClick(popup->findChildren<vorq::ListComboItem*>().at(type), Qt::LeftButton);
        ASSERT_EQ(type, form->typeBox()->currentIndex());
    }

    // Needs type 1 or 2 chosen first, because the host field is disabled without a proxy. The user
    // and password are cleared too, so that stored ones do not go into a test or a save.
    static void fill(ProxyWidget* form, const QString& host, const QString& port)
    {
        for (vorq::LineEdit* edit : {form->addressEdit(), form->portEdit(), form->userEdit(), form->passwordEdit()})
            edit->clear();
        typeInto(form->addressEdit(), host);
        typeInto(form->portEdit(), port);
    }

    // The tip once no test runs any more.
    static QString testedTip(ProxyWidget* form)
    {
        // The label's "testStatus" property is 2 while a test runs. On a timeout the returned
        // words match no expected tip, so the caller's comparison fails with a readable reason.
        if (!pumpUntil([form] { return form->tipLabel()->property("testStatus").toInt() != 2; }, 15000))
            return QStringLiteral("still testing");
        return form->tipLabel()->text();
    }

    // (type, host, port) as the core holds them.
    static std::tuple<int, std::string, int> stored()
    {
        auto answer = std::make_shared<std::tuple<int, std::string, int>>(-1, std::string(), 0);
        VORQCore::shareInstance()->loadProxy(
            [answer](int type, const std::string& host, int port, const std::string&, const std::string&) {
                *answer = std::make_tuple(type, host, port);
            });
        pumpUntil([answer] { return std::get<0>(*answer) != -1; }, 10000);
        return *answer;
    }

private:
    struct Proxy
    {
        // No stored setting has this type, so it marks one that has not been read.
        int type = -1;
        std::string host;
        int port = 0;
        std::string user;
        std::string password;
    };
    std::shared_ptr<Proxy> m_found = std::make_shared<Proxy>();
};

// The proxy type is chosen by keys alone: Tab to the type, Space opens its list
// with the keyboard on the type shown, Down twice and Return choose "HTTP", and the host field
// takes the address typed.
TEST_F(ProxySettingsTest, TheProxyTypeIsChosenByKeysAlone)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // Declared before the dialog, so the dialog is built in this language and destroyed before
        // the language object. The English pass holds a null pointer.
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        auto dialog = openDialog();
        ProxyWidget* form = dialog->proxyWidget();
        dialog->activateWindow();
        // Key events follow the focus, and no widget has the application's focus before the window
        // is active.
        ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == dialog.get(); }, 5000));
        vorq::ComboBoxWidget* type = form->typeBox();
        // Sends the key where a real one would go: to the focused widget of an open popup if there
        // is one, otherwise to the application's focus widget.
        const auto press = [](Qt::Key key) {
            QWidget* to = QApplication::activePopupWidget() && QApplication::activePopupWidget()->focusWidget()
                              ? QApplication::activePopupWidget()->focusWidget()
                              : QApplication::focusWidget();
            ASSERT_NE(to, nullptr);
            QTest::keyClick(to, key);
        };
        // The bound keeps a dialog whose Tab order misses the type box from looping forever.
        for (int presses = 0; presses < 20 && !type->hasFocus(); ++presses)
            press(Qt::Key_Tab);
        ASSERT_TRUE(type->hasFocus()) << "Tab never reaches the proxy type";
        press(Qt::Key_Space);
        auto* list = type->findChild<vorq::ListPopupWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return list->isVisible(); }, 5000)) << "Space opened no list";
        const QList<vorq::ListComboItem*> rows = list->findChildren<vorq::ListComboItem*>();
        ASSERT_EQ(rows.size(), 3);
        // An index of -1, with no type selected, counts as the first row.
        ASSERT_TRUE(pumpUntil([&] { return rows.at(type->currentIndex() < 0 ? 0 : type->currentIndex())->hasFocus(); },
                              5000))
            << "the list opened without the keyboard on its type";
        // Steps to the last row from wherever the list opened: two presses from row 0, none from
        // row 2. It also stops if a key closes the list.
        while (!rows.at(2)->hasFocus() && list->isVisible())
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(type->currentIndex(), 2);
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(form->addressEdit()->isEnabled()) << "the host field stayed off";
        EXPECT_TRUE(type->hasFocus()) << "the keyboard did not come back to the type";
    }
}

TEST_F(ProxySettingsTest, SocksAndHttpConnectProxiesPassTheTestAndARefusingOneFails)
{
    auto dialog = openDialog();
    ProxyWidget* form = dialog->proxyWidget();
    // Kept for the last check: three tests, passed and failed, must leave the core's setting as it
    // was.
    const auto before = stored();

    chooseType(form, 1);
    // The blanks around the address must not get in the way of the connection.
    fill(form, QStringLiteral(" 127.0.0.1 "), QString::number(standIn().socksPort()));
    click(form->testButton());
    EXPECT_EQ(QStringLiteral("Connected"), testedTip(form)) << "SOCKS5";
    EXPECT_GE(standIn().socksTunnels(), 1);
    EXPECT_TRUE(form->testButton()->isEnabled());

    ConnectProxy http(false);
    chooseType(form, 2);
    fill(form, QStringLiteral("127.0.0.1"), QString::number(http.port()));
    click(form->testButton());
    EXPECT_EQ(QStringLiteral("Connected"), testedTip(form)) << "HTTP CONNECT";
    EXPECT_EQ(1, http.tunnels);

    // The type is still HTTP from the step before. The 403 answer has to end as a failed test,
    // with "testStatus" 1.
    ConnectProxy refusing(true);
    fill(form, QStringLiteral("127.0.0.1"), QString::number(refusing.port()));
    click(form->testButton());
    EXPECT_EQ(QStringLiteral("Connection failed (code 0)"), testedTip(form));
    EXPECT_EQ(1, form->tipLabel()->property("testStatus").toInt());
    EXPECT_EQ(before, stored()) << "a test stores nothing";
}

TEST_F(ProxySettingsTest, OnlyAHostAndAPortFrom1To65535AreSaved)
{
    auto dialog = openDialog();
    ProxyWidget* form = dialog->proxyWidget();
    chooseType(form, 1);
    const auto before = stored();
    // Ports just below the range, negative, above 65535 and not a number, then a missing host with
    // a good port.
    const struct
    {
        const char* host;
        const char* port;
    } refused[] = {{"127.0.0.1", "0"}, {"127.0.0.1", "-5"}, {"127.0.0.1", "70000"}, {"127.0.0.1", "socks"}, {"", "1080"}};
    for (const auto& row : refused) {
        SCOPED_TRACE(std::string(row.host) + ":" + row.port);
        fill(form, QString::fromLatin1(row.host), QString::fromLatin1(row.port));
        EXPECT_FALSE(form->saveProxy());
        EXPECT_EQ(QStringLiteral("Enter a valid server address and port"), form->tipLabel()->text());
        EXPECT_TRUE(form->tipLabel()->isVisible());
        // The test button applies the same check as saving and must not leave a test running.
        click(form->testButton());
        EXPECT_EQ(QStringLiteral("Enter a valid server address and port"), testedTip(form));
    }
    // Gives a setting stored by mistake time to reach the core before the comparison.
    testsupport::pumpFor(300);
    EXPECT_EQ(before, stored());

    // 65535 is the highest port allowed, and the blanks around the host must be gone from what is
    // stored.
    fill(form, QStringLiteral("  proxy.example.test "), QStringLiteral("65535"));
    EXPECT_TRUE(form->saveProxy());
    // saveProxy returns before the core has the new setting, so the case waits for the type and
    // then compares the rest.
    ASSERT_TRUE(pumpUntil([] { return std::get<0>(stored()) == 1; }, 10000));
    EXPECT_EQ(std::make_tuple(1, std::string("proxy.example.test"), 65535), stored());

    // A stored type the box does not offer shows as no proxy.
    form->setProxyInfo(7, QStringLiteral("h"), 1, QString(), QString());
    EXPECT_EQ(0, form->typeBox()->currentIndex());
    EXPECT_FALSE(form->addressEdit()->isEnabled());
    EXPECT_TRUE(form->addressEdit()->text().isEmpty());

    // No proxy saves and clears the stored setting.
    EXPECT_TRUE(form->saveProxy());
    ASSERT_TRUE(pumpUntil([] { return std::get<0>(stored()) == 0; }, 10000));
}

TEST_F(ProxySettingsTest, ConfirmClosesTheDialogOnlyWithAValidForm)
{
    auto dialog = openDialog();
    ProxyWidget* form = dialog->proxyWidget();
    chooseType(form, 2);
    // Port 0 makes the form invalid, so the first click must leave the dialog open. After that the
    // port alone is corrected and the same button closes it.
    fill(form, QStringLiteral("127.0.0.1"), QStringLiteral("0"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    EXPECT_TRUE(dialog->isVisible());
    fill(form, QStringLiteral("127.0.0.1"), QStringLiteral("3128"));
    click(confirm);
    EXPECT_FALSE(dialog->isVisible());
    // The dialog closes without waiting for the core, so the stored type is polled before host and
    // port are compared.
    ASSERT_TRUE(pumpUntil([] { return std::get<0>(stored()) == 2; }, 10000));
    EXPECT_EQ(std::make_tuple(2, std::string("127.0.0.1"), 3128), stored());
}

} // namespace
