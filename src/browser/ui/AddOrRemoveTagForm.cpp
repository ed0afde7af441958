/*
 * Shows a modal question with Add, Remove and Cancel buttons. Add and Remove both accept the
 * dialog, and each one's clicked handler records which was pressed in FIsAdd. Execute reads that
 * flag after exec returns and hands it back through isAdd.
 */
#include "browser/ui/AddOrRemoveTagForm.h"

#include "widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

bool TAddOrRemoveTagForm::Execute(bool& isAdd, QWidget* parent) {
    TAddOrRemoveTagForm form(parent);
    // Cancel, Escape or closing the window rejects the dialog, and isAdd is left as the caller
    // passed it.
    if (form.exec() != QDialog::Accepted)
        return false;
    isAdd = form.IsAdd();
    return true;
}

TAddOrRemoveTagForm::TAddOrRemoveTagForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddOrRemoveTagForm"));
    setWindowTitle(QStringLiteral("Add Or Remove Tag"));
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* text =
        new QLabel(QStringLiteral("There are multiple samples selected.\r\n\r\nDo you want to add this tag "
                                  "to all of these samples, or remove it?"),
                   this);
    text->setObjectName(QStringLiteral("lblQuestion"));
    text->setWordWrap(true);
    // A minimum width of about 45 average characters keeps the wrapped question from folding into
    // a narrow column.
    text->setMinimumWidth(fontMetrics().averageCharWidth() * 45);

    QDialogButtonBox* buttons = AddDialogButtons(this, QStringLiteral("Tags"), QDialogButtonBox::NoButton);
    // Both buttons take the accept role, so either one closes the dialog as accepted; the clicked
    // connections below tell them apart.
    btnAdd = buttons->addButton(QStringLiteral("&Add"), QDialogButtonBox::AcceptRole);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = buttons->addButton(QStringLiteral("&Remove"), QDialogButtonBox::AcceptRole);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter cancels as Escape does: adding or removing must be chosen on purpose.
    for (QPushButton* button : {btnAdd, btnRemove})
        button->setAutoDefault(false);
    btnCancel->setDefault(true);
    // The flag is set during the same click that accepts the dialog, so it is current by the time
    // exec returns.
    connect(btnAdd, &QPushButton::clicked, this, [this] { FIsAdd = true; });
    connect(btnRemove, &QPushButton::clicked, this, [this] { FIsAdd = false; });

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // The fixed size constraint sizes the dialog to its contents and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
