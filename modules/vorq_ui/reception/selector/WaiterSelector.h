#pragma once

#include "SelectorField.h"

#include <QPointer>

namespace vorq {

class WaiterSelectorPopup;

// The "Follower" field of the to-do editor: the chosen agent's account; a click opens
// the organisation's list to choose another.
class VORQ_UI_EXPORT WaiterSelector : public SelectorField
{
    Q_OBJECT
public:
    explicit WaiterSelector(QWidget* parent = nullptr);
    ~WaiterSelector() override;

    void setData(const QString& app, const QString& pin);
    bool hasSelection() const { return !m_pin.isEmpty(); }
    QString app() const { return m_app; }
    QString pin() const { return m_pin; }
    // Null while closed.
    WaiterSelectorPopup* popup() const;

signals:
    void currentIndexChanged(int index);

public slots:
    void slotSelectItem(const QString& app, const QString& pin);
    void slotClosePopup();

protected:
    void open() override;

private:
    // Closed by what closes windows too (deleted on close).
    QPointer<WaiterSelectorPopup> m_popup;
    QString m_app;
    QString m_pin;
};

} // namespace vorq
