#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class TSamplesDatabase;

using TDialogMaker = std::function<std::unique_ptr<QDialog>(TSamplesDatabase&)>;

// The browser's dialogs by short name (smartgroup, smartgroupanalysis, properties,
// propertytags, propertyanalysis, group, newtag, renametag, newcategory,
// renamecategory, newbookmark, addorremovetag, bookmarks), each made over a library
// furnished by FurnishForDialogs; the screenshot tool and the accessibility test
// open them all.
std::map<QString, TDialogMaker> BrowserDialogs();

// A few tags, a rating and bookmarks, as a user's library has (sample 1 must exist).
void FurnishForDialogs(TSamplesDatabase& db);
