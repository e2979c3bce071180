// The baseline of the assembled program's steps: a bare Qt program over the same day
// (bench/workbench_e2e/DeskData.h). Two lists of the consultations (the waiting and the
// answered ones), the chat of the clicked row, an input box whose "/" opens a popup of
// the matching phrases (up to ten of the 20,000; searched 50 ms after the last key, as the
// workbench's input box waits for more keys), and on each line "deliver <row>" on its
// standard input a new message to that row of the first list.
// The chat shows what the workbench's chat page shows of its first page: the day and the
// time of its first message, and each message under its sender's name. A chat not shown
// before has no messages here yet: its first page is asked of the server (GET
// <server>/bare/history?pin=<customer>, answered with the page as the server's JSON array)
// as the workbench asks the server for the first page of a chat it holds no messages of;
// "asked <row>" and "page <row> <ms since the epoch>" on the standard output say when it
// was asked and when it came.
//   vorq_bare_desk <server's address>
#include "DeskData.h"
#include "../common/BareSessionRow.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// A row's key (the customer, as the probe finds rows) and its last message.
const int kSummaryRole = Qt::UserRole + 1;

// What the workbench shows on the benchmark's screen (1920x1080): each list's rows area
// (the waiting, the answered) and the input box's text area. A wheel step repaints the
// rows in sight and a key the whole text area, so the bare program draws as much as the
// workbench does; the chat keeps its size.
const QSize kListArea[2] = {QSize(332, 733), QSize(332, 599)};
const QSize kInputArea(495, 274);
const QSize kChatSize(952, 712);

// An avatar, the name, the last message and a pill, as a session row shows them.
class RowDelegate : public QStyledItemDelegate
{
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), 60);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        paintBareSessionRow(painter, option.rect,
                            option.state & QStyle::State_Selected ? QColor("#E6F0FF") : QColor("#FDFDFD"),
                            index.data(Qt::DisplayRole).toString(), index.data(kSummaryRole).toString(),
                            QStringLiteral("3 min"));
    }
};

struct Phrase
{
    QString code;
    QString text;
};

struct Message
{
    QString sender;
    QString text;
    qint64 timestamp = 0;
};

class Desk : public QWidget
{
public:
    explicit Desk(const QString& server)
        : m_server(server)
    {
        m_network.setProxy(QNetworkProxy::NoProxy);
        setWindowTitle(QStringLiteral("bare desk"));
        setObjectName(QStringLiteral("bareDesk"));
        auto* lists = new QHBoxLayout;
        for (int list = 0; list < 2; ++list) {
            auto* model = new QStandardItemModel(this);
            const int first = list == 0 ? 0 : desk::kWaiting;
            const int last = list == 0 ? desk::kWaiting : desk::kSessions;
            for (int session = first; session < last; ++session) {
                auto* item = new QStandardItem(desk::pinOf(session));
                item->setData(desk::pinOf(session), Qt::UserRole);
                item->setData(desk::messageText(session, 0), kSummaryRole);
                item->setEditable(false);
                model->appendRow(item);
            }
            auto* view = new QListView;
            view->setObjectName(list == 0 ? QStringLiteral("bareConsulting") : QStringLiteral("bareConsulted"));
            view->setItemDelegate(&m_delegate);
            view->setUniformItemSizes(true);
            view->setModel(model);
            view->setFrameShape(QFrame::NoFrame);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            view->setFixedSize(kListArea[list].width() + view->verticalScrollBar()->sizeHint().width(),
                               kListArea[list].height());
            lists->addWidget(view, 0, Qt::AlignTop);
            m_models[list] = model;
            m_views[list] = view;
        }
        connect(m_views[0], &QListView::clicked, this, [this](const QModelIndex& index) { openChat(index.row()); });

        m_chat.setObjectName(QStringLiteral("bareChat"));
        m_chat.setReadOnly(true);
        m_chat.setFixedSize(kChatSize);
        m_input.setObjectName(QStringLiteral("bareInput"));
        m_input.setFrameShape(QFrame::NoFrame);
        m_input.setFixedSize(kInputArea);
        m_searchDelay.setSingleShot(true);
        m_searchDelay.setInterval(50);
        connect(&m_searchDelay, &QTimer::timeout, this, &Desk::typed);
        connect(&m_input, &QTextEdit::textChanged, &m_searchDelay, qOverload<>(&QTimer::start));
        auto* chat = new QVBoxLayout;
        chat->addWidget(&m_chat);
        chat->addWidget(&m_input, 0, Qt::AlignLeft);
        auto* layout = new QHBoxLayout(this);
        layout->addLayout(lists);
        layout->addLayout(chat, 1);

        for (int group = 0; group < desk::kPhraseGroups; ++group)
            for (int phrase = 0; phrase < desk::kPhrasesPerGroup; ++phrase)
                m_phrases.push_back({desk::phraseCode(group, phrase), desk::phraseText(group, phrase)});
        m_popup.setObjectName(QStringLiteral("barePopup"));
        m_popup.setWindowFlags(Qt::ToolTip);
        m_popup.setModel(&m_found);
        m_popup.resize(360, 220);

        m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_stdin, &QSocketNotifier::activated, this, &Desk::readCommand);
    }

private:
    // The first page of the row's chat, the newest at the bottom; asked of the server
    // the first time.
    void openChat(int row)
    {
        m_shownRow = row;
        const auto kept = m_pages.find(row);
        if (kept == m_pages.end()) {
            m_chat.clear();
            QUrl address(m_server + QStringLiteral("/bare/history"));
            address.setQuery(QUrlQuery{{QStringLiteral("pin"), desk::pinOf(row)}});
            std::printf("asked %d\n", row);
            std::fflush(stdout);
            QNetworkReply* reply = m_network.get(QNetworkRequest(address));
            connect(reply, &QNetworkReply::finished, this, [this, reply, row] {
                reply->deleteLater();
                takePage(row, reply->readAll());
            });
            return;
        }
        showPage(kept->second);
    }

    // The day and time of the first message, then each message under its sender's name.
    void showPage(const std::vector<Message>& page)
    {
        m_chat.clear();
        if (page.empty())
            return;
        QTextCursor cursor(m_chat.document());
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        QTextCharFormat quiet;
        quiet.setForeground(QColor("#86909C"));
        quiet.setFontPointSize(9);
        const QDateTime first = QDateTime::fromMSecsSinceEpoch(page.front().timestamp, m_zone);
        cursor.setBlockFormat(centred);
        cursor.insertText(first.toString(QStringLiteral("yyyy-MM-dd")), quiet);
        cursor.insertBlock(centred);
        cursor.insertText(first.toString(QStringLiteral("HH:mm")), quiet);
        for (const Message& message : page) {
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(message.sender, quiet);
            cursor.insertBlock();
            cursor.insertText(message.text, QTextCharFormat());
        }
        m_chat.verticalScrollBar()->setValue(m_chat.verticalScrollBar()->maximum());
    }

    // The server's page, the newest first or last: kept oldest first.
    void takePage(int row, const QByteArray& json)
    {
        std::vector<Message> page;
        for (const QJsonValue& value : QJsonDocument::fromJson(json).array()) {
            const QJsonObject packet = value.toObject();
            page.push_back({packet.value(QStringLiteral("from")).toObject().value(QStringLiteral("pin")).toString(),
                            packet.value(QStringLiteral("body")).toObject().value(QStringLiteral("content")).toString(),
                            qint64(packet.value(QStringLiteral("timestamp")).toDouble())});
        }
        std::sort(page.begin(), page.end(),
                  [](const Message& a, const Message& b) { return a.timestamp < b.timestamp; });
        std::printf("page %d %lld\n", row, QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
        m_pages[row] = page;
        if (row == m_shownRow)
            showPage(m_pages[row]);
    }

    // After a "/": up to ten phrases whose code or text holds what follows it.
    void typed()
    {
        const QString text = m_input.toPlainText();
        const int slash = text.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            m_popup.hide();
            return;
        }
        const QString key = text.mid(slash + 1);
        QStringList found;
        for (const Phrase& phrase : m_phrases) {
            if (key.isEmpty() || phrase.code.contains(key, Qt::CaseInsensitive) ||
                phrase.text.contains(key, Qt::CaseInsensitive))
                found.append(phrase.text);
            if (found.size() == 10)
                break;
        }
        m_found.setStringList(found);
        m_popup.move(m_input.mapToGlobal(QPoint(m_input.cursorRect().right() + 30, -m_popup.height())));
        m_popup.show();
    }

    void readCommand()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0) {
            m_stdin->setEnabled(false);
            QApplication::quit();
            return;
        }
        m_pending += QByteArray(buffer, int(got));
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (!line.startsWith("deliver "))
                continue;
            const int row = line.mid(8).toInt();
            if (QStandardItem* item = m_models[0]->item(row))
                item->setData(desk::messageText(row, ++m_delivered), kSummaryRole);
        }
    }

    RowDelegate m_delegate;
    QStandardItemModel* m_models[2] = {};
    QListView* m_views[2] = {};
    QTextEdit m_chat;
    QTextEdit m_input;
    QTimer m_searchDelay;
    std::vector<Phrase> m_phrases;
    QStringListModel m_found;
    QListView m_popup;
    QSocketNotifier* m_stdin = nullptr;
    QByteArray m_pending;
    int m_delivered = 0;
    const QString m_server;
    QNetworkAccessManager m_network;
    // The merchant's clock, as the workbench shows times.
    const QTimeZone m_zone{QByteArrayLiteral("Asia/Shanghai")};
    std::map<int, std::vector<Message>> m_pages;
    int m_shownRow = -1;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Desk desk(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    desk.show();
    return app.exec();
}
