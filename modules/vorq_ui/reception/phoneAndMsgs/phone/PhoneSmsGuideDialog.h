#pragma once

#include "vorq_ui_export.h"

#include <QDialog>
#include <QPoint>

class QVBoxLayout;

namespace vorq {

// The call service's codes that mean the shop has not opened the service: a set, not a
// range (the codes between them are ordinary refusals).
VORQ_UI_EXPORT bool isServiceGuideCode(int code);

// The picture guide to opening the phone (type 1) or SMS (type 2) service, whose
// "activate now" opens the service's page in the system browser. One at a time.
class VORQ_UI_EXPORT PhoneSmsGuideDialog : public QDialog
{
    Q_OBJECT
public:
    static void showDialog(int type, QWidget* parent = nullptr);
    static void closeDialog();
    static PhoneSmsGuideDialog* instance();
    static int guideType();
    // The page of the type on the service-mall site (a core setting); empty for others.
    static QString pageUrl(int type);

    explicit PhoneSmsGuideDialog(QWidget* parent = nullptr);
    ~PhoneSmsGuideDialog() override;

public slots:
    void slotPhoneOpenGuide();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void initUi();

    QVBoxLayout* m_layout = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace vorq
