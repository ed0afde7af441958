/*
 * Wraps the naming and smart-group dialogs in the callables the folder tree frame takes as
 * editors, each returning whether the user confirmed. The lambdas keep parent, and the database by
 * reference, so both must outlive the editors.
 */
#include "browser/ui/NavigatorEditors.h"

#include "browser/ui/NameForms.h"
#include "smartgroups/ui/SmartGroupForm.h"

namespace NavigatorEditors {

TFolderTreeFrame::TNameEditor Group(QWidget* parent) {
    return [parent](QString& name) { return TGroupForm::Execute(name, parent); };
}

TFolderTreeFrame::TNameEditor TagRename(TSamplesDatabase& db, QWidget* parent) {
    return [&db, parent](QString& name) { return TRenameTagForm::Execute(db, name, parent); };
}

TFolderTreeFrame::TNameEditor TagCategoryRename(TSamplesDatabase& db, QWidget* parent) {
    return [&db, parent](QString& name) { return TRenameTagCategoryForm::Execute(db, name, parent); };
}

TFolderTreeFrame::TSmartGroupEditor SmartGroup(QWidget* parent) {
    return [parent](TSmartGroup& group) { return TSmartGroupForm::Execute(group, parent); };
}

} // namespace NavigatorEditors
