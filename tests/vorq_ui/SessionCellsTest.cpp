// The painted rows of the session lists: where each area of a row lies in both layouts, at
// two scales and in both languages (found by hit-testing points), the waiting pill, the
// tooltips, the tags' words whole and in the row's language, and rows of hostile data. The
// customers' flags come from the stand-in through the waiter service.
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/NoReplyBadge.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QImage>
#include <QPaintEngine>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QPainter>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <vector>

using namespace vorq;

namespace sessioncellstest {

const QString kSkin = QStringLiteral("geekblue");
const int kRowWidth = 300; // design pixels

int postToStandIn(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange).status;
}

QSessionInfo consultation(const QString& pin)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.venderID = QStringLiteral("v1");
    session.appID = QStringLiteral("im.customer");
    session.pin = pin;
    session.sessionID = pin + QStringLiteral(":im.customer:v1");
    session.lastTimestamp = TimeCorrector::currentTimestamp() - 60000;
    return session;
}

// A text a row painted: its words, where they lie on the row and the clip they were drawn in
// (the row where none).
struct PaintedText
{
    QString text;
    QRectF drawn;
    QRectF clip;
};

// A device that keeps the texts painted on it and draws nothing else: the runs of one line
// (a script change splits a text into runs) joined back into the text.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(const QSize& size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<PaintedText>& texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice* device) override
        {
            m_area = QRectF(0, 0, device->width(), device->height());
            return true;
        }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QTransform toDevice = painter()->combinedTransform();
            const QRectF drawn =
                toDevice.mapRect(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            const QRectF clip =
                painter()->hasClipping() ? toDevice.mapRect(painter()->clipBoundingRect()) & m_area : m_area;
            if (!texts.empty()) {
                PaintedText& last = texts.back();
                if (qAbs(last.drawn.bottom() - drawn.bottom()) < 2 && qAbs(last.drawn.right() - drawn.left()) < 1.5) {
                    last.text += item.text();
                    last.drawn = last.drawn.united(drawn);
                    return;
                }
            }
            texts.push_back({item.text(), drawn, clip});
        }
        std::vector<PaintedText> texts;

    private:
        QRectF m_area;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// What an agent would find wrong in the texts a row painted: a text wider than its clip or
// the row (cut), two texts of one line over each other, a text in the other language
// (`given` being the customer's own). Heights are left out: a line's room is its font's,
// with the leading cut on purpose.
QStringList paintedTextFaults(const std::vector<PaintedText>& texts, const QStringList& given)
{
    QStringList faults;
    QStringList words;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const PaintedText& text = texts[i];
        words << text.text;
        if (text.drawn.left() < text.clip.left() - 0.5 || text.drawn.right() > text.clip.right() + 0.5)
            faults << QStringLiteral("\"%1\" cut: %2 px wide in %3 px")
                          .arg(text.text)
                          .arg(text.drawn.width())
                          .arg(text.clip.intersected(QRectF(text.drawn.left(), text.clip.top(), 1e6, 1)).width());
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF both = text.drawn & texts[j].drawn;
            const double lower = std::min(text.drawn.height(), texts[j].drawn.height());
            if (both.width() > 0.5 && both.height() > lower / 2)
                faults << QStringLiteral("\"%1\" over \"%2\"").arg(text.text, texts[j].text);
        }
    }
    for (const QString& wrong : testsupport::languageFaultsOf(words, given))
        faults << QStringLiteral("\"%1\" in the other language").arg(wrong);
    return faults;
}

// One row as a tree paints it: a cell of the delegate bound to a node, painted into a
// picture of the row's size.
class Row
{
public:
    Row(int listKind, const QSessionInfo& session, int layoutMode)
        : m_delegate(listKind, nullptr)
        , m_node(SessionBaseCell::kRowNode, session.sessionID, new QSessionInfo(session), nullptr)
        , m_layoutMode(layoutMode)
    {
        m_delegate.layoutMode(layoutMode);
        m_cell = std::dynamic_pointer_cast<SessionCell>(m_delegate.createCell(&m_node));
        m_cell->setNode(&m_node);
    }
    ~Row()
    {
        m_cell->resetNode();
        m_delegate.releaseNodeData(m_node.nodeType(), m_node.userData);
        m_node.userData = nullptr;
    }

    QImage paint(bool hovered, bool selected = false)
    {
        QImage picture(DpiTool::scaleDefault(kRowWidth), m_delegate.cellHeight(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        TreeCellOption option;
        option.rect = picture.rect();
        option.hovered = hovered;
        option.selected = selected;
        option.layoutMode = m_layoutMode;
        option.cursorPos = QPoint(-1, -1);
        m_cell->drawNode(&m_node, &painter, option);
        return picture;
    }
    // The texts the row paints as `paint` paints it.
    std::vector<PaintedText> texts(bool hovered)
    {
        TextRecorder recorder(QSize(DpiTool::scaleDefault(kRowWidth), m_delegate.cellHeight()));
        QPainter painter(&recorder);
        TreeCellOption option;
        option.rect = QRect(QPoint(0, 0), QSize(recorder.width(), recorder.height()));
        option.hovered = hovered;
        option.layoutMode = m_layoutMode;
        option.cursorPos = QPoint(-1, -1);
        m_cell->drawNode(&m_node, &painter, option);
        painter.end();
        return recorder.texts();
    }
    int hit(int x, int y) { return m_cell->hitTest(&m_node, QPoint(x, y), QRect()); }
    SessionCell& cell() { return *m_cell; }
    TreeNode& node() { return m_node; }

private:
    SessionDelegate m_delegate;
    TreeNode m_node;
    int m_layoutMode;
    std::shared_ptr<SessionCell> m_cell;
};

// In both languages at both densities, each in the standard (0) and the compact (1) layout.
class SessionCellsTest : public testsupport::InEachLanguageOf<std::tuple<testsupport::GoldenCase, int>>,
                         public WorkbenchTest
{
protected:
    int dpi() const { return golden().dpi; }
    int layout() const { return std::get<1>(GetParam()); }
    // A word of the row in the run's language.
    const char* word(const char* inEnglish, const char* inChinese) const { return chinese() ? inChinese : inEnglish; }
    // The painted texts of the row are whole, apart and in the run's language.
    static void expectTextsWhole(Row& row, bool hovered, const QStringList& given)
    {
        const QStringList faults = paintedTextFaults(row.texts(hovered), given);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    }
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(dpi(), kSkin);
    }
    void TearDown() override
    {
        testsupport::useDpiAndSkin(96, kSkin);
        WorkbenchTest::TearDown();
    }
    static int s(int value) { return DpiTool::scaleDefault(value); }
    // The x of the first and past the last point of an area along a row of line 2.
    static std::pair<int, int> spanOn(Row& row, int area, int y)
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < s(kRowWidth); ++x) {
            if (row.hit(x, y) != area)
                continue;
            if (first < 0)
                first = x;
            last = x;
        }
        return {first, last + 1};
    }
    int line2Middle() const { return layout() == 1 ? s(22) + s(15) / 2 : s(32) + s(16) / 2; }
};

TEST_P(SessionCellsTest, TheWaitingPillByItsWait)
{
    struct Case
    {
        int waitedSecs;
        int width;
        const char* fill;
    };
    const Case cases[] = {{59, 38, "#F33B50"},  {60, 44, "#F33B50"},  {179, 44, "#F33B50"},
                          {180, 44, "#F33B50"}, {599, 44, "#FDB1B3"}, {600, 44, "#FDB1B3"}};
    const int lineMiddle = layout() == 1 ? s(4) + s(16) / 2 : s(10) + s(18) / 2;
    // The first paint loads the fonts, seconds on a busy machine: paid before any wait is timed.
    Row(1, consultation(QStringLiteral("pillfirst")), layout()).paint(false);
    for (const Case& c : cases) {
        QSessionInfo session = consultation(QStringLiteral("pill%1").arg(c.waitedSecs));
        session.noReplyTime = TimeCorrector::currentTimestamp() - c.waitedSecs * 1000ULL - 300;
        Row row(1, session, layout());
        const QImage picture = row.paint(false);
        // The table's width, or the text's own where a language needs more (">10 min").
        const NoReplyBadge badge = noReplyBadge(NoReplyBadgeStyle::TrayMessage, qint64(session.noReplyTime),
                                                qint64(TimeCorrector::currentTimestamp()));
        const int width = noReplyBadgeWidth(badge, 11);
        EXPECT_GE(width, s(c.width)) << c.waitedSecs;
        const int left = s(kRowWidth) - s(12) - width;
        EXPECT_EQ(QColor(picture.pixel(left + s(3), lineMiddle)), QColor(c.fill)) << c.waitedSecs;
        EXPECT_NE(QColor(picture.pixel(left - s(2), lineMiddle)), QColor(c.fill)) << c.waitedSecs;
        SCOPED_TRACE(c.waitedSecs);
        expectTextsWhole(row, false, {session.pin});
        const std::vector<PaintedText> texts = row.texts(false);
        const auto pill = std::find_if(texts.begin(), texts.end(), [&](const PaintedText& t) { return t.text == badge.text; });
        ASSERT_NE(pill, texts.end()) << badge.text.toStdString();
        EXPECT_GE(pill->drawn.left(), left) << "the wait inside its pill";
        EXPECT_LE(pill->drawn.right(), left + width);
    }
    // A customer of the other application shows the plain time and no pill.
    QSessionInfo other = consultation(QStringLiteral("pillother"));
    other.appID = QStringLiteral("orrin.customer");
    other.noReplyTime = TimeCorrector::currentTimestamp() - 30000;
    Row row(1, other, layout());
    const QImage picture = row.paint(false);
    EXPECT_NE(QColor(picture.pixel(s(kRowWidth) - s(12) - s(38) + s(3), lineMiddle)), QColor("#F33B50"));
}

TEST_P(SessionCellsTest, MarkAreaOfEveryFlagEndsFourBeforeTheLimit)
{
    // Flags from the stand-in's memory, one customer per flag value.
    Json::Value starred(Json::arrayValue);
    for (int flags = 1; flags < 16; ++flags) {
        Json::Value item(Json::objectValue);
        item["appId"] = "im.customer";
        item["pin"] = QStringLiteral("marks%1_%2_%3").arg(flags).arg(dpi()).arg(layout()).toStdString();
        item["status"] = flags;
        item["time"] = Json::UInt64(1000);
        starred.append(item);
    }
    Json::Value script(Json::objectValue);
    script["starred"] = starred;
    ASSERT_EQ(postToStandIn(standIn(), "/waiter/script", script), 200);

    const int d = s(layout() == 1 ? 10 : 12);
    const int half = d / 2;
    const int limit = s(kRowWidth) - s(8);
    std::vector<std::unique_ptr<Row>> rows;
    for (int flags = 0; flags < 16; ++flags)
        rows.push_back(std::make_unique<Row>(
            1, consultation(QStringLiteral("marks%1_%2_%3").arg(flags).arg(dpi()).arg(layout())), layout()));
    const auto shown = [&] {
        QStringList flags;
        for (const auto& row : rows)
            flags << QString::number(row->cell().starredFlag());
        return flags.join(QLatin1Char(',')).toStdString();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (int flags = 0; flags < 16; ++flags)
            if (rows[flags]->cell().starredFlag() != flags)
                return false;
        return true;
    })) << "the rows' flags: " << shown();
    for (int flags = 0; flags < 16; ++flags) {
        Row& row = *rows[flags];
        int bits = 0;
        for (int i = 0; i < 4; ++i)
            bits += (flags >> i) & 1;
        // Not hovered: no mark area at all.
        row.paint(false);
        EXPECT_EQ(spanOn(row, SessionBaseCell::SESSION_MARK_ROLE, line2Middle()).first, -1) << flags;
        row.paint(true);
        const auto span = spanOn(row, SessionBaseCell::SESSION_MARK_ROLE, line2Middle());
        const int width = bits == 0 ? d : d + (bits - 1) * half;
        EXPECT_EQ(span.second, limit - s(4)) << flags;
        EXPECT_EQ(span.second - span.first, width) << flags;
    }
}

TEST_P(SessionCellsTest, AreasAnswerInTheirOrderAndTooltipsByKind)
{
    QSessionInfo session = consultation(QStringLiteral("areas"));
    session.noReplyTime = TimeCorrector::currentTimestamp() - 20000;
    session.consultMask = (1ULL << 1) | (1ULL << 3) | (1ULL << 6);
    session.riskTips = QStringLiteral("refund risk");
    const testsupport::GivenTexts given({QStringLiteral("refund risk")});
    struct Kind
    {
        int replyType;
        const char* english;
        const char* chinese;
    };
    const Kind kinds[] = {{3, "Velmor answered", "Velmor自动回复"},
                          {4, "Velmor suggested", "Velmor辅助回复"},
                          {5, "The robot answered for you", "机器人已为你回复"},
                          {6, "The robot answered, but you still need to reply", "机器人已回复，但仍需客服介入回复"}};
    for (const Kind& kind : kinds) {
        session.replyType = kind.replyType;
        Row row(1, session, layout());
        emit AppSetting::instance()->sigRepeatMark(true);
        row.paint(true);
        std::map<int, QPoint> found;
        for (int y = 0; y < row.paint(true).height(); ++y)
            for (int x = 0; x < s(kRowWidth); ++x) {
                const int area = row.hit(x, y);
                if (area > 0 && !found.count(area))
                    found[area] = QPoint(x, y);
            }
        for (int area : {1, 3, 4, 5, 6, 7, 8})
            EXPECT_TRUE(found.count(area)) << "area " << area << " reply " << kind.replyType;
        EXPECT_FALSE(found.count(11) || found.count(12)) << "a vendor outside the white list has no tag chips";
        EXPECT_EQ(row.cell().tooltipText(6), QString::fromUtf8(word(kind.english, kind.chinese)));
        EXPECT_EQ(row.cell().tooltipText(4), QString::fromUtf8(word("Risky message", "消息风险提醒")));
        EXPECT_EQ(row.cell().tooltipText(5), QString::fromUtf8(word("Repeat consultation", "重复咨询")));
        EXPECT_EQ(row.cell().tooltipText(8), QStringLiteral("refund risk"));
        EXPECT_EQ(row.cell().tooltipText(7), QString::fromUtf8(word("Remove (Esc)", "移除(Esc)")));
        EXPECT_EQ(row.cell().tooltipText(3), QStringLiteral("areas"));
        QStringList tips;
        for (int area = 1; area <= 12; ++area)
            tips << row.cell().tooltipText(area);
        const QStringList wrong = testsupport::languageFaultsOf(tips, {session.pin});
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(" | ")).toStdString();
        expectTextsWhole(row, true, {session.pin});
    }
    // Rebound to a session without the icons, the row no longer answers their areas.
    QSessionInfo plain = consultation(QStringLiteral("areas"));
    plain.riskTips = QStringLiteral("refund risk");
    Row row(1, session, layout());
    row.paint(true);
    delete static_cast<QSessionInfo*>(row.node().userData);
    row.node().userData = new QSessionInfo(plain);
    row.paint(true);
    for (int y = 0; y < row.paint(true).height(); ++y)
        for (int x = 0; x < s(kRowWidth); ++x) {
            const int area = row.hit(x, y);
            ASSERT_TRUE(area != 4 && area != 5 && area != 6 && area != 8) << x << "," << y;
        }
    EXPECT_TRUE(row.cell().tooltipText(8).isEmpty());
    emit AppSetting::instance()->sigRepeatMark(false);
}

TEST_P(SessionCellsTest, LongNamesAreCutAndTheDeleteButtonSitsInTheCorner)
{
    const QString longPin = QString(50000, QLatin1Char('n'));
    QSessionInfo session = consultation(longPin);
    session.lastMsg = QString(50000, QLatin1Char('m'));
    Row row(1, session, layout());
    row.paint(true);
    const int nameY = layout() == 1 ? s(4) + s(8) : s(10) + s(9);
    const auto name = spanOn(row, SessionBaseCell::SESSION_NAME_ROLE, nameY);
    const int avatar = s(layout() == 1 ? 24 : 36);
    EXPECT_EQ(name.first, s(12) + avatar - 1 + s(10));
    EXPECT_EQ(name.second - name.first, s(100) + s(4));
    EXPECT_EQ(row.cell().tooltipText(3), longPin.left(256) + QChar(0x2026)) << "a tip of bounded length";
    const int d = s(layout() == 1 ? 12 : 14);
    const auto close = spanOn(row, SessionBaseCell::SESSION_DELETE_BTN_ROLE, 0);
    EXPECT_EQ(close.first, s(kRowWidth) - d);
    EXPECT_EQ(close.second, s(kRowWidth));
    EXPECT_EQ(row.hit(s(kRowWidth) - 1, d), -1) << "the button is d high";
}

// The tags a row draws beside the name and before the last message: each in the run's words,
// whole, and clear of the name, the wait and the message.
TEST_P(SessionCellsTest, TheTagsOfARowAreWholeInTheRowsLanguage)
{
    struct Case
    {
        const char* name;
        u64 consultMask;
        int replyType;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {{"from another platform", 1ULL << 8, 0, "From another platform", "跨平台转入"},
                          {"late after-sales request", 1ULL << 9, 0, "[Late after-sales request]", "[超期售后申请]"},
                          {"answered by the assistant", 1ULL << 7, 0, "[AI answer]", "[AI回答]"},
                          {"answered by the robot", 0, 7, "[Robot]", "[机器人]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSessionInfo session = consultation(QStringLiteral("tags"));
        session.consultMask = c.consultMask;
        session.replyType = c.replyType;
        session.noReplyTime = TimeCorrector::currentTimestamp() - 20000;
        session.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Is it in stock?"}]})");
        const testsupport::GivenTexts given({QStringLiteral("Is it in stock?")});
        Row row(1, session, layout());
        const std::vector<PaintedText> texts = row.texts(false);
        const QString tag = QString::fromUtf8(word(c.english, c.chinese));
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const PaintedText& t) { return t.text == tag; }))
            << tag.toStdString();
        expectTextsWhole(row, false, {session.pin});
    }
}

INSTANTIATE_TEST_SUITE_P(DpiLayout, SessionCellsTest, ::testing::Combine(testsupport::goldenCases(), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<testsupport::GoldenCase, int>>& info) {
                             return testsupport::goldenCaseName({std::get<0>(info.param), info.index})
                                    + (std::get<1>(info.param) == 1 ? "_compact" : "_standard");
                         });

TEST_F(WorkbenchTest, SessionCellsOfHeadersAndEmptyNodesAnswerNothing)
{
    SessionDelegate delegate(1, nullptr);
    auto cell = delegate.createCell(nullptr);
    TreeNode header(TreeNode::kGroupType, QStringLiteral("h"), nullptr);
    TreeNode empty(SessionBaseCell::kRowNode, QStringLiteral("e"), nullptr);
    QImage picture(300, 60, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    TreeCellOption option;
    option.rect = picture.rect();
    option.hovered = true;
    for (TreeNode* node : {&header, &empty, static_cast<TreeNode*>(nullptr)}) {
        cell->setNode(node);
        EXPECT_EQ(cell->drawNode(node, &painter, option), 0);
        for (int x = 0; x < 300; x += 7)
            EXPECT_EQ(cell->hitTest(node, QPoint(x, 30), QRect()), -1);
        for (int area = 1; area <= 12; ++area)
            EXPECT_TRUE(cell->tooltipText(area).isEmpty());
    }
    painter.end();
    EXPECT_EQ(QColor(picture.pixel(150, 30)), QColor(Qt::white)) << "nothing painted";
    cell->resetNode();
}

TEST_F(WorkbenchTest, SessionCellClockBehindIsLoggedOncePerSession)
{
    QSessionInfo session = consultation(QStringLiteral("future"));
    session.noReplyTime = TimeCorrector::currentTimestamp() + 3600000;
    Row row(1, session, 0);
    EXPECT_FALSE(SessionCell::clockErrorLogged(session.sessionID));
    row.paint(false);
    EXPECT_TRUE(SessionCell::clockErrorLogged(session.sessionID));
    // No pill is drawn for a wait that starts in the future.
    const QImage picture = row.paint(false);
    EXPECT_NE(QColor(picture.pixel(300 - 12 - 44 + 3, 19)), QColor("#F33B50"));
    EXPECT_NE(QColor(picture.pixel(300 - 12 - 44 + 3, 19)), QColor("#FDB1B3"));
}

// A customer's name is outside text: its tip reads as written, bold tags and pictures too.
TEST_F(WorkbenchTest, SessionRowNameTipsShowTheNameAsWritten)
{
    const QString names[] = {QStringLiteral("<b>bold</b> name"), QStringLiteral("<img src=\"file:///etc/hostname\">"),
                             QStringLiteral("<table><tr><td>x</td></tr></table>")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* delegate = new SessionDelegate(1, nullptr);
        TreeWidget tree(delegate);
        tree.init();
        tree.setIndentation(0);
        tree.resize(300, 200);
        QSessionInfo session = consultation(name);
        tree.replaceNodes({new TreeNode(SessionBaseCell::kRowNode, session.sessionID, new QSessionInfo(session), nullptr)},
                          false);
        tree.show();
        tree.viewport()->repaint();
        QPoint at(-1, -1);
        {
            Row probe(1, session, 0);
            probe.paint(true);
            for (int y = 0; y < 60 && at.x() < 0; ++y)
                for (int x = 0; x < 300 && at.x() < 0; ++x)
                    if (probe.hit(x, y) == SessionBaseCell::SESSION_NAME_ROLE)
                        at = QPoint(x + 2, y);
        }
        ASSERT_GE(at.x(), 0);
        // From outside the row, so that each tree sees the pointer come.
        QTest::mouseMove(tree.viewport(), QPoint(299, 199));
        QTest::mouseMove(tree.viewport(), at);
        ASSERT_TRUE(testsupport::pumpUntil([] { return QToolTip::isVisible(); }, 5000));
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        EXPECT_EQ(shown.toPlainText(), name);
        QToolTip::hideText();
        testsupport::pumpUntil([] { return !QToolTip::isVisible(); }, 2000);
    }
}

} // namespace sessioncellstest

namespace sessioncellstest {

TEST(SessionCellInfoTest, NewsOfAnotherCustomerChangesNothing)
{
    struct Case
    {
        const char* app;
        const char* pin;
        bool applies;
    };
    const Case cases[] = {{"im.customer", "Buyer.One", true},
                          {"im.customer", "buyer.one", true},
                          {"im.other", "buyer.one", false},
                          {"im.customer", "buyer.two", false}};
    for (const Case& c : cases) {
        SessionCellInfo info;
        info.app = QStringLiteral("im.customer");
        info.name = info.pin = QStringLiteral("buyer.one");
        QUserInfo user;
        user.app = QString::fromLatin1(c.app);
        user.pin = QString::fromLatin1(c.pin);
        user.showName = QStringLiteral("Buyer One");
        EXPECT_EQ(info.applyUser(user), c.applies) << c.app << " " << c.pin;
        EXPECT_EQ(info.name, c.applies ? QStringLiteral("Buyer One") : QStringLiteral("buyer.one"));
        QCustomerInfo customer;
        customer.appID = user.app;
        customer.pin = user.pin;
        customer.starredFlag = 3;
        EXPECT_EQ(info.applyCustomer(customer), c.applies);
        EXPECT_EQ(info.starredFlag, c.applies ? 3 : 0);
        // The same news again is no change.
        EXPECT_FALSE(info.applyUser(user));
        EXPECT_FALSE(info.applyCustomer(customer));
    }
}

TEST_F(WorkbenchTest, CustomerCellRowHasNoDeleteButtonAndItsNameArea)
{
    CustomerDelegate delegate(nullptr);
    auto* customer = new QCustomerInfo;
    customer->appID = QStringLiteral("im.customer");
    customer->pin = QStringLiteral("customer.row");
    customer->key = QStringLiteral("customer.row:im.customer");
    TreeNode node(SessionBaseCell::kRowNode, customer->key, customer, nullptr);
    auto cell = delegate.createCell(&node);
    cell->setNode(&node);
    QImage picture(300, 60, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    TreeCellOption option;
    option.rect = picture.rect();
    option.hovered = true;
    cell->drawNode(&node, &painter, option);
    painter.end();
    std::set<int> areas;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
            areas.insert(cell->hitTest(&node, QPoint(x, y), QRect()));
    EXPECT_EQ(areas, std::set<int>({-1, SessionBaseCell::SESSION_NAME_ROLE, SessionBaseCell::SESSION_MARK_ROLE}));
    EXPECT_EQ(cell->tooltipText(SessionBaseCell::SESSION_NAME_ROLE), QStringLiteral("customer.row"));
    // The hovered row's background.
    EXPECT_EQ(QColor(picture.pixel(150, 55)), QColor("#F0F0F0"));
    cell->resetNode();
    delegate.releaseNodeData(node.nodeType(), node.userData);
    node.userData = nullptr;
}

} // namespace sessioncellstest

namespace sessioncellstest {

TEST_F(WorkbenchTest, SessionRowTooltipsShowWhereThePointerRests)
{
    auto* delegate = new SessionDelegate(1, nullptr);
    TreeWidget tree(delegate);
    tree.init();
    tree.setIndentation(0);
    tree.resize(300, 200);
    QSessionInfo session = consultation(QStringLiteral("tooltip.row"));
    session.consultMask = 1ULL << 3;
    tree.replaceNodes({new TreeNode(SessionBaseCell::kRowNode, session.sessionID, new QSessionInfo(session), nullptr)},
                      false);
    tree.show();
    tree.viewport()->repaint();
    // The risk icon sits at the right of line 2, left of the marks' place.
    QPoint risk(-1, -1);
    {
        Row probe(1, session, 0);
        probe.paint(true);
        for (int x = 0; x < 300 && risk.x() < 0; ++x)
            if (probe.hit(x, 40) == SessionBaseCell::SESSION_RISK_WARN_ROLE)
                risk = QPoint(x + 2, 40);
    }
    ASSERT_GE(risk.x(), 0);
    QTest::mouseMove(tree.viewport(), risk);
    ASSERT_TRUE(testsupport::pumpUntil([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Risky message"));
    QToolTip::hideText();
}

} // namespace sessioncellstest
