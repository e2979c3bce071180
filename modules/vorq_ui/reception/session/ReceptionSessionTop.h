#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>

class QAbstractButton;

namespace vorq {

// The switch over the session pages: "Consulting", "Consulted" and "GroupChat", one
// selected at a time, with dots for unread current and group sessions.
class VORQ_UI_EXPORT ReceptionSessionTop : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionSessionTop(QWidget* parent = nullptr);
    ~ReceptionSessionTop() override;

    // Selects the page of that name ("Consulting", "Consulted", "GroupChat"); others are ignored.
    void changeCurNavWidget(const QString& name);
    void adjustForDpi() override {}
    // The icon button of a page's switch, or null.
    QAbstractButton* switchButton(const QString& name) const;
    bool alertDotShown(const QString& name) const;

signals:
    void sigCurWidgetChanged(QString strBtnName);

protected slots:
    void slotSwitchWidgetChanged(QAbstractButton* pBtn, bool bToggled);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    void initUi();
    // The switches' tool tips in the interface language.
    void retranslateTips();
    void initConnectSignals();
    std::unique_ptr<Private> d;
};

} // namespace vorq
