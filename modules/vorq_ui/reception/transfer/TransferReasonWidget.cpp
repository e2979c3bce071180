/*
 * Shows a popup that completes a transfer record with a reason, a number or both, and hands it to
 * a callback. The constructor builds the controls, puts an earlier record back into them and then
 * works out whether Transfer is enabled. From then on the radio toggles write their ids into
 * m_record, while edits in the two text fields only re-run slotCheckReason; their final text is
 * read on confirm. One holder, OpenReason, keeps the popup on show, and confirm, cancel and a
 * replacing popup all leave through closeReasonWidget.
 */
#include "TransferReasonWidget.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

using OpenReason = SingleDialog<TransferReasonWidget>;

// One radio button of the reason grid. The id serves both as the button's group id and as the
// record's reasonId, so it must be unique, and the free-text entry must keep kOtherReason. The
// column indexes a three-element array in createReasonLayout and has to stay within 0 to 2.
struct PresetReason
{
    int id;
    // Kept untranslated: the table is filled once, while the lookup has to follow the translator
    // in place when the text is used.
    const char* text;
    int row;
    int column;
    // In design pixels, with the radio's mark included; scaled where it is used.
    int width;
};

// The reasons' row beside its 55-wide label in the 420-wide popup, within its margins.
const int kReasonRowRoom = 420 - 2 * 15 - 55 - 5;

const PresetReason kPresetReasons[] = {
    {1, QT_TRANSLATE_NOOP("vorq::TransferReasonWidget", "Overdue delivery"), 0, 0, 110},
    {2, QT_TRANSLATE_NOOP("vorq::TransferReasonWidget", "Complaint customer service"), 0, 1, 90},
    {3, QT_TRANSLATE_NOOP("vorq::TransferReasonWidget", "Missing accessories"), 0, 2, 90},
    {4, QT_TRANSLATE_NOOP("vorq::TransferReasonWidget", "Call back"), 1, 0, 110},
    {5, QT_TRANSLATE_NOOP("vorq::TransferReasonWidget", "Short term refund"), 1, 1, 90},
    {6, QT_TRANSLATE_NOOP("vorq::TransferReasonWidget", "Other"), 1, 2, 90},
};

// The whole reason a preset stands for in the screen's language, whatever its button shows.
QString presetText(int id)
{
    for (const PresetReason& reason : kPresetReasons)
        if (reason.id == id)
            return QCoreApplication::translate("vorq::TransferReasonWidget", reason.text);
    // Reached for an id outside the table, such as 0: the reason is then empty and does not count
    // as filled in.
    return QString();
}

RadioButton* reasonRadio(const QString& text, QWidget* parent)
{
    auto* button = new RadioButton(text, parent);
    button->changeStyleSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    return button;
}

QLabel* reasonRowLabel(const QString& text, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    label->setWordWrap(true);
    label->setText(text);
    label->setFixedWidth(DpiTool::scaleDefault(55));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TransferReasonWidget* TransferReasonWidget::showReasonWidget(const TransferReason& record, QWidget* parent)
{
    closeReasonWidget();
    auto* popup = new TransferReasonWidget(record, parent);
    OpenReason::hold(popup);
    return popup;
}

// Deletion is deferred because Transfer and Cancel get here from their own click signal, with the
// button and the popup still in use on the call stack.
void TransferReasonWidget::closeReasonWidget()
{
    TransferReasonWidget* popup = OpenReason::take();
    if (popup) {
        popup->close();
        popup->deleteLater();
    }
}

TransferReasonWidget* TransferReasonWidget::openWidget()
{
    return OpenReason::current();
}

// The order of the steps matters: initUi reads the outer margins to size the reason columns, and
// restoreReason needs the buttons and the free text field that initUi makes.
TransferReasonWidget::TransferReasonWidget(const TransferReason& record, QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_record(record)
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(8) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* inner = new BaseWidget(this);
    inner->setObjectName(QStringLiteral("DlgInnerWidget"));
    outer->addWidget(inner);
    // The size includes the shadow's margin: at scale 1 with a margin of 8, the inner widget gets
    // 404 by 234.
    setFixedSize(DpiTool::scaleDefault(QSize(420, 250)));
    // A window of its own: a reader hears what it is for as it opens.
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Transfer Reason"));
    initUi(inner);
    restoreReason();
    // Needed even after restoreReason: with no reason to restore no toggle fires, and checks set
    // off while the number row was being built returned early.
    slotCheckReason();
    if (translucent)
        BorderUtils::setDefaultShandow(inner, 40, 10, false);
}

TransferReasonWidget::~TransferReasonWidget()
{
    OpenReason::leave(this);
}

// May be left unset; slotConfirm then just closes the popup.
void TransferReasonWidget::setCallback(std::function<void(const TransferReason&)> callback)
{
    m_callback = std::move(callback);
}

// closeReasonWidget closes whichever popup is held, so without the test a late call on a replaced
// popup would close its successor.
void TransferReasonWidget::closeSelf()
{
    if (OpenReason::current() == this)
        closeReasonWidget();
}

// Builds the rows from top to bottom and the Transfer button after them. slotCheckReason relies on
// this: until m_confirm exists, it ignores signals from rows that are still being filled.
void TransferReasonWidget::initUi(QWidget* inner)
{
    auto* column = new QVBoxLayout(inner);
    column->setSpacing(DpiTool::scaleDefault(15));
    column->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(20), DpiTool::scaleDefault(15),
                               DpiTool::scaleDefault(15));
    column->addWidget(createTipsWidget(inner));
    column->addLayout(createReasonLayout(inner));
    column->addLayout(createNumberLayout(inner));
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(DpiTool::scaleDefault(10), 0, 0, 0);
    buttons->addStretch();
    m_confirm = new PushButton(inner);
    m_confirm->setObjectName(QStringLiteral("confirmBtn"));
    m_confirm->setText(tr("Transfer"));
    m_confirm->setFixedSize(DpiTool::scaleDefault(QSize(60, 28)));
    buttons->addWidget(m_confirm);
    auto* cancel = new PushButton(inner);
    cancel->setObjectName(QStringLiteral("cancleBtn"));
    cancel->setText(tr("Cancel"));
    cancel->setFixedSize(DpiTool::scaleDefault(QSize(60, 28)));
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &TransferReasonWidget::slotConfirm);
    connect(cancel, &QPushButton::clicked, this, [] { closeReasonWidget(); });
}

QWidget* TransferReasonWidget::createTipsWidget(QWidget* inner)
{
    auto* tips = new BaseWidget(inner);
    tips->setObjectName(QStringLiteral("ReasonTips"));
    tips->setFixedHeight(DpiTool::scaleDefault(26));
    auto* row = new QHBoxLayout(tips);
    row->setSpacing(DpiTool::scaleDefault(4));
    row->setContentsMargins(DpiTool::scaleDefault(8), 0, DpiTool::scaleDefault(8), 0);
    auto* icon = new Label(tips);
    icon->setObjectName(QStringLiteral("TipsIcon"));
    icon->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    row->addWidget(icon);
    auto* text = new Label(tips);
    text->setObjectName(QStringLiteral("TipsText"));
    text->setFont(UiUtils::getDefaultFont(12, 50));
    text->setText(tr("Fill in the [reason] or [number] to transfer"));
    row->addWidget(text, 1);
    return tips;
}

// Lays the presets out in two rows of three, with the free text field below, hidden until "Other"
// is chosen. Widths are settled for whole columns before any button is made, so that the two
// buttons of a column line up.
QLayout* TransferReasonWidget::createReasonLayout(QWidget* inner)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(5));
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(reasonRowLabel(tr("Transfer Reason"), inner), 0, Qt::AlignTop);
    auto* box = new QWidget(inner);
    box->setObjectName(QStringLiteral("ReasonWidget"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setSpacing(DpiTool::scaleDefault(8));
    boxColumn->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(DpiTool::scaleDefault(8));
    m_reasons = new QButtonGroup(this);
    m_reasons->setExclusive(true);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    // A column is as wide as the design gives it, or as its longest reason needs with the
    // radio's mark before it, while the three fit the row; past that a label is cut with an
    // ellipsis and shown whole on hover.
    const int mark = DpiTool::scaleDefault(22);
    int columns[3] = {0, 0, 0};
    for (const PresetReason& reason : kPresetReasons) {
        const int needed = std::max(DpiTool::scaleDefault(reason.width),
                                    UiUtils::getTextWidth(tr(reason.text), font) + mark);
        columns[reason.column] = std::max(columns[reason.column], needed);
    }
    const QMargins shadow = layout() ? layout()->contentsMargins() : QMargins();
    const int room = DpiTool::scaleDefault(kReasonRowRoom) - shadow.left() - shadow.right() - 2 * grid->spacing();
    // At scale 1 with a shadow margin of 8, the room is 330 - 16 - 16 = 298, and the design's 110
    // + 90 + 90 = 290 fits. If a text 150 wide raises the middle column to 172, the sum is 372:
    // all three columns go back to their design widths and that text is cut to 90 - 22 = 68.
    if (columns[0] + columns[1] + columns[2] > room) {
        // The last entry of a column wins here, so the entries that share a column must agree on
        // their width.
        for (const PresetReason& reason : kPresetReasons)
            columns[reason.column] = DpiTool::scaleDefault(reason.width);
    }
    for (const PresetReason& reason : kPresetReasons) {
        const QString text = tr(reason.text);
        const int width = columns[reason.column];
        auto* button = reasonRadio(QString(), box);
        button->setFont(font);
        const bool fits = UiUtils::getTextWidth(text, font) <= width - mark;
        button->setText(fits ? text : UiUtils::getElidedText(text, font, Qt::ElideRight, width - mark));
        button->setToolTip(UiUtils::plainToolTip(text));
        button->setFixedWidth(width);
        m_reasons->addButton(button, reason.id);
        grid->addWidget(button, reason.row, reason.column);
    }
    // Connected before restoreReason runs, which counts on the toggle to fill the record and set
    // the height.
    connect(m_reasons, &QButtonGroup::idToggled, this,
            &TransferReasonWidget::slotReasonToggled);
    boxColumn->addLayout(grid);
    m_freeText = new CountTextEdit(kFreeTextLimit, box);
    m_freeText->nameEditor(staticMetaObject.className(), QT_TR_NOOP("The other reason"));
    m_freeText->setLimitMaxText(true);
    m_freeText->hide();
    m_freeText->setFixedHeight(DpiTool::scaleDefault(80));
    connect(m_freeText, &CountTextEdit::textChanged, this, &TransferReasonWidget::slotCheckReason);
    boxColumn->addWidget(m_freeText);
    row->addWidget(box, 1);
    return row;
}

// Both number types share one line edit: typed text stays when the agent switches between them and
// is filed under the type checked at confirm.
QLayout* TransferReasonWidget::createNumberLayout(QWidget* inner)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(5));
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(reasonRowLabel(tr("Fill Number"), inner), 0, Qt::AlignTop);
    auto* box = new QWidget(inner);
    box->setObjectName(QStringLiteral("NumberWidget"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setSpacing(DpiTool::scaleDefault(8));
    boxColumn->setContentsMargins(0, 0, 0, 0);
    auto* radios = new QHBoxLayout;
    radios->setSpacing(DpiTool::scaleDefault(8));
    radios->setContentsMargins(DpiTool::scaleDefault(4), 0, 0, 0);
    // The ids are the record's numberType values, whatever the order of the buttons on screen.
    auto* numbers = new QButtonGroup(this);
    numbers->setExclusive(true);
    m_orderRadio = reasonRadio(tr("Order ID"), box);
    m_orderRadio->setFont(UiUtils::getDefaultFont(12, 50));
    numbers->addButton(m_orderRadio, 2);
    radios->addWidget(m_orderRadio);
    m_skuRadio = reasonRadio(tr("SKU ID"), box);
    m_skuRadio->setFont(UiUtils::getDefaultFont(12, 50));
    numbers->addButton(m_skuRadio, 1);
    radios->addWidget(m_skuRadio);
    radios->addStretch();
    boxColumn->addLayout(radios);
    m_number = new LineEdit(box);
    Accessibility::nameTranslated(m_number, staticMetaObject.className(), QT_TR_NOOP("Fill Number"));
    m_number->setFont(UiUtils::getDefaultFont(12, 50));
    m_number->setFixedHeight(DpiTool::scaleDefault(32));
    m_number->setMinimumWidth(DpiTool::scaleDefault(220));
    m_number->setEnabled(false);
    boxColumn->addWidget(m_number);
    row->addWidget(box, 1);
    connect(numbers, &QButtonGroup::idToggled, this,
            &TransferReasonWidget::slotButtonToggled);
    connect(m_number, &QLineEdit::textChanged, this, [this] { slotCheckReason(); });
    // With numberType 0 neither radio is checked and the field stays disabled until the agent
    // picks a type.
    if (m_record.numberType == 2) {
        m_number->setText(m_record.orderId);
        m_number->setEnabled(true);
        m_orderRadio->setChecked(true);
    } else if (m_record.numberType == 1) {
        m_number->setText(m_record.skuId);
        m_number->setEnabled(true);
        m_skuRadio->setChecked(true);
    }
    return row;
}

// Brings a reason back by checking its button, so that slotReasonToggled does the rest as it would
// for a click. An id without a button checks nothing.
void TransferReasonWidget::restoreReason()
{
    if (m_record.reasonId == 0)
        return;
    if (m_record.reasonId == kOtherReason) {
        // Set before the button is checked: slotReasonToggled copies this field into reasonText
        // and would otherwise replace the restored text with an empty one.
        m_freeText->setNewText(m_record.reasonText);
        m_freeText->show();
    }
    if (QAbstractButton* button = m_reasons->button(m_record.reasonId))
        button->setChecked(true);
}

// Enables Transfer when there is a reason or a number. The free text is read from its field, since
// reasonText is refreshed only on a toggle or on confirm, and a number counts only while its type
// is checked. "Other" with nothing typed and no number therefore leaves the button disabled.
void TransferReasonWidget::slotCheckReason()
{
    if (!m_confirm || !m_freeText || !m_skuRadio || !m_orderRadio || !m_number)
        return;
    const QString reason = m_record.reasonId == kOtherReason ? m_freeText->getContent() : m_record.reasonText;
    const QString number =
        m_skuRadio->isChecked() || m_orderRadio->isChecked() ? m_number->text() : QString();
    m_confirm->setEnabled(!reason.isEmpty() || !number.isEmpty());
}

// Completes the record from the fields. With neither number type checked, both ids go back as they
// came in; otherwise the unchosen one is cleared, so that a restored SKU does not travel along
// with a newly entered order.
void TransferReasonWidget::slotConfirm()
{
    if (m_skuRadio->isChecked()) {
        m_record.skuId = m_number->text();
        m_record.orderId.clear();
    } else if (m_orderRadio->isChecked()) {
        m_record.skuId.clear();
        m_record.orderId = m_number->text();
    }
    if (m_record.reasonId == kOtherReason)
        m_record.reasonText = m_freeText->getContent();
    // Closed first: a callback that opens the next popup finds this one gone.
    const TransferReason record = m_record;
    // Copied like the record, so that the call does not depend on members of a popup already
    // closed and queued for deletion.
    const auto callback = m_callback;
    closeReasonWidget();
    if (callback)
        callback(record);
}

// A switch sends two toggles, the old button's before the new one's. From order to SKU, (2, false)
// disables the field, then (1, true) sets numberType to 1 and enables it again.
void TransferReasonWidget::slotButtonToggled(int btnID, bool checked)
{
    if (btnID == 1 || btnID == 2) {
        m_record.numberType = btnID;
        m_number->setEnabled(checked);
    }
    slotCheckReason();
}

// Runs twice on a switch, and the second call decides the id, the text and the height. From 6 to
// 1, (6, false) hides the field, then (1, true) empties it and stores the preset's whole text at
// height 250. From 1 to 6, the field is emptied first and then shown at height 340.
void TransferReasonWidget::slotReasonToggled(int btnID, bool checked)
{
    int height = 250;
    if (btnID == kOtherReason) {
        m_freeText->setVisible(checked);
        m_record.reasonId = kOtherReason;
        m_record.reasonText = m_freeText->getContent();
        // The extra 90 hold the field's 80 and the 8 of spacing above it.
        if (checked)
            height = 340;
    } else {
        m_freeText->setNewText(QString());
        m_record.reasonId = btnID;
        m_record.reasonText = presetText(btnID);
    }
    setFixedSize(DpiTool::scaleDefault(QSize(420, height)));
    // Has to come last: emptying the field above can trigger a check while the previous reasonId
    // is still in the record.
    slotCheckReason();
}

} // namespace vorq
