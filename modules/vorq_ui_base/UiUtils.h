#pragma once

#include "platform/linux/UiUtilsBase.h"
#include "vorq_ui_base_export.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QVector>

#include <functional>

class QAbstractButton;
class QColor;
class QImage;
class QLabel;
class QMimeData;
class QRect;
class QScreen;
class QSize;
class QWidget;

namespace vorq {

class IUiDelegate;

// The user interface's static toolbox: the workbench font, text measuring, the resource
// folder and the files in it, small image jobs, screens, style refresh, links and
// message times. GUI thread only.
class VORQ_UI_BASE_EXPORT UiUtils : public UiUtilsBase
{
    Q_OBJECT
public:
    // Fonts and text. Sizes are design pixels (scaled here); weights 50, 57 or 75.
    static QFont getDefaultFont(int pixelSize = 12, int weight = 50);
    static QString getDefaultFontName();
    static int getTextWidth(const QString& text, const QFont& font);
    static int getTextWidth(const QString& text, const QFont& font, int maximum);
    static QString getElidedText(const QString& text, const QFont& font, Qt::TextElideMode mode, int width);
    // Breaks the text into lines each at least as wide as the width (the last one may be
    // narrower).
    static QString ToolTipWrap(const QString& text, const QFont& font, int width);
    // A dialog's text button in the dialogs' font (`fontPixels` high), `least` wide (design
    // pixels) or as wide as its text with 8 on either side, whichever is wider, and `height` high.
    // The one rule of every text button's width, the dialogs' bottom buttons among them.
    static void sizeTextButton(QAbstractButton* button, int least, int height, int fontPixels = 12);

    // Outside text: what a customer, a server, a page or a file sends. It is shown as
    // written, never as markup, and cut at kOutsideTextLimit characters with an ellipsis, as
    // no window shows more and laying out a huge text would stall the main thread.
    static constexpr int kOutsideTextLimit = 4096;
    static QString boundedText(const QString& text, int limit = kOutsideTextLimit);
    // The label in Qt::PlainText with the bounded text.
    static void setPlainText(QLabel* label, const QString& text);
    // A tool tip of outside text: the bounded text, escaped into a paragraph when Qt would
    // take it for markup.
    static QString plainToolTip(const QString& text);
    // A refusal as the agent reads it: the program's own text for what failed (`general`,
    // translated), then what the server said, if anything, as a detail on a line of its own.
    // A server speaks its own language, so its words never stand alone.
    static QString refusalText(const QString& general, const QString& serverMessage);
    // A server's markup for a label in Qt::RichText: text tags without attributes and links
    // to web addresses are kept, every other tag is shown as written, so nothing is loaded
    // (no pictures, no files); bounded in length (of the given text) and in nesting. Its
    // links go to openUrl.
    static QString safeMarkup(const QString& text, int limit = kOutsideTextLimit);

    // The application folder's "resources", or the folder set here (empty restores it).
    static void setResourcesPath(const QString& folder);
    static QString getResourcesPath();
    static QString getChatHtmlPath();
    static QString getReceptionHtmlDir();
    static QString getReceptionHtmlPath();
    static QString getHistoryHtmlPath();
    static QString getMsgCenterHtmlPath();
    static QString getMaterialSpaceHtmlPath();
    static QString getRedPacketSendHtmlPath();
    static QString getRedPacketViewHtmlPath();
    static QString getDfaultPluginHtmlPath();
    static QString getMonitorJSPath(bool beta);
    static QString getUtPath();
    // Ring tones 2 to 5 have their own file; every other number is the first tone.
    static QString soundFilePath(int tone);
    // The delegate's folder once one is set, the skin's until then.
    static QString emojiDirPath();
    // The delegate's name of the emoji code once one is set, the code until then.
    static QString faceText(const QString& code);
    static QString getLanguageFilePathUI(const QString& code);
    static QString getLanguageFilePathUIBase(const QString& code);
    static QString getLanguageFilePathMedia(const QString& code);
    static QString getLanguageFilePathLogin(const QString& code);
    static QString getLanguageFilePathCefModule(const QString& code);
    static QString getLanguageFilePathBrowser(const QString& code);
    static QString getLanguageFilePathZavedWidget(const QString& code);

    // The image inside the mask's transparent part, its alpha times alpha / 255.
    static QImage getRoundImage(const QSize& size, const QImage& mask, const QImage& image, int alpha);
    static void grayImage(QImage& image);
    static void drawTextOnImage(const QString& text, QImage& image, int pixelSize, const QColor& colour);
    // Puts the picture of the file on the clipboard once the shared reader has read it, with
    // what `with` adds to the data (the file's address, its kind); nothing when it does not
    // read. `done` is told on the main thread whether it was put there.
    static void copyImage(const QString& path, std::function<void(QMimeData&)> with = nullptr,
                          std::function<void(bool copied)> done = nullptr);

    static QScreen* screen(QWidget* widget);
    // The screen's available geometry; 0, 0, 1280, 800 without a screen.
    static QRect screenRect(QWidget* widget);
    // Accepts or rejects the dialog that holds the widget, else closes the widget.
    static void closeWindow(QWidget* widget, QDialog::DialogCode code);
    // After a dynamic property that style sheets select on has changed.
    static void updateStyle(QWidget* widget);
    static void updateState(QWidget* widget, const QString& state);
    // A control that cannot act now, with the reason (empty: it can act). It stays a Tab
    // stop, drawn as a disabled one (style sheets select [unavailable="true"]), the reason
    // its tool tip and what a reader hears of it; pressed, it tells the reason.
    static void setUnavailable(QWidget* control, const QString& reason);
    // Whether the control is unavailable; if so, its reason is told over it.
    static bool tellUnavailable(QWidget* control);

    static bool openLocalFile(const QString& path);
    // Web addresses only (http and https; no scheme means http); false for anything else.
    // When no browser takes the address, the agent is told it to copy (LinkNotOpenedDialog).
    static bool openUrl(const QString& text);
    // Whether openUrl would hand the text on.
    static bool isWebUrl(const QString& text);
    // Whether the text is a web address written with its scheme: http or https, and a host
    // (TextUtils::isHttpUrl).
    static bool isWebAddress(const QString& text);

    // "hh:mm" for an instant of the merchant's today, else "MM-dd", both on the merchant's
    // clock (TextUtils::merchantZone); empty for 0 or an instant past the year 9999.
    static QString formatTimestamp(quint64 milliseconds);
    // The fields of the instant on the merchant's clock; untouched when it cannot be had.
    static void formatTimestamp(quint64 milliseconds, int& year, int& month, int& day, int& hour, int& minute,
                                int& second);

    // Not owned; null clears it.
    static void setUiDelegate(IUiDelegate* delegate);

    // Asks for a target with the save dialog; empty when cancelled.
    static QString saveFilePath(const QString& sourcePath, QWidget* parent);
    // Asks and copies: the copy is written beside the target and then takes its place, so
    // a failed save leaves an existing target whole. A failure shows a toast.
    static bool saveAs(const QString& sourcePath, QWidget* parent);

    // Whether a key pressed in the widget may act on the window that holds it: that window
    // is the active one and nothing else of the program that takes the keyboard is open (a
    // menu, a popup, a dialog, a panel, the download manager). The tray icon's window,
    // toasts, tool tips and notices shown without the keyboard do not count.
    static bool windowHasKeyboard(const QWidget* widget);
    // Whether the top-level window is one of those: shown, of the program, taking the keyboard.
    static bool takesKeyboard(const QWidget* window);
    // Puts the stops in the window's Tab order, in this order, right after `place` (a holder
    // that need not take the keyboard itself). Qt walks a widget made after the window was
    // laid out at the window's end, wherever it is shown.
    static void setTabOrderAfter(QWidget* place, const QVector<QWidget*>& stops);
    // Puts a holder made after its window was laid out (a page made at its first showing)
    // where it is laid out: its stops, in their own order, right after the last stop of
    // `before` or of its children.
    static void setTabOrderOfLateHolder(QWidget* before, QWidget* holder);
};

} // namespace vorq
