#include "browser/NavigatorPlace.h"
#include "browser/ui/AddOrRemoveTagForm.h"
#include "browser/ui/EditBookmarksForm.h"
#include "browser/ui/NameForms.h"
#include "browser/ui/SamplePropertiesForm.h"
#include "db/SampleDB.h"
#include "db/SchemaUpdater.h"
#include "smartgroups/SmartGroup.h"
#include "smartgroups/ui/SmartGroupForm.h"

#include "app/CrateonApplication.h"

#include "ShotScheme.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <functional>
#include <map>
#include <memory>

// crateon-dialog-shot LIBRARY WINDOW OUT.png: shows one of the browser's dialogs
// over a real library and saves a picture of it. WINDOW is one of smartgroup,
// smartgroupanalysis, properties, propertytags, propertyanalysis, group, newtag, renametag, newcategory,
// renamecategory, newbookmark, addorremovetag, bookmarks. The library gets a few tags, a rating and bookmarks
// first, as a user's library has.
namespace {

using TWindowMaker = std::function<std::unique_ptr<QDialog>(TSamplesDatabase&)>;

void Furnish(TSamplesDatabase& db) {
    if (db.Tags().CategoryExists(QStringLiteral("Character")))
        return;
    const TagCategoryId character = db.Tags().AddCategory(QStringLiteral("Character"));
    const TagCategoryId use = db.Tags().AddCategory(QStringLiteral("Use"));
    const TagId punchy = db.Tags().Add(character, QStringLiteral("Punchy"));
    db.Tags().Add(character, QStringLiteral("Warm"));
    db.Tags().Add(character, QStringLiteral("Lo-fi"));
    const TagId intro = db.Tags().Add(use, QStringLiteral("Intro"));
    db.Tags().Add(use, QStringLiteral("Drop"));
    db.Tags().AddSampleTag(SampleId(1), punchy);
    db.Tags().AddSampleTag(SampleId(1), intro);
    db.Samples().UpdateRatingAndComment(SampleId(1), 4, QStringLiteral("Layer with the sub kick"));
    db.Bookmarks().Add(
        {{}, QStringLiteral("Kicks"), QStringLiteral("Library\\Locations\\/\\Samples\\Drums\\Kicks"), 1});
    db.Bookmarks().Add(
        {{}, QStringLiteral("House loops"), QStringLiteral("Library\\Locations\\/\\Samples\\Loops"), 2});
    db.Bookmarks().Add({{}, QStringLiteral("Five stars"), QStringLiteral("Library\\Rating\\5 stars"), 3});
}

std::unique_ptr<TSmartGroup> ExampleGroup() {
    auto group = std::make_unique<TSmartGroup>();
    group->SetName(QStringLiteral("Fresh punchy kicks"));
    group->AddRule(riName, rcContains, QStringLiteral("kick"), {});
    group->AddRule(riRating, rcIsInTheRange, QStringLiteral("3"), QStringLiteral("5"));
    group->AddRule(riAddedDateTime, rcIsInTheLastWeeks, QStringLiteral("2"), {});
    group->AddRule(riDuration, rcIsLessThan, QStringLiteral("2000"), {});
    return group;
}

std::unique_ptr<TSmartGroup> LoudSnaresGroup() {
    auto group = std::make_unique<TSmartGroup>();
    group->SetName(QStringLiteral("Loud snares"));
    group->AddRule(riCategory, rcIs, QStringLiteral("snare"), {});
    group->AddRule(riLoudness, rcIsGreaterThan, QStringLiteral("-20"), {});
    return group;
}

std::unique_ptr<QDialog> PropertiesAtPage(TSamplesDatabase& db, int page) {
    auto form = std::make_unique<TSamplePropertiesForm>(db, *db.Samples().Data(SampleId(1)));
    form->pgcProperties->setCurrentIndex(page);
    return form;
}

std::map<QString, TWindowMaker> Windows() {
    static std::unique_ptr<TSmartGroup> group = ExampleGroup();
    static std::unique_ptr<TSmartGroup> loudSnares = LoudSnaresGroup();
    return {
        {QStringLiteral("smartgroup"),
         [](TSamplesDatabase&) { return std::make_unique<TSmartGroupForm>(*group); }},
        {QStringLiteral("smartgroupanalysis"),
         [](TSamplesDatabase&) { return std::make_unique<TSmartGroupForm>(*loudSnares); }},
        {QStringLiteral("properties"),
         [](TSamplesDatabase& db) {
             return std::make_unique<TSamplePropertiesForm>(db, *db.Samples().Data(SampleId(1)));
         }},
        {QStringLiteral("propertytags"), [](TSamplesDatabase& db) { return PropertiesAtPage(db, 1); }},
        {QStringLiteral("propertyanalysis"), [](TSamplesDatabase& db) { return PropertiesAtPage(db, 2); }},
        {QStringLiteral("group"),
         [](TSamplesDatabase&) {
             return std::make_unique<TGroupForm>(QStringLiteral("Album kit"), nullptr);
         }},
        {QStringLiteral("newtag"),
         [](TSamplesDatabase& db) { return std::make_unique<TNewTagForm>(db, 1, nullptr); }},
        {QStringLiteral("renametag"),
         [](TSamplesDatabase& db) {
             return std::make_unique<TRenameTagForm>(db, QStringLiteral("Punchy"), nullptr);
         }},
        {QStringLiteral("newcategory"),
         [](TSamplesDatabase& db) { return std::make_unique<TNewTagCategoryForm>(db, nullptr); }},
        {QStringLiteral("renamecategory"),
         [](TSamplesDatabase& db) {
             return std::make_unique<TRenameTagCategoryForm>(db, QStringLiteral("Character"), nullptr);
         }},
        {QStringLiteral("newbookmark"),
         [](TSamplesDatabase& db) {
             const TNavigatorPlace place({QStringLiteral("Library"), QStringLiteral("Locations"),
                                          QStringLiteral("/"), QStringLiteral("Samples"),
                                          QStringLiteral("FX")});
             return std::make_unique<TNewBookmarkForm>(db, place, nullptr);
         }},
        {QStringLiteral("addorremovetag"),
         [](TSamplesDatabase&) { return std::make_unique<TAddOrRemoveTagForm>(); }},
        {QStringLiteral("bookmarks"),
         [](TSamplesDatabase& db) {
             return std::make_unique<TEditBookmarksForm>(db, [](const TNavigatorPlace&) { return true; });
         }},
    };
}

} // namespace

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
    Furnish(db);
    const auto windows = Windows();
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
