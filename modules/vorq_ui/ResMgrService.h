#pragma once

#include "vorq_ui_base/IUiDelegate.h"
#include "vorq_ui_export.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace vorq {

// The built-in emojis for the user interface: the face text of a code when a message is
// shown as plain text, and the folder of the pictures for the current scale. Serves the
// widget library as its delegate from the first Instance() on. Lives until the process
// ends.
class VORQ_UI_EXPORT ResMgrService : public QObject, public IUiDelegate
{
    Q_OBJECT
public:
    // Made on the first call, from any thread.
    static ResMgrService* Instance();

    // The emoji module's folder for the scale, else the widget library's; no trailing "/".
    QString emojiDirPath() override;
    // The picture in that folder; empty for an empty name.
    QString emojiFilePath(const QString& fileName);
    // The emoji module's meaning first (in Chinese, the language its package names the
    // faces in; in English only for a face the built-in table lacks), then the built-in
    // table (exact match), then "[emoji]"; never empty. Main thread.
    QString getFaceText(const QString& code);
    QString faceText(const QString& code) override { return getFaceText(code); }

protected:
    // The built-in texts follow the interface language.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ResMgrService();
    ~ResMgrService() override;

    void translateBuiltInTexts();

    // Once the emoji module is there, its meanings come to this table, so that a face
    // text is one lookup without the core.
    void followEmojiMeanings();
    void takeEmojiMeanings(const QHash<QString, QString>& meanings);

    QHash<QString, QString> m_builtInTexts;
    // The emoji module's meanings as they came, and the built-in texts with them over them.
    QHash<QString, QString> m_meanings;
    QHash<QString, QString> m_faceTexts;
    QString m_unknownText;
    bool m_followsEmojiMeanings = false;
};

} // namespace vorq
