/*
 * Furnishes a test library with tags, a rating, a comment and bookmarks, and maps short names to
 * factories that build each browser dialog over it. Several factories rely on that furnishing:
 * they read sample 1, the "Punchy" tag or the "Character" category. The two smart groups are
 * function-level statics, so every dialog made from the same name edits the same group object
 * until the program ends.
 */
#include "BrowserDialogs.h"

#include "browser/NavigatorPlace.h"
#include "browser/ui/AddOrRemoveTagForm.h"
#include "browser/ui/EditBookmarksForm.h"
#include "browser/ui/NameForms.h"
#include "browser/ui/SamplePropertiesForm.h"
#include "db/SampleDB.h"
#include "smartgroups/SmartGroup.h"
#include "smartgroups/ui/SmartGroupForm.h"

#include <QTabWidget>

namespace {

// One rule of each shape: a text match, a range with two bounds, a span in weeks and a numeric
// limit; one-value rules leave the second value empty.
std::unique_ptr<TSmartGroup> ExampleGroup() {
    auto group = std::make_unique<TSmartGroup>();
    group->SetName(QStringLiteral("Fresh punchy kicks"));
    group->AddRule(riName, rcContains, QStringLiteral("kick"), {});
    group->AddRule(riRating, rcIsInTheRange, QStringLiteral("3"), QStringLiteral("5"));
    group->AddRule(riAddedDateTime, rcIsInTheLastWeeks, QStringLiteral("2"), {});
    group->AddRule(riDuration, rcIsLessThan, QStringLiteral("2000"), {});
    return group;
}

// Served as "smartgroupanalysis": a category rule and a loudness limit.
std::unique_ptr<TSmartGroup> LoudSnaresGroup() {
    auto group = std::make_unique<TSmartGroup>();
    group->SetName(QStringLiteral("Loud snares"));
    group->AddRule(riCategory, rcIs, QStringLiteral("snare"), {});
    group->AddRule(riLoudness, rcIsGreaterThan, QStringLiteral("-20"), {});
    return group;
}

// Sample 1 must exist, since Data's result is dereferenced. The page picks the tab shown first: 1
// for "propertytags", 2 for "propertyanalysis".
std::unique_ptr<QDialog> PropertiesAtPage(TSamplesDatabase& db, int page) {
    auto form = std::make_unique<TSamplePropertiesForm>(db, *db.Samples().Data(SampleId(1)));
    form->pgcProperties->setCurrentIndex(page);
    return form;
}

} // namespace

void FurnishForDialogs(TSamplesDatabase& db) {
    // The Character category marks a library already furnished, so a second call adds no duplicate
    // tags or bookmarks.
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
    // Paths join navigator place parts with backslashes, the same parts as the place built for
    // "newbookmark" below.
    db.Bookmarks().Add(
        {{}, QStringLiteral("Kicks"), QStringLiteral("Library\\Locations\\/\\Samples\\Drums\\Kicks"), 1});
    db.Bookmarks().Add(
        {{}, QStringLiteral("House loops"), QStringLiteral("Library\\Locations\\/\\Samples\\Loops"), 2});
    db.Bookmarks().Add({{}, QStringLiteral("Five stars"), QStringLiteral("Library\\Rating\\5 stars"), 3});
}

std::map<QString, TDialogMaker> BrowserDialogs() {
    // Built on the first call and kept, so the capture-less lambdas below can reach them on every
    // later call.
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
             // Names a tag, and below a category, that FurnishForDialogs adds.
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
             // The check handed to the form accepts every place.
             return std::make_unique<TEditBookmarksForm>(db, [](const TNavigatorPlace&) { return true; });
         }},
    };
}
