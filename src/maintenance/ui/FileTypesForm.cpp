/*
 * Runs the file types dialog. Two tabs list the built-in and custom types read from the database,
 * with buttons to enable or disable built-in types and to add, rename or delete custom ones.
 * LoadFileTypes rebuilds both lists together with FBuiltInFileTypeIDs and FCustomFileTypeIDs,
 * whose positions match the rows, so SelectedTypeID can turn a selected row into a database ID.
 * Each action asks where needed, runs its database change through TryLibraryChange, and reloads
 * the lists only when the change succeeded. UpdateButtons keeps the action buttons in step with
 * the selection.
 */
#include "maintenance/ui/FileTypesForm.h"

#include "core/CRUtils.h"
#include "core/FormatText.h"
#include "core/MessageBoxes.h"
#include "db/FileTypeList.h"
#include "db/SampleDB.h"
#include "maintenance/FileTypeChanges.h"
#include "maintenance/ui/AddFileTypeForm.h"
#include "maintenance/ui/LibraryChangeFailure.h"
#include "widgets/HelpFile.h"
#include "widgets/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column positions shared by both lists. The custom list has only three columns, so colEnabled is
// filled and read only on built-in rows.
enum TColumn { colName, colExtensions, colSampleCount, colEnabled };

// The arguments go in this order: the sample count, "sample" passed through PluralText with that
// count, the verb "delete" or "disable", and the yes/no question that ends the message.
const QString RemovalWarning = QStringLiteral("Your library contains %d %s of this file type which will be "
                                              "removed if you %s this type.\r\n\r\nIF YOU HAVE "
                                              "ADDED RATINGS OR COMMENTS TO THESE SAMPLES YOU WILL LOSE THAT "
                                              "INFORMATION WHEN THE SAMPLES ARE REMOVED FROM "
                                              "THE LIBRARY.\r\n\r\n%s");

// Rows are selected whole and cannot be edited, and header clicks and drags do nothing. The row
// order therefore stays that of FileTypeRows and keeps matching the ID lists. Only the Name column
// stretches; the others keep fixed widths.
QTreeWidget* CreateTypeList(const QString& objectName, const QStringList& columns, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setAccessibleName(QStringLiteral("File types"));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    list->setColumnWidth(colExtensions, 150);
    list->setColumnWidth(colSampleCount, 100);
    list->setColumnWidth(colEnabled, 70);
    return list;
}

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Puts a dot before each extension and joins them. For example, {wav, wave} becomes ".wav, .wave",
// and an empty list gives an empty string.
QString ExtensionsText(const QStringList& extensions) {
    QStringList dotted;
    for (const QString& extension : extensions)
        dotted.append(QLatin1Char('.') + extension);
    return dotted.join(QStringLiteral(", "));
}

// The count is shown as grouped text for reading. The raw number is also kept in the same cell
// under Qt::UserRole so that SampleCountOf never has to parse the text back. Custom rows stop
// after that with no Enabled text. A disabled built-in row is greyed in every column.
QTreeWidgetItem* AddTypeRow(QTreeWidget* list, const TFileTypeRow& type) {
    auto* item = new QTreeWidgetItem(
        list, {type.Name, ExtensionsText(type.Extensions), IntegerToGroupedText(type.SampleCount)});
    item->setTextAlignment(colSampleCount, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(colSampleCount, Qt::UserRole, type.SampleCount);
    if (type.IsCustom)
        return item;
    item->setText(colEnabled, type.IsEnabled ? QStringLiteral("Yes") : QStringLiteral("No"));
    item->setTextAlignment(colEnabled, Qt::AlignCenter);
    if (!type.IsEnabled)
        for (int column = 0; column < list->columnCount(); ++column)
            item->setForeground(column, Qt::gray);
    return item;
}

// Reads the raw count that AddTypeRow stored. A row without that value gives 0, which
// RemoveSelectedType treats as "no samples".
qint64 SampleCountOf(const QTreeWidgetItem* item) {
    return item->data(colSampleCount, Qt::UserRole).toLongLong();
}

} // namespace

// True only for an accepted dialog. Because reject also accepts, closing with Close or Escape both
// return true.
bool TFileTypesForm::Execute(TSamplesDatabase& db, QWidget* parent) {
    TFileTypesForm form(db, parent);
    return form.exec() == QDialog::Accepted;
}

TFileTypesForm::TFileTypesForm(TSamplesDatabase& db, QWidget* parent) : QDialog(parent), FDB(db) {
    setObjectName(QStringLiteral("FileTypesForm"));
    setWindowTitle(QStringLiteral("File Types"));
    THelpFile::SetHelpKeyword(this, QStringLiteral("FileTypes"));

    pgcFileTypes = new QTabWidget(this);
    pgcFileTypes->setObjectName(QStringLiteral("pgcFileTypes"));
    pgcFileTypes->setAccessibleName(QStringLiteral("File type pages"));
    pgcFileTypes->addTab(CreateBuiltInPage(), QStringLiteral("Built-in file types"));
    pgcFileTypes->addTab(CreateCustomPage(), QStringLiteral("Custom file types"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        WrappedLabel(QStringLiteral("The information below shows the file types that Crateon "
                                    "supports, either natively or custom types you have added."),
                     this));
    layout->addWidget(pgcFileTypes);
    layout->addLayout(CreateButtons());
    // The lists are filled only after both pages exist, because LoadFileTypes fills both lists and
    // UpdateButtons touches every action button.
    LoadFileTypes();
    setFixedSize(600, 440);
}

QWidget* TFileTypesForm::CreateBuiltInPage() {
    auto* page = new QWidget(this);
    lvBuiltInTypes = CreateTypeList(QStringLiteral("lvBuiltInTypes"),
                                    {QStringLiteral("Name"), QStringLiteral("File Extensions"),
                                     QStringLiteral("Sample Count"), QStringLiteral("Enabled")},
                                    page);
    btnDisableBuiltInType = new QPushButton(QStringLiteral("&Disable"), page);
    btnDisableBuiltInType->setObjectName(QStringLiteral("btnDisableBuiltInType"));
    btnEnableBuiltInType = new QPushButton(QStringLiteral("&Enable"), page);
    btnEnableBuiltInType->setObjectName(QStringLiteral("btnEnableBuiltInType"));
    connect(lvBuiltInTypes, &QTreeWidget::itemSelectionChanged, this, &TFileTypesForm::UpdateButtons);
    connect(btnDisableBuiltInType, &QPushButton::clicked, this, &TFileTypesForm::btnDisableBuiltInTypeClick);
    connect(btnEnableBuiltInType, &QPushButton::clicked, this, &TFileTypesForm::btnEnableBuiltInTypeClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDisableBuiltInType);
    buttons->addWidget(btnEnableBuiltInType);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WrappedLabel(
        QStringLiteral(
            "Support for the following file types is already built-in to Crateon. These types cannot "
            "be modified, however you can disable any that you do not want included in your library."),
        page));
    layout->addWidget(lvBuiltInTypes);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFileTypesForm::CreateCustomPage() {
    auto* page = new QWidget(this);
    lvCustomTypes = CreateTypeList(
        QStringLiteral("lvCustomTypes"),
        {QStringLiteral("Name"), QStringLiteral("File Extension"), QStringLiteral("Sample Count")}, page);
    btnAddCustomType = new QPushButton(QStringLiteral("&Add..."), page);
    btnAddCustomType->setObjectName(QStringLiteral("btnAddCustomType"));
    btnDeleteCustomType = new QPushButton(QStringLiteral("&Delete"), page);
    btnDeleteCustomType->setObjectName(QStringLiteral("btnDeleteCustomType"));
    btnRenameCustomType = new QPushButton(QStringLiteral("&Rename..."), page);
    btnRenameCustomType->setObjectName(QStringLiteral("btnRenameCustomType"));
    connect(lvCustomTypes, &QTreeWidget::itemSelectionChanged, this, &TFileTypesForm::UpdateButtons);
    // Double-clicking a custom row renames it. The connection drops the item and column arguments
    // of the signal, and the slot reads the current row instead.
    connect(lvCustomTypes, &QTreeWidget::itemDoubleClicked, this, &TFileTypesForm::btnRenameCustomTypeClick);
    connect(btnAddCustomType, &QPushButton::clicked, this, &TFileTypesForm::btnAddCustomTypeClick);
    connect(btnDeleteCustomType, &QPushButton::clicked, this, &TFileTypesForm::btnDeleteCustomTypeClick);
    connect(btnRenameCustomType, &QPushButton::clicked, this, &TFileTypesForm::btnRenameCustomTypeClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddCustomType);
    buttons->addWidget(btnDeleteCustomType);
    buttons->addWidget(btnRenameCustomType);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(WrappedLabel(
        QStringLiteral(
            "In the list below you can add custom file types you would also like to import so that you "
            "can include them in your library, rate and tag them, drag-and-drop them to your DAW, etc."),
        page));
    layout->addWidget(lvCustomTypes);
    layout->addLayout(buttons);
    return page;
}

QLayout* TFileTypesForm::CreateButtons() {
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnHelp, &QPushButton::clicked, this, &TFileTypesForm::btnHelpClick);
    // Close accepts the dialog, and reject is routed to accept as well, so the dialog has no
    // cancelled outcome.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    return buttons;
}

// Escape closes the dialog as its Close button does.
void TFileTypesForm::reject() {
    accept();
}

// The lists and ID lists are cleared together so that row positions and IDs cannot drift apart.
// Each type goes to one list according to IsCustom, and its ID is appended at the same position as
// its new row.
void TFileTypesForm::LoadFileTypes() {
    lvBuiltInTypes->clear();
    lvCustomTypes->clear();
    FBuiltInFileTypeIDs.clear();
    FCustomFileTypeIDs.clear();
    for (const TFileTypeRow& type : FileTypeRows(FDB)) {
        AddTypeRow(type.IsCustom ? lvCustomTypes : lvBuiltInTypes, type);
        (type.IsCustom ? FCustomFileTypeIDs : FBuiltInFileTypeIDs).append(type.ID);
    }
    UpdateButtons();
}

// A custom action needs a selected row that maps to an ID. A built-in type counts as enabled when
// its Enabled text is "Yes". So a selected built-in row offers exactly one of Enable or Disable,
// and no selection offers neither.
void TFileTypesForm::UpdateButtons() {
    const bool customSelected = SelectedTypeID(lvCustomTypes, FCustomFileTypeIDs) != 0;
    btnRenameCustomType->setEnabled(customSelected);
    btnDeleteCustomType->setEnabled(customSelected);
    const QTreeWidgetItem* builtIn = lvBuiltInTypes->currentItem();
    const bool builtInSelected = builtIn && builtIn->isSelected();
    const bool enabled = builtInSelected && builtIn->text(colEnabled) == QLatin1String("Yes");
    btnEnableBuiltInType->setEnabled(builtInSelected && !enabled);
    btnDisableBuiltInType->setEnabled(enabled);
}

int TFileTypesForm::SelectedTypeID(QTreeWidget* list, const QList<int>& ids) const {
    QTreeWidgetItem* item = list->currentItem();
    // currentItem can still be set after the selection is cleared, so it counts only while
    // selected. Its top-level position indexes the matching ID list.
    const int row = item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
    // A row outside the ID list, or no selection, gives 0, which every caller treats as nothing
    // chosen.
    return row >= 0 && row < ids.size() ? ids[row] : 0;
}

// Selects, scrolls to and focuses the first custom row whose name starts with the given text,
// ignoring case. It is used after an add or rename to show the result. When no row matches,
// nothing changes.
void TFileTypesForm::SelectCustomType(const QString& name) {
    for (int row = 0; row < lvCustomTypes->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lvCustomTypes->topLevelItem(row);
        if (item->text(colName).startsWith(name, Qt::CaseInsensitive)) {
            lvCustomTypes->setCurrentItem(item);
            lvCustomTypes->scrollToItem(item);
            lvCustomTypes->setFocus();
            return;
        }
    }
}

// Enabling removes no samples, so the question carries no warning. The lists are reloaded only
// when the change succeeds; on failure they keep their previous rows.
void TFileTypesForm::btnEnableBuiltInTypeClick() {
    const int id = SelectedTypeID(lvBuiltInTypes, FBuiltInFileTypeIDs);
    if (id == 0 || !AskYesNoDefaultNo(QStringLiteral("Are you sure you want to enable this file type?")))
        return;
    TWaitCursor wait;
    if (TryLibraryChange([&] { FDB.FileTypes().Enable(FileTypeId(id)); }))
        LoadFileTypes();
}

void TFileTypesForm::btnDisableBuiltInTypeClick() {
    RemoveSelectedType(false);
}

void TFileTypesForm::btnDeleteCustomTypeClick() {
    RemoveSelectedType(true);
}

// One routine serves both removals: the list, ID list, question, verb and removal kind all follow
// custom.
void TFileTypesForm::RemoveSelectedType(bool custom) {
    QTreeWidget* list = custom ? lvCustomTypes : lvBuiltInTypes;
    const int id = SelectedTypeID(list, custom ? FCustomFileTypeIDs : FBuiltInFileTypeIDs);
    if (id == 0)
        return;
    const QString question = custom ? QStringLiteral("Are you sure you want to delete this custom file type?")
                                    : QStringLiteral("Are you sure you want to disable this file type?");
    // currentItem is not null here, because SelectedTypeID only returns an ID for a selected
    // current item. The count is the one shown since the last LoadFileTypes.
    const qint64 samples = SampleCountOf(list->currentItem());
    // With samples, the warning wraps the question. For a custom type with 3 samples the text
    // names 3, uses the verb "delete", and ends with the delete question. With no samples, only
    // the question is asked.
    const QString message =
        samples > 0 ? FormatText(RemovalWarning,
                                 {samples, PluralText(samples, QStringLiteral("sample")),
                                  custom ? QStringLiteral("delete") : QStringLiteral("disable"), question})
                    : question;
    if (!AskYesNoDefaultNo(message))
        return;
    TWaitCursor wait;
    const TFileTypeRemoval removal = custom ? TFileTypeRemoval::Delete : TFileTypeRemoval::Disable;
    // RemoveFileTypeAndSamples receives Delete or Disable. When it fails, TryLibraryChange reports
    // the error and the lists keep their old rows.
    if (TryLibraryChange([&] { RemoveFileTypeAndSamples(FDB, id, removal); }))
        LoadFileTypes();
}

void TFileTypesForm::btnAddCustomTypeClick() {
    QString name;
    QString extension;
    if (!TAddFileTypeForm::Execute(FDB, name, extension, this))
        return;
    // The wait cursor covers only the database change, not the input dialog before it.
    TWaitCursor wait;
    if (!TryLibraryChange([&] { AddCustomFileTypeUnit(FDB, name, extension); }))
        return;
    LoadFileTypes();
    // After reloading, the new type is found by its name, because its ID is not known here.
    SelectCustomType(name);
}

void TFileTypesForm::btnRenameCustomTypeClick() {
    const int id = SelectedTypeID(lvCustomTypes, FCustomFileTypeIDs);
    if (id == 0)
        return;
    // Both values come from the selected row. The non-empty extension puts the dialog in rename
    // mode with the extension locked.
    QString name = lvCustomTypes->currentItem()->text(colName);
    // Drops the leading dot that ExtensionsText added, so ".xyz" becomes "xyz".
    QString extension = lvCustomTypes->currentItem()->text(colExtensions).mid(1);
    if (!TAddFileTypeForm::Execute(FDB, name, extension, this))
        return;
    // Only the name is changed; the extension the dialog returns is not used.
    if (!TryLibraryChange([&] { RenameCustomFileTypeUnit(FDB, id, name); }))
        return;
    LoadFileTypes();
    SelectCustomType(name);
}

void TFileTypesForm::btnHelpClick() {
    THelpFile::ShowHelpOf(this);
}
