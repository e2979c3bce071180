#include "../common/Medians.h"
#include "EditorBenchSupport.h"
#include "vorq_ui_base/TextEdit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTextEdit>

#include <algorithm>
#include <vector>

using namespace vorq;

namespace {

const int kPasteRuns = 5000;
const int kParagraphBytes = 100 * 1024;

// HTML as a web page or another program puts it on the clipboard: runs of their own
// format (colours, bold, links), each a fragment of the pasted document.
QString pastedHtml(int runs)
{
    QString html = "<html><body><p>";
    for (int i = 0; i < runs; ++i) {
        switch (i % 4) {
        case 0:
            html += QString("<span style=\"color:#%1\">order %2 </span>").arg(0x100000 + i * 37 % 0xEFFFFF, 6, 16).arg(i);
            break;
        case 1:
            html += QString("<b>shipped </b>");
            break;
        case 2:
            html += QString("<a href=\"https://shop.example.com/o/%1\">www.example.com/o/%1</a> ").arg(i);
            break;
        default:
            html += QString("<i>today #E-s01 </i>");
            break;
        }
    }
    return html + "</p></body></html>";
}

class BarePasteEdit : public QTextEdit
{
public:
    using QTextEdit::insertFromMimeData;
};

// The paste and what the agent then sees: the editor laid out and painted.
void BM_PasteHtmlRuns_PlainQTextEdit(benchmark::State& state)
{
    BarePasteEdit edit;
    edit.resize(400, 120);
    edit.show();
    QMimeData data;
    data.setHtml(pastedHtml(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        edit.clear();
        edit.insertFromMimeData(&data);
        edit.viewport()->repaint();
    }
    state.SetComplexityN(state.range(0));
}

void BM_PasteHtmlRuns_TextEdit(benchmark::State& state)
{
    TextEdit edit;
    edit.resize(400, 120);
    edit.show();
    QMimeData data;
    data.setHtml(pastedHtml(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        edit.clearText();
        edit.insertMimeData(&data);
        edit.viewport()->repaint();
    }
    state.SetComplexityN(state.range(0));
}

// One paragraph of links and emoji codes, no line break in it.
QString linkParagraph()
{
    const QString words = "see www.example.com/track?id=42 #E-s01 or https://shop.example.com/a/b ";
    QString text;
    while (text.size() < kParagraphBytes)
        text += words;
    return text;
}

// One key typed and taken back in the middle of the paragraph.
void typeInTheMiddle(benchmark::State& state, QTextEdit& edit)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(cursor);
    typeAKeyAndTakeItBack(state, edit);
}

void BM_KeyInto100KBParagraph_PlainQTextEdit(benchmark::State& state)
{
    QTextEdit edit;
    edit.setPlainText(linkParagraph());
    typeInTheMiddle(state, edit);
}

// The same with the emoji codes left as text: the links' colouring alone, apart from the
// layout of the emoji pictures (one inline object each, equal ones sharing one format).
void BM_KeyInto100KBParagraph_TextEditCodesAsText(benchmark::State& state)
{
    TextEdit edit(nullptr, false, 0);
    edit.insertText(linkParagraph());
    typeInTheMiddle(state, edit);
}

void BM_KeyInto100KBParagraph_TextEdit(benchmark::State& state)
{
    TextEdit edit(nullptr, false, TextEdit::Emoji);
    edit.insertText(linkParagraph());
    typeInTheMiddle(state, edit);
}

// One step into each in turns, so that a busy machine weighs on both alike: the medians
// of the rounds and their ratio. Goal: within 2 times the plain editor.
void stepInto100KBParagraphBesidePlain(benchmark::State& state, void (*step)(QTextEdit&))
{
    QTextEdit plain;
    plain.setPlainText(linkParagraph());
    TextEdit edit(nullptr, false, TextEdit::Emoji);
    edit.insertText(linkParagraph());
    for (QTextEdit* editor : {&plain, static_cast<QTextEdit*>(&edit)}) {
        editor->resize(400, 120);
        editor->show();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(editor->document()->characterCount() / 2);
        editor->setTextCursor(cursor);
    }
    QApplication::processEvents();
    auto timed = [step](QTextEdit& editor) {
        QElapsedTimer timer;
        timer.start();
        step(editor);
        return timer.nsecsElapsed() / 1e6;
    };
    std::vector<double> plainMs, editMs;
    for (auto _ : state) {
        plainMs.push_back(timed(plain));
        editMs.push_back(timed(edit));
    }
    state.counters["plain_ms"] = medianOf(plainMs);
    state.counters["edit_ms"] = medianOf(editMs);
    state.counters["edit_over_plain"] = medianOf(editMs) / std::max(0.001, medianOf(plainMs));
}

void BM_KeyInto100KBParagraph_TextEditBesidePlain(benchmark::State& state)
{
    stepInto100KBParagraphBesidePlain(state, typeAKeyAndTakeItBackOnce);
}

// A character composed by an input method (its composing text shown, then committed) and
// taken back, and the editor painted.
void composeACharacterAndTakeItBackOnce(QTextEdit& edit)
{
    QInputMethodEvent composing("ni", {});
    QApplication::sendEvent(&edit, &composing);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u4f60"));
    QApplication::sendEvent(&edit, &commit);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&edit, &back);
    edit.viewport()->repaint();
}

void BM_ComposeInto100KBParagraph_TextEditBesidePlain(benchmark::State& state)
{
    stepInto100KBParagraphBesidePlain(state, composeACharacterAndTakeItBackOnce);
}

} // namespace

BENCHMARK(BM_PasteHtmlRuns_PlainQTextEdit)
    ->Arg(kPasteRuns)
    ->Arg(4 * kPasteRuns)
    ->Arg(16 * kPasteRuns)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteHtmlRuns_TextEdit)
    ->Arg(kPasteRuns)
    ->Arg(4 * kPasteRuns)
    ->Arg(16 * kPasteRuns)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInto100KBParagraph_PlainQTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInto100KBParagraph_TextEditCodesAsText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInto100KBParagraph_TextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInto100KBParagraph_TextEditBesidePlain)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeInto100KBParagraph_TextEditBesidePlain)->Iterations(15)->Unit(benchmark::kMillisecond);
