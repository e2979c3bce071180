#pragma once

#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QList>
#include <QPointer>
#include <QVector>

#include <memory>

class QEmoji;
class QTimer;
class WeakFlag;

namespace vorq {

class CardGroup;
class EmojiItem;

// The popup of recently used emojis over the input box's face button: at most one is
// open; it closes on a choice, on deactivation, or once the pointer stayed outside for
// two ticks of its leave timer.
class VORQ_UI_EXPORT RecentEmoji : public AutoHideWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // Closes the open popup first; the new one, or null once it closed itself.
    static RecentEmoji* showWidget(QWidget* parent);
    static void closeWidget();
    static RecentEmoji* openWidget();

    explicit RecentEmoji(QWidget* parent = nullptr);
    ~RecentEmoji() override;

    void loadEmojis();
    // Takes the records over.
    void showEmojis(const QVector<QEmoji*>& emojis);
    const QList<EmojiItem*>& items() const { return m_items; }
    void adjustForDpi() override;

signals:
    void sigClickedEmojName(QString strEmojName, QString strCode = QString());
    void sigClosed();

public slots:
    void slotLeftCicked(int type, const QString& strFileName, const QString& strCode);
    void slotTimeout();

protected:
    void closeSelf() override;

private:
    void initUi();
    // The picture the cell shows; "" for a custom picture that is gone or lies elsewhere.
    static QString picturePath(const QEmoji& emoji);

    std::shared_ptr<WeakFlag> m_alive;
    QVector<QEmoji*> m_emojis;
    QList<EmojiItem*> m_items;
    // The faces are one Tab stop whose arrows walk them.
    CardGroup* m_cells = nullptr;
    QTimer* m_leaveTimer = nullptr;
    int m_outside = 0;
};

} // namespace vorq
