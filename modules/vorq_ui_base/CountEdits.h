#pragma once

#include "BaseWidget.h"
#include "DpiAdapterManager.h"
#include "LineEdit.h"
#include "vorq_ui_base_export.h"

class QVBoxLayout;

namespace vorq {

class Label;
class TextEdit;

// A one-line field that refuses spaces and shows "typed/maximum" at its right end.
class VORQ_UI_BASE_EXPORT CountLineEdit : public LineEdit, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit CountLineEdit(int maxLength, QWidget* parent = nullptr);

    void adjustForDpi() override;

protected:
    // Takes every space out (the edit comes back here) and counts.
    void slotTextEditChanged(const QString& text);

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();

    int m_maxLength;
    Label* m_counter = nullptr;
};

// A multi-line editor with emoji, counting against a maximum: it either cuts the text at
// the maximum or marks the counter ("editCntStatus" false) while over it.
class VORQ_UI_BASE_EXPORT CountTextEdit : public BaseWidget
{
    Q_OBJECT
public:
    explicit CountTextEdit(int maxLength, QWidget* parent = nullptr);

    void init();
    QString getContent() const;
    void appendContent(QString text);
    void insertText(const QString& text);
    void insertPlainText(const QString& text);
    void insertEmoji(const QString& path, const QString& code);
    // Replaces the whole content.
    void setNewText(const QString& text);
    // Also resets the editor's font.
    void setPlaceholderText(const QString& text);
    void setLimitMaxText(bool limit) { m_limitMaxText = limit; }
    void setEditEnable(bool enable);
    bool isEditEnable() const;
    // What the reader calls the editor inside: `source` as QT_TR_NOOP marks it in
    // `context`, followed at each change of the language (Accessibility::nameTranslated).
    void nameEditor(const char* context, const char* source);

signals:
    void textChanged();

protected:
    void adjustForDpi();

protected slots:
    void slotTextEditChanged();

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();
    void updateEditCntStyle(bool withinLimit);
    void updateEnableStyle(bool enabled);

    int m_maxLength;
    bool m_limitMaxText = false;
    TextEdit* m_editor = nullptr;
    Label* m_counter = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace vorq
