// The SMS dialog's template view laid out with a template of 200 blanks between 201 text
// parts (SmsTemplateWidget::setTemplate, then the layout of the shown view), beside a bare
// QWidget holding a QGridLayout of the same QLineEdits and QLabels, in the same run.
// Goal: the view within 2x of the bare layout. Run: vorq_ui_bench --benchmark_filter=Sms
#include "vorq_ui/reception/phoneAndMsgs/messages/MessageDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace smstemplatebench {

using namespace vorq;

const int kBlanks = 200;

QString templateText()
{
    QString text;
    for (int i = 0; i < kBlanks; ++i)
        text += QStringLiteral("part %1 of the notice #blank %1#").arg(i);
    return text + QStringLiteral(" the end");
}

void BM_SmsTemplateView(benchmark::State& state)
{
    const QString text = templateText();
    SmsTemplateWidget view;
    view.resize(460, 216);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.setTemplate(text);
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.blanks().size());
    }
    state.counters["lines"] = view.lineCount();
}
BENCHMARK(BM_SmsTemplateView)->Unit(benchmark::kMillisecond);

void BM_SmsBareGrid(benchmark::State& state)
{
    QWidget host;
    host.resize(460, 216);
    host.show();
    QApplication::processEvents();
    for (auto _ : state) {
        auto* grid = new QWidget(&host);
        auto* layout = new QGridLayout(grid);
        for (int i = 0; i < kBlanks; ++i) {
            layout->addWidget(new QLabel(QStringLiteral("part %1 of the notice").arg(i)), i, 0);
            auto* edit = new QLineEdit;
            edit->setPlaceholderText(QStringLiteral("blank %1").arg(i));
            layout->addWidget(edit, i, 1);
        }
        layout->addWidget(new QLabel(QStringLiteral(" the end")), kBlanks, 0);
        grid->show();
        QApplication::processEvents();
        delete grid;
    }
}
BENCHMARK(BM_SmsBareGrid)->Unit(benchmark::kMillisecond);

} // namespace smstemplatebench
