/*
 * Turns a JSON object into a dialog with a scrolling list of titled hints and course links, and
 * buttons to put the exam off or open its web address. showExam drops data that does not parse or
 * has nothing to show, then opens a dialog that deletes itself on close. The constructor has
 * addHints fill the list, store the exam address and return a height, and settles the start button
 * and the dialog's size from these. hintShows decides both whether the dialog opens and which
 * entries it lists, so the two stay in step.
 */
#include "WaiterTrainingExam.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

// Past these the hints scroll inside the dialog: a server's list never grows it off the
// screen nor makes a widget per entry without end.
constexpr int kTallest = 600;
// Counts entries read, not entries shown: hints that are skipped as empty use it up too.
constexpr int kMostHints = 50;
// A title is one line and a hint a paragraph: longer texts are cut, as laying them out
// costs the main thread more than any agent reads.
constexpr int kLongestTitle = 200;
constexpr int kLongestHint = 1000;

QString hintText(const Json::Value& object, const char* key)
{
    // A const Json::Value may be indexed by key only when it is an object or null, so an entry of
    // another type, such as a bare string, reads as empty text here.
    return object.isObject() ? QString::fromStdString(JSONUtils::optString(key, object, "")) : QString();
}

// Whether the hint has a title, a text or a course link to show.
bool hintShows(const Json::Value& hint)
{
    if (!hintText(hint, "title").isEmpty() || !hintText(hint, "content").isEmpty())
        return true;
    // Both arms are const references, so this binds without copying the list; a hint that is no
    // object gives the null value, which the array check turns away.
    const Json::Value& operations = hint.isObject() ? hint["operationList"] : Json::Value::nullSingleton();
    if (!operations.isArray())
        return false;
    // A url alone is enough, as addHints gives a nameless link a default name.
    for (const Json::Value& operation : operations)
        if (!hintText(operation, "url").isEmpty())
            return true;
    return false;
}

// The dialog interrupts the agent, window-modal over the list: only hints worth reading earn that.
bool hasHints(const Json::Value& data)
{
    const Json::Value& hints = data["hint"];
    if (!hints.isArray())
        return false;
    int count = 0;
    for (const Json::Value& hint : hints) {
        // Stops where addHints stops. If only the 55th of 60 hints had text, it would not be
        // listed, so the data counts as having none instead of opening an empty dialog.
        if (++count > kMostHints)
            break;
        if (hintShows(hint))
            return true;
    }
    return false;
}

} // namespace

WaiterTrainingExam::WaiterTrainingExam(const Json::Value& data, QWidget* parent)
    : DialogBase(true, true, parent)
{
    setWindowFlags(windowFlags() | Qt::Tool);
    m_content = new QVBoxLayout;
    m_content->setSpacing(DpiTool::scaleDefault(20));
    m_content->setContentsMargins(DpiTool::scaleDefault(22), DpiTool::scaleDefault(20), DpiTool::scaleDefault(22),
                                  DpiTool::scaleDefault(2));
    addContentLayout(m_content);
    // Runs before the buttons are made, because it sets m_examUrl, which decides whether the start
    // button is visible.
    const int hintsHeight = addHints(data);
    m_content->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    bottom->addStretch();
    auto* later = m_later = new PushButton(this);
    later->setObjectName("cancleBtn");
    later->setFixedSize(DpiTool::scaleDefault(QSize(100, 24)));
    bottom->addWidget(later);
    auto* start = m_start = new PushButton(this);
    start->setObjectName("confirmBtn");
    start->setFixedSize(DpiTool::scaleDefault(QSize(160, 24)));
    // Only a web address goes to the browser.
    start->setVisible(UiUtils::isWebUrl(m_examUrl));
    bottom->addWidget(start);
    addBottomLayout(36, bottom);
    connect(later, &QPushButton::clicked, this, &QDialog::close);
    connect(start, &QPushButton::clicked, this, [this] {
        UiUtils::openUrl(m_examUrl);
        close();
    });
    retranslate();
    // The agent may put the exam off: Escape does what "Later Exam" does, and the keyboard
    // starts on it.
    later->setFocus(Qt::OtherFocusReason);
    // Unscaled, hints of 150 give 320, raised to 370; hints of 300 give 470; hints of 900 give
    // 1070, held at 600 while the list scrolls.
    setFixedSize(DpiTool::scaleDefault(483),
                 qBound(DpiTool::scaleDefault(370), DpiTool::scaleDefault(170) + hintsHeight,
                        DpiTool::scaleDefault(kTallest)));
}

WaiterTrainingExam::~WaiterTrainingExam() = default;

void WaiterTrainingExam::retranslate()
{
    setTitleName(tr("Pre job training and examination for new employees"), 14);
    m_later->setText(tr("Later Exam"));
    m_start->setText(tr("I Understand, Start The Exam"));
}

void WaiterTrainingExam::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    DialogBase::changeEvent(event);
}

void WaiterTrainingExam::showExam(const QByteArray& json, QWidget* parent)
{
    Json::Value data;
    if (json.isEmpty() || !JSONUtils::parseJSON(json.toStdString(), data) || !JSONUtils::isJSONObject(data)) {
        LOG_WARN("training exam data is not a JSON object, not shown");
        return;
    }
    if (!hasHints(data)) {
        LOG_WARN("training exam without a hint to show, not shown");
        return;
    }
    // open() returns at once, so the dialog lives on the heap and frees itself on close. The
    // constructor has taken what it needs from data, which ends with this function.
    auto* dialog = new WaiterTrainingExam(data, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

int WaiterTrainingExam::addHints(const Json::Value& data)
{
    // Stored before the early return, so the exam address is set even when there is no hint list.
    m_examUrl = hintText(data, "url");
    const Json::Value& hints = data["hint"];
    if (!hints.isArray())
        return 0;
    auto* scroll = new QScrollArea(this);
    // The dialog's first stop: the reader names what it scrolls.
    Accessibility::nameTranslated(scroll, staticMetaObject.className(), QT_TR_NOOP("Training hints"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, so the labels wrap; with the horizontal bar off,
    // wider text could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget {background: transparent;}"));
    // Has no parent yet; setWidget below hands it to the scroll area.
    auto* page = new QWidget;
    auto* blocks = new QVBoxLayout(page);
    blocks->setSpacing(m_content->spacing());
    blocks->setContentsMargins(0, 0, 0, 0);
    int height = 0;
    int count = 0;
    for (const Json::Value& hint : hints) {
        if (++count > kMostHints) {
            LOG_WARN("training exam hints cut at " << kMostHints << " of " << hints.size());
            break;
        }
        if (!hintShows(hint))
            continue;
        const QString title = hintText(hint, "title");
        // The server's content may style its text; nothing else of it is taken as markup.
        QString body = UiUtils::safeMarkup(hintText(hint, "content"), kLongestHint);
        const Json::Value& operations = hint.isObject() ? hint["operationList"] : Json::Value::nullSingleton();
        if (operations.isArray()) {
            for (const Json::Value& operation : operations) {
                const QString url = hintText(operation, "url");
                QString name = hintText(operation, "name");
                if (name.isEmpty())
                    name = tr("training course");
                // Links are added after the text was cut at kLongestHint, so a long hint keeps
                // them. An operation without a url adds nothing.
                if (!url.isEmpty())
                    body += QString(" <a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), name.toHtmlEscaped());
            }
        }
        auto* block = new QVBoxLayout;
        block->setSpacing(0);
        block->setContentsMargins(0, 0, 0, 0);
        auto* titleLabel = new QLabel(page);
        UiUtils::setPlainText(titleLabel, UiUtils::boundedText(title, kLongestTitle));
        titleLabel->setWordWrap(true);
        titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        titleLabel->setFixedHeight(DpiTool::scaleDefault(20));
        titleLabel->setFont(UiUtils::getDefaultFont(14, 50));
        titleLabel->setStyleSheet("color: #333333;");
        // A hidden label takes no room in the layout, so a hint without a title starts with its
        // text.
        titleLabel->setVisible(!title.isEmpty());
        auto* textLabel = new QLabel(page);
        textLabel->setTextFormat(Qt::RichText);
        textLabel->setText(body);
        textLabel->setFont(UiUtils::getDefaultFont(12, 50));
        textLabel->setWordWrap(true);
        textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
        textLabel->setStyleSheet("color: #666666;");
        connect(textLabel, &QLabel::linkActivated, this, [](const QString& link) { UiUtils::openUrl(link); });
        // The keyboard reaches the answer, not its question: a reader hears both together.
        if (!title.isEmpty())
            textLabel->setAccessibleName(UiUtils::boundedText(title, kLongestTitle) + QLatin1Char(' ')
                                         + QTextDocumentFragment::fromHtml(body).toPlainText().simplified());
        block->addWidget(titleLabel);
        block->addWidget(textLabel);
        blocks->addLayout(block);
        height += textLabel->height() + titleLabel->height() + DpiTool::scaleDefault(20);
    }
    blocks->addStretch();
    scroll->setWidget(page);
    // The factor of 1 gives the list the spare height; the stretch the constructor adds after it
    // has factor 0.
    m_content->addWidget(scroll, 1);
    return height;
}

} // namespace vorq
