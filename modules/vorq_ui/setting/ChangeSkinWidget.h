#pragma once

#include "vorq_ui_export.h"

#include <QWidget>

namespace vorq {

class PushButton;

// The seven skin colours of the settings menu's "change skin" entry; a click (or Space or
// Return, the strip taking the menu's keys) stores the skin and toasts the outcome.
class VORQ_UI_EXPORT ChangeSkinWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChangeSkinWidget(QWidget* parent = nullptr);
    ~ChangeSkinWidget() override;

    void init();
    PushButton* createSkinBtn(const QString& objectName);

protected:
    void initUi();

private:
    void onSkinClicked(int skin);
};

} // namespace vorq
