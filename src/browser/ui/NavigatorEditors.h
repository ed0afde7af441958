#pragma once

#include "browser/ui/FolderTreeFrame.h"

class TSamplesDatabase;
class QWidget;

// The dialogs behind the navigator's edits, as the editors its commands take:
// each opens its dialog over parent and says whether the user confirmed.
namespace NavigatorEditors {

TFolderTreeFrame::TNameEditor Group(QWidget* parent);
TFolderTreeFrame::TNameEditor TagRename(TSamplesDatabase& db, QWidget* parent);
TFolderTreeFrame::TNameEditor TagCategoryRename(TSamplesDatabase& db, QWidget* parent);
TFolderTreeFrame::TSmartGroupEditor SmartGroup(QWidget* parent);

} // namespace NavigatorEditors
