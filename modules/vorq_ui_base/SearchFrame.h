#pragma once

#include "BaseWidget.h"
#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QFrame>
#include <QSize>
#include <QTimer>

class QHBoxLayout;

namespace vorq {

class Label;
class LineEdit;
class PushButton;

// The search box of the lists and panels: an icon, a field ("InputLineEdit", at most 30
// characters) and a clear button. It reports the trimmed text at most once per
// UiTimings::searchDelay, the text current when the delay ends, and only when it differs
// from the last report. The "focusStatus" property follows the field's focus.
class VORQ_UI_BASE_EXPORT SearchFrame : public QFrame, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit SearchFrame(QWidget* parent = nullptr);

    // As typed, not trimmed.
    QString getSearchText() const;
    void setSearchText(const QString& text);
    void clearSearchText();
    void setPlaceholderText(const QString& text);
    void setSearchFocus();
    void clearSearchFocus();
    bool hasSearchFocus() const;
    // Builds the box; the constructor has, so a second call only applies the sizes again.
    void init();
    void adjustForDpi() override;

signals:
    void sigTextChanged(const QString& text);
    void sigSearchFocus(bool bFocusIn);

protected:
    // Down in the field goes to the list drawn right after it, the one it searches.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();
    void onTextChanged(const QString& text);
    void onFocus(bool in);
    void report();

    QHBoxLayout* m_layout = nullptr;
    LineEdit* m_lineEdit = nullptr;
    PushButton* m_searchIcon = nullptr;
    PushButton* m_clearButton = nullptr;
    QTimer m_throttle;
    QString m_pendingText;
    QString m_reportedText;
};

// A field ("InputEdit") with an add button ("AddButton") that hands over the trimmed
// text. An empty input is reported under the field (a label in the parent) or as a toast.
class VORQ_UI_BASE_EXPORT InputAddLineEdit : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit InputAddLineEdit(QWidget* parent = nullptr, bool errorUnderField = true);

    void setInputText(const QString& text);
    // The placeholder.
    void setTip(const QString& text);
    void setTextMaxLength(int length);
    void setBtnText(const QString& text);
    // A design size, applied at the next DPI adjustment.
    void setBtnSize(const QSize& size) { m_buttonSize = size; }
    void showErrorLabel(const QString& text);
    void hideErrorLabel();
    void adjustForDpi() override;

signals:
    void sigAddText(const QString& strText);

private:
    void initForDpi();
    void onAdd();
    void setStatus(const char* name, bool on);

    LineEdit* m_lineEdit;
    PushButton* m_addButton;
    Label* m_errorLabel = nullptr;
    QHBoxLayout* m_layout;
    QSize m_buttonSize{42, 26};
    bool m_errorUnderField;
};

} // namespace vorq
