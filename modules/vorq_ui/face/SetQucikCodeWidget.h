#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class SetQucikCodeWidget;
}

namespace vorq {

class EmojiHandle;

// The quick code of one custom emoji: the text that, typed after "#" in the chat input,
// puts the emoji there. The handle stores it through the emoji service, which alone
// decides whether a code is acceptable; a refusal shows under the field.
class VORQ_UI_EXPORT SetQucikCodeWidget : public QDialog, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit SetQucikCodeWidget(QWidget* parent = nullptr);
    ~SetQucikCodeWidget() override;

    void setEmojiHandle(EmojiHandle* handle);
    void setEmojiInfo(int type, const QString& path, const QString& code);
    // Enter in the field: the trimmed text goes to the handle; the field waits for the answer.
    void commitCode();
    void updateQuickCodeResult(int code, const QString& strMsg);
    void hideTip();
    void adjustForDpi() override;

signals:
    // Just before the dialog closes after a success.
    void sigSucceeded(QString msg);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyGeometry();
    void showTip(const QString& text);

    std::unique_ptr<Ui::SetQucikCodeWidget> m_ui;
    QPushButton* m_closeBtn = nullptr;
    QLabel* m_tipLabel = nullptr;
    EmojiHandle* m_handle = nullptr;
};

} // namespace vorq
