#pragma once

#include "vorq_ui_base_export.h"

#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace vorq {

// The styled push button of the workbench, with the pointing-hand cursor.
class VORQ_UI_BASE_EXPORT PushButton : public QPushButton
{
    Q_OBJECT
public:
    PushButton(const QString& text, QWidget* parent = nullptr);
    // With the default font.
    explicit PushButton(QWidget* parent = nullptr);

    // Return and Enter do nothing while set. Else Return presses the button the keyboard is
    // on as Space does, as it presses every push and tool button of the program's (the
    // library installs that for the application at its start).
    void SetEnterKeyDisable(bool disable);

signals:
    // Once per entry of the pointer.
    void hovered();
    // Every left (true) or right (false) release, wherever the pointer is, and every click
    // by Space or Return (true).
    void buttonClicked(bool bLeft);
    void sigMove();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tellKeyClicks();

    bool m_hovered = false;
    bool m_enterKeyDisabled = false;
    // In the pointer's release: its click is told by the release already.
    bool m_inRelease = false;
};

// A text button that reports every entry of the pointer.
class VORQ_UI_BASE_EXPORT TextButton : public QPushButton
{
    Q_OBJECT
public:
    TextButton(const QString& text, QWidget* parent = nullptr);
    explicit TextButton(QWidget* parent = nullptr);

signals:
    void hovered();

protected:
    void enterEvent(QEvent* event) override;
};

// A push button that can show a red "unread" dot in its top-right corner.
class VORQ_UI_BASE_EXPORT ReadDotButton : public PushButton
{
    Q_OBJECT
public:
    ReadDotButton(const QString& text, QWidget* parent = nullptr);
    explicit ReadDotButton(QWidget* parent = nullptr);

    void changeShowDot(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showDot = false;
    QPixmap m_dot;
};

// A radio button whose indicator size is set by a style sheet.
class VORQ_UI_BASE_EXPORT RadioButton : public QRadioButton
{
    Q_OBJECT
public:
    RadioButton(const QString& text, QWidget* parent = nullptr);
    explicit RadioButton(QWidget* parent = nullptr);

    void changeStyleSize(int width, int height);
};

} // namespace vorq
