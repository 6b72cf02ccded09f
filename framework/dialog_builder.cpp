/*
 * Turns a DialogTemplate into Qt child widgets of a dialog: one widget per control, created in
 * template order, placed by converting dialog units through CDialogUnits built from the dialog's
 * own font. While walking the controls, BuildDialogControls keeps the radio group currently open
 * and the last focusable control, so radio buttons share a QButtonGroup until the next GroupStart
 * and focusable controls are chained in tab order. Each widget is named after its control id,
 * which is how ControlById finds it later. The font must be set before any control is measured or
 * placed.
 */
#include "framework/dialog_builder.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextOption>

#include "framework/dialog_units.h"
#include "framework/read_only_edits.h"
#include "framework/resource_tables.h"

namespace {

// Id 1001 gives "control_1001"; ControlById searches by this name, so two controls with the same
// id could not be told apart.
QString ControlName(int nId) {
    return QStringLiteral("control_%1").arg(nId);
}

// True when any bit of style is set in the control's style word.
bool Has(const DialogControl& control, ControlStyle style) {
    return (control.uStyle & style) != 0;
}

// A multi-line field's text sits as far inside its frame as a one-line field's (Qt's
// default keeps it 4 pixels further in, which the dialog units do not allow for).
constexpr int EDIT_TEXT_MARGIN = 2;

QWidget* CreateEdit(QWidget* pDialog, const DialogControl& control) {
    const QString strText = QString::fromUtf8(control.pszText);
    // Without MultiLine the edit is one line, and only ReadOnly and Border apply to it.
    if (!Has(control, MultiLine)) {
        QLineEdit* pEdit = Has(control, ReadOnly) ? new CReadOnlyLineEdit(strText, pDialog)
                                                  : new QLineEdit(strText, pDialog);
        pEdit->setFrame(Has(control, Border));
        return pEdit;
    }
    QPlainTextEdit* pEdit = Has(control, ReadOnly) ? new CReadOnlyTextEdit(strText, pDialog)
                                                   : new QPlainTextEdit(strText, pDialog);
    if (!Has(control, Border)) {
        pEdit->setFrameShape(QFrame::NoFrame);
    }
    pEdit->document()->setDocumentMargin(EDIT_TEXT_MARGIN);
    // Without a scroll-bar style an edit has none; a horizontally scrolling edit does not
    // wrap its lines.
    pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // AutoHScroll keeps each line whole; otherwise lines wrap at the widget's width.
    pEdit->setLineWrapMode(Has(control, AutoHScroll) ? QPlainTextEdit::NoWrap
                                                     : QPlainTextEdit::WidgetWidth);
    if (Has(control, RightAligned)) {
        QTextOption option = pEdit->document()->defaultTextOption();
        option.setAlignment(Qt::AlignRight);
        pEdit->document()->setDefaultTextOption(option);
    }
    return pEdit;
}

// Returns nullptr only for a kind outside the enum; the caller uses the result at once, so every
// ControlKind needs a case here.
QWidget* CreateControl(QWidget* pDialog, const DialogControl& control) {
    const QString strText = QString::fromUtf8(control.pszText);
    switch (control.kind) {
        case GroupBox:
            return new QGroupBox(strText, pDialog);
        case RadioButton:
            return new QRadioButton(strText, pDialog);
        case PushButton: {
            auto* pButton = new QPushButton(strText, pDialog);
            pButton->setDefault(Has(control, DefaultButton));
            return pButton;
        }
        case Edit:
            return CreateEdit(pDialog, control);
        case StaticText: {
            auto* pLabel = new QLabel(strText, pDialog);
            pLabel->setTextFormat(Qt::PlainText);
            // Text stays at the top of its rectangle, left unless RightAligned is set.
            pLabel->setAlignment((Has(control, RightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
                                 Qt::AlignTop);
            return pLabel;
        }
        case Icon: {
            auto* pLabel = new QLabel(pDialog);
            // Without an icon in the resources the label stays empty but still takes its place.
            if (Resources().ppszIcon32 != nullptr) {
                pLabel->setPixmap(QPixmap(Resources().ppszIcon32));
            }
            return pLabel;
        }
    }
    return nullptr;
}

// Tab enters a radio group at its checked button: a group with a tab stop moves it along
// with the choice.
void FollowCheckedButton(QButtonGroup* pGroup) {
    QObject::connect(
        pGroup, &QButtonGroup::buttonToggled, pGroup,
        [pGroup](QAbstractButton* pButton, bool bChecked) {
            const QList<QAbstractButton*> buttons = pGroup->buttons();
            // Only a group in which some button took a tab stop is changed; BuildDialogControls
            // sets those policies afterwards, and the check runs at each toggle.
            const bool bHasTabStop =
                std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton* pOther) {
                    return pOther->focusPolicy() == Qt::StrongFocus;
                });
            if (!bChecked || !bHasTabStop) {
                return;
            }
            for (QAbstractButton* pOther : buttons) {
                // With three buttons and the tab stop on the first, checking the third gives the
                // third StrongFocus and the other two ClickFocus.
                pOther->setFocusPolicy(pOther == pButton ? Qt::StrongFocus : Qt::ClickFocus);
            }
        });
}

}  // namespace

QSize BuildDialogControls(QWidget* pDialog, const DialogTemplate& dlg) {
    // Set first: the units below measure pDialog->font(), and the controls take it from the
    // dialog.
    pDialog->setFont(DialogFont(dlg.pszFont, dlg.nPointSize));
    if (dlg.pszCaption != nullptr) {
        pDialog->setWindowTitle(QString::fromUtf8(dlg.pszCaption));
    }
    const CDialogUnits units(pDialog->font());

    // The group radio buttons are joining; any control with GroupStart closes it, so the next
    // radio button opens a new one.
    QButtonGroup* pRadioGroup = nullptr;
    // Tab order is chained from each focusable control to the next in template order.
    QWidget* pPreviousFocusable = nullptr;
    for (const DialogControl& control : dlg.controls) {
        if (Has(control, GroupStart)) {
            pRadioGroup = nullptr;
        }
        QWidget* pControl = CreateControl(pDialog, control);
        pControl->setObjectName(ControlName(control.nId));
        if (control.kind == Icon) {
            // An icon control takes the icon's own size, whatever the template says.
            pControl->setGeometry(
                QRect(QPoint(units.X(control.x), units.Y(control.y)), pControl->sizeHint()));
        } else {
            // Template coordinates are converted here, origin and size alike.
            pControl->setGeometry(units.Rect(control.x, control.y, control.cx, control.cy));
        }
        if (control.kind == GroupBox) {
            // Group boxes only frame their neighbours: keep them beneath, out of the way of
            // the controls' clicks.
            pControl->lower();
        }

        if (control.kind == RadioButton) {
            if (pRadioGroup == nullptr) {
                pRadioGroup = new QButtonGroup(pDialog);
                FollowCheckedButton(pRadioGroup);
            }
            // The cast holds because CreateControl makes a QRadioButton for this kind; the button
            // id in the group is the control id.
            pRadioGroup->addButton(static_cast<QAbstractButton*>(pControl), control.nId);
        }

        if (control.kind == RadioButton || control.kind == PushButton || control.kind == Edit) {
            pControl->setFocusPolicy(Has(control, TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
            if (pPreviousFocusable != nullptr) {
                QWidget::setTabOrder(pPreviousFocusable, pControl);
            }
            pPreviousFocusable = pControl;
        } else {
            // Group boxes, labels and icons never take focus and stay out of the tab chain.
            pControl->setFocusPolicy(Qt::NoFocus);
        }
    }
    // The template's size in pixels, for the caller to size the dialog.
    return units.Size(dlg.cx, dlg.cy);
}

QWidget* ControlById(const QWidget* pDialog, int nId) {
    return pDialog->findChild<QWidget*>(ControlName(nId), Qt::FindDirectChildrenOnly);
}
