#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QVector>

#include <memory>

class QEmoji;
class WeakFlag;

namespace vorq {

class CardGroup;
class EmojiItem;

// The strip of quick emojis over the chat input, filled from the emoji service; hidden
// while it has none. Without a core it stays empty.
class VORQ_UI_EXPORT QuickEmojiWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit QuickEmojiWidget(QWidget* parent = nullptr);
    ~QuickEmojiWidget() override;

    void loadEmojis();
    // Takes the records over.
    void showEmojis(const QVector<QEmoji*>& emojis);
    const QVector<EmojiItem*>& items() const { return m_items; }
    void adjustForDpi() override;

signals:
    void sigClickedEmoji(QString strEmojName, QString strCode);

protected:
    // The faces' tool tips follow the interface language.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void itemLeftClicked(int type, const QString& path, const QString& code);
    // A face shows whole or not at all: those past the strip's right edge wait for room.
    void showWholeFaces();

    std::shared_ptr<WeakFlag> m_alive;
    QVector<EmojiItem*> m_items;
    // The faces are one Tab stop whose arrows walk them.
    CardGroup* m_cells = nullptr;
};

} // namespace vorq
