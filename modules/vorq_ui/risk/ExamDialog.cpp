/*
 * Runs a modal exam: questions from a JSON array appear one at a time, and each must be answered
 * right before the next can be opened. showExam blocks until the dialog closes; setData stores the
 * array and shows the first question. showQuestion rebuilds the options and the expected
 * positions, onSubmit compares these with what is ticked, and onNext moves on. They share one
 * Private record, and which of Submit, Next and Close is visible decides what the agent can do.
 */
#include "ExamDialog.h"

#include "PromptWindow.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <json/value.h>

#include <algorithm>
#include <set>

namespace vorq {

namespace {

// Wrong answers to one question after which the agent may leave the exam.
const int kTriesBeforeClose = 5;

// The 1-based right positions of a question; false when they cannot be answered with its
// options (not an array, not whole numbers, out of range, or several for one choice).
bool rightPositions(const Json::Value& question, bool single, int optionCount, std::set<int>& positions)
{
    const Json::Value& right = question["rightAnswer"];
    if (!right.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < right.size(); ++i) {
        // The server's number or numeric text; anything else, a number beyond int
        // included, reads as 0 and no option has it.
        const int position = JSONUtils::optInt(i, right);
        // With three options, positions 1 to 3 pass, while a 0 or a 4 rejects the whole question.
        if (position < 1 || position > optionCount)
            return false;
        positions.insert(position);
    }
    // The set drops repeats, so [2, 2] still counts as one answer to a single choice, while [1, 3]
    // is refused.
    return !single || positions.size() <= 1;
}

// Gives an empty text for a value that is not an object, so callers can pass a null question or a
// malformed option without checking it first.
std::string examText(const Json::Value& object, const char* key)
{
    return object.isObject() ? JSONUtils::optString(key, object, "") : std::string();
}

} // namespace

// State of the running exam. current is a 0-based index into questions and correct counts the
// questions passed; wrongTries and expected belong to the shown question and are reset by
// showQuestion.
struct ExamDialog::Private
{
    QLabel* questionLabel = nullptr;
    QHBoxLayout* optionsRow = nullptr;
    QWidget* optionsWidget = nullptr;
    // In the order of the server's options: index i stands for position i + 1. The buttons are
    // children of optionsWidget and go with it.
    QList<QAbstractButton*> optionButtons;
    QLabel* resultLabel = nullptr;
    PushButton* submitButton = nullptr;
    PushButton* nextButton = nullptr;
    PushButton* closeButton = nullptr;
    Json::Value questions{Json::arrayValue};
    int total = 0;
    int current = 0;
    int correct = 0;
    int wrongTries = 0;
    std::set<int> expected; // of the shown question
};

ExamDialog::ExamDialog(QWidget* parent)
    : DialogBase(true, true, parent)
    , d(new Private)
{
    inner::makePromptWindow(this);

    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(8));
    content->setContentsMargins(DpiTool::scaleDefault(22), DpiTool::scaleDefault(20), DpiTool::scaleDefault(22),
                                DpiTool::scaleDefault(2));
    d->questionLabel = new QLabel(this);
    d->questionLabel->setFont(UiUtils::getDefaultFont(14, 50));
    d->questionLabel->setWordWrap(true);
    d->questionLabel->setTextFormat(Qt::PlainText); // the server's text, shown as it stands
    d->questionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content->addWidget(d->questionLabel);
    d->optionsRow = new QHBoxLayout;
    d->optionsRow->setContentsMargins(0, 0, 0, 0);
    content->addLayout(d->optionsRow);
    content->addStretch();
    d->resultLabel = new QLabel(this);
    d->resultLabel->hide();
    d->resultLabel->setWordWrap(true);
    d->resultLabel->setMargin(DpiTool::scaleDefault(8));
    d->resultLabel->setFont(UiUtils::getDefaultFont(14, 50));
    // A line of its font within the margins, however the design height rounds.
    d->resultLabel->setFixedHeight(
        std::max(DpiTool::scaleDefault(36), d->resultLabel->fontMetrics().height() + 2 * d->resultLabel->margin()));
    content->addWidget(d->resultLabel);
    content->addStretch();
    addContentLayout(content);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    // Makes the three buttons alike; showQuestion decides which are visible, so setData has to run
    // before the dialog is shown.
    auto button = [this, bottom](const QString& label) {
        auto* b = new PushButton(this);
        b->setObjectName("confirmBtn");
        b->setText(label);
        b->setFixedSize(DpiTool::scaleDefault(QSize(100, 24)));
        bottom->addWidget(b);
        return b;
    };
    d->submitButton = button(tr("Submit"));
    d->nextButton = button(tr("Next"));
    d->closeButton = button(tr("Close"));
    bottom->addStretch();
    addBottomLayout(36, bottom);
    connect(d->submitButton, &QPushButton::clicked, this, [this] { onSubmit(); });
    connect(d->nextButton, &QPushButton::clicked, this, [this] { onNext(); });
    connect(d->closeButton, &QPushButton::clicked, this, &QDialog::close);
    disableCloseShortcut(true);
}

ExamDialog::~ExamDialog() = default;

// With nothing to ask it returns at once. The dialog lives on this function's stack, so it has to
// be filled before exec and is gone once the function returns.
void ExamDialog::showExam(const Json::Value& questions, QWidget* parent)
{
    if (!questions.isArray() || questions.empty()) {
        LOG_WARN("exam without questions, not shown");
        return;
    }
    ExamDialog dialog(parent);
    dialog.setFixedSize(DpiTool::scaleDefault(QSize(650, 410)));
    dialog.setData(questions);
    NestedLoop loop(parent);
    dialog.exec();
}

// Starts at the first question with a score of zero. Anything but an array is replaced by an empty
// one, which keeps total in step with what can be indexed.
void ExamDialog::setData(const Json::Value& questions)
{
    d->questions = questions.isArray() ? questions : Json::Value(Json::arrayValue);
    d->total = static_cast<int>(d->questions.size());
    d->current = 0;
    d->correct = 0;
    updateTitle();
    showQuestion(0);
}

void ExamDialog::showQuestion(int index)
{
    d->submitButton->show();
    d->nextButton->hide();
    d->closeButton->hide();
    d->resultLabel->hide();
    d->wrongTries = 0;
    d->expected.clear();

    static const Json::Value none;
    // An index out of range falls back to a null value, whose empty type leads to the unsupported
    // branch below.
    const Json::Value& question = index >= 0 && index < d->total ? d->questions[index] : none;
    const std::string type = examText(question, "type");
    const std::string answerType = examText(question, "answerType");
    const bool single = type == "single" && answerType == "text";
    const bool multi = type == "multi" && answerType == "text";
    QString typeText;
    if (single || multi) {
        typeText = single ? tr("Single Choice") : tr("Multiple Choice");
        if (d->optionsWidget) {
            // Taken out of the row at once, because deleteLater destroys it only after control is
            // back in the event loop; until then it would share the row with the new options.
            d->optionsRow->removeWidget(d->optionsWidget);
            d->optionsWidget->deleteLater();
        }
        // The old buttons go with their widget, and onSubmit must count positions among the new
        // ones only.
        d->optionButtons.clear();
        d->optionsWidget = new QWidget(this);
        d->optionsWidget->setObjectName("TestWidget");
        auto* column = new QVBoxLayout(d->optionsWidget);
        column->setSpacing(DpiTool::scaleDefault(5));
        column->setContentsMargins(0, 0, 0, 0);
        // Owned by the options widget, so the group goes with its question. Check boxes get no
        // group and can be ticked together.
        auto* exclusive = single ? new QButtonGroup(d->optionsWidget) : nullptr;
        const Json::Value& options = question["options"];
        const Json::ArrayIndex count = options.isArray() ? options.size() : 0;
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(examText(options[i], "optionName"));
            const QString label = name + ". " + QString::fromStdString(examText(options[i], "optionValue"));
            QAbstractButton* b = nullptr;
            if (single) {
                auto* radio = new RadioButton(label, d->optionsWidget);
                radio->changeStyleSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
                exclusive->addButton(radio);
                b = radio;
            } else {
                b = new QCheckBox(label, d->optionsWidget);
                b->setStyleSheet(QString("QCheckBox::indicator{width: %1px; height: %1px;}").arg(DpiTool::scaleDefault(22)));
            }
            b->setObjectName(name);
            b->setFont(UiUtils::getDefaultFont(14, 50));
            d->optionButtons.append(b);
            column->addWidget(b);
        }
        d->optionsRow->addWidget(d->optionsWidget);
        if (!rightPositions(question, single, static_cast<int>(count), d->expected)) {
            // Data no answer can match: the agent must not be held at it.
            LOG_ERROR("exam question " << index << " cannot be answered");
            // Next was hidden at the start, so closing is the only step left and the remaining
            // questions are not asked.
            d->submitButton->hide();
            d->closeButton->show();
        }
    } else {
        LOG_ERROR("Option not supported, " << LogMask::text(type) << "," << LogMask::text(answerType));
        d->submitButton->hide();
        d->closeButton->show();
    }
    // One arg call with three texts substitutes them in a single pass, so a question that itself
    // contains %2 is shown unchanged.
    d->questionLabel->setText(tr("%1. （%2）%3")
                                  .arg(QString::number(index + 1), typeText,
                                       QString::fromStdString(examText(question, "question"))));
}

// Only displays the verdict. It hides QDialog::setResult within this class and does not touch the
// dialog's result code.
void ExamDialog::setResult(bool correct)
{
    d->resultLabel->show();
    if (correct) {
        d->resultLabel->setText(tr("Correct Answer"));
        d->resultLabel->setStyleSheet("border:none; color: rgb(51,51,51); background-color: rgb(245,247,250);");
    } else {
        d->resultLabel->setText(tr("Wrong answer, please answer again"));
        d->resultLabel->setStyleSheet("border:none; color: rgb(255,51,51); background-color: rgb(245,247,250);");
    }
    UiUtils::updateStyle(d->resultLabel);
}

// An answer is right only when the ticked positions equal the expected ones: for {1, 3}, both {1}
// and {1, 2, 3} are wrong. After a wrong answer the ticks and Submit stay, so the agent can
// correct it.
void ExamDialog::onSubmit()
{
    // Positions, not concatenated names: "A" + "BC" must not pass for "AB" + "C".
    std::set<int> given;
    for (int i = 0; i < d->optionButtons.size(); ++i) {
        if (d->optionButtons[i]->isChecked())
            given.insert(i + 1);
    }
    if (given != d->expected) {
        setResult(false);
        // The fifth wrong answer to this question brings up Close, next to a Submit that still
        // works.
        if (++d->wrongTries >= kTriesBeforeClose)
            d->closeButton->show();
        return;
    }
    // Counted once per question, because Submit is hidden below until the next one is shown.
    ++d->correct;
    updateTitle();
    setResult(true);
    d->submitButton->hide();
    // Takes back a Close earned by wrong tries: after a right answer it returns only on the last
    // question.
    d->closeButton->hide();
    // With three questions, current 0 and 1 lead to Next and current 2 leads to Close.
    if (d->current + 1 < d->total)
        d->nextButton->show();
    else
        d->closeButton->show();
}

// Runs from the Next button, which appears only while a further question exists, so the new index
// stays below total.
void ExamDialog::onNext()
{
    ++d->current;
    updateTitle();
    showQuestion(d->current);
}

// Shows the questions passed, not the position: with the third of five open it reads 2/5.
void ExamDialog::updateTitle()
{
    setTitleName(tr("Answered Questions: %1/%2").arg(d->correct).arg(d->total), 14);
}

} // namespace vorq
