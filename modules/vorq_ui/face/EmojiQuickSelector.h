#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

class QEmoji;
class QScrollArea;
class WeakFlag;

namespace vorq {

class EmojiItem;

// The one-row popup of the custom emojis whose association words match the key typed
// after the input box's trigger; its bottom-left corner at the anchor. Only the answer
// to the latest key is shown.
class VORQ_UI_EXPORT EmojiQuickSelector : public BaseWidget
{
    Q_OBJECT
public:
    EmojiQuickSelector(const QPoint& anchor, QWidget* parent = nullptr);
    ~EmojiQuickSelector() override;

    // One request per key.
    void search(const QString& key);
    // Return and Enter choose the selected emoji, Left and Right move the selection.
    void handleKey(int key);
    QString shownKey() const;
    const QVector<EmojiItem*>& items() const;

signals:
    void sigClickedEmoji(QString key, QString emojiPath);
    void sigCloseSelf();

private:
    void showAnswer(const QVector<QEmoji*>& emojis);
    int selectedIndex() const;
    void select(int from, int to);

    std::shared_ptr<WeakFlag> m_alive;
    QScrollArea* m_scrollArea = nullptr;
    BaseWidget* m_contents = nullptr;
    QPoint m_anchor;
    int m_requested = 0;
    QString m_requestedKey;
    QString m_shownKey;
    QVector<EmojiItem*> m_items;
};

} // namespace vorq
