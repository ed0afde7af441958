#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"

#include "app/CrateonApplication.h"

#include "ShotScheme.h"
#include "support/BrowserDialogs.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>

// crateon-dialog-shot LIBRARY WINDOW OUT.png: shows one of the browser's dialogs
// over a real library and saves a picture of it. WINDOW is one of smartgroup,
// smartgroupanalysis, properties, propertytags, propertyanalysis, group, newtag, renametag, newcategory,
// renamecategory, newbookmark, addorremovetag, bookmarks. The library gets a few tags, a rating and bookmarks
// first, as a user's library has.
int main(int argc, char** argv) {
    TCrateonApplication app(argc, argv); // with the pictures compiled into the program
    ApplyShotScheme();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 4) {
        QTextStream(stderr) << "usage: crateon-dialog-shot LIBRARY WINDOW OUT.png\n";
        return 2;
    }
    TSamplesDatabase db;
    db.SetDatabaseName(arguments[1]);
    db.Open();
    TSchemaUpdater().Execute(db);
    FurnishForDialogs(db);
    const auto windows = BrowserDialogs();
    const auto maker = windows.find(arguments[2]);
    if (maker == windows.end()) {
        QTextStream(stderr) << "unknown window " << arguments[2] << "\n";
        return 2;
    }
    std::unique_ptr<QDialog> window = maker->second(db);
    window->show();
    QTest::qWait(400);
    return window->grab().save(arguments[3]) ? 0 : 1;
}
