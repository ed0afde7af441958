/*
 * Exercises the library's data access on a fresh library per test. It covers cached sample records
 * read through the view, preview stamps, cascading deletes, file types, groups, smart groups,
 * tags, bookmarks, awkward names, reopening, reads blocked by another connection, and the
 * write-problem probe. Tests act through FDB's sub-objects (Samples, Groups, Tags and the rest).
 * They then check the tables directly with QueryInt and QueryTexts, so they see what was stored
 * and not only what the API returns. Counts of rows a new library already holds (file types, tags,
 * smart groups) are folded into the expected totals.
 */
#include "LibraryFixture.h"

#include "core/CRExceptions.h"
#include "smartgroups/SmartGroup.h"
#include "support/LockHolder.h"
#include "support/OrdinaryUser.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace {

using SampleDBTest = TLibraryTest;

// Names that must go in and come out exactly, and never break out of their SQL.
const QString AwkwardNames[] = {QStringLiteral("Bob's \"kick\""),
                                QStringLiteral("50%_mix"),
                                QStringLiteral("not ¬ sign"),
                                QStringLiteral("C:\\back\\slash\\"),
                                QStringLiteral("Grüße 日本"),
                                QStringLiteral("drum 🥁"),
                                QStringLiteral("x'); DROP TABLE Sample; --")};

} // namespace

TEST_F(SampleDBTest, SampleDataComesFromTheViewAndStaysCachedUntilInvalidated) {
    // Data for an ID with no row still returns a record, with ID 0 and empty fields, and that
    // empty record is cached like a real one.
    PSampleData missing = FDB.Samples().Data(SampleId(1));
    EXPECT_EQ(missing->ID, 0);
    EXPECT_TRUE(missing->Name.isEmpty());

    TTestSample sample;
    sample.Name = QStringLiteral("Bob's 🥁 loop");
    sample.Comment = QStringLiteral("it's fine");
    sample.FileSize = 5'000'000'000LL; // beyond 32 bits
    sample.Tempo = 127.5;
    sample.Rating = 4;
    // A leap day with milliseconds checks that the date-time round-trips to the millisecond.
    sample.Modified = QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58, 123));
    const qint64 id = AddSample(sample);
    // The fresh library has no samples, so the first one added gets ID 1.
    ASSERT_EQ(id, 1);
    EXPECT_EQ(FDB.Samples().Data(SampleId(1))->ID, 0); // still the cached empty record
    // Only clearing the cache makes the next Data call read the newly added row.
    FDB.Samples().ClearCache();

    PSampleData data = FDB.Samples().Data(SampleId(id));
    EXPECT_EQ(data->ID, id);
    EXPECT_EQ(data->Name, sample.Name);
    EXPECT_EQ(data->Extension, QStringLiteral("wav"));
    // FileType and CanPlay are not part of TTestSample; they arrive through the view from file
    // type 1, which the sample row names.
    EXPECT_EQ(data->FileType, QStringLiteral("WAV"));
    EXPECT_EQ(data->Path, QStringLiteral("/samples/Drums/"));
    EXPECT_EQ(data->SampleRate, 44100);
    EXPECT_EQ(data->Channels, 2);
    EXPECT_EQ(data->BitsPerSample, 16);
    EXPECT_EQ(data->Duration, 500);
    EXPECT_EQ(data->ModifiedDateTime, sample.Modified);
    EXPECT_EQ(data->FileSize, sample.FileSize);
    EXPECT_EQ(data->Rating, 4);
    EXPECT_TRUE(data->CanPlay);
    EXPECT_EQ(data->Comment, sample.Comment);
    EXPECT_DOUBLE_EQ(data->Tempo, 127.5);
    EXPECT_EQ(FDB.Samples().Data(SampleId(id)), data); // a hit returns the same record

    // The update shows in the next Data call without ClearCache, so UpdateRating refreshes or
    // drops the cached record itself.
    FDB.Samples().UpdateRating(SampleId(id), 2);
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Rating, 2);
    FDB.Samples().UpdateRatingAndComment(SampleId(id), 5, AwkwardNames[0]);
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Rating, 5);
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Comment, AwkwardNames[0]);
    EXPECT_EQ(FDB.Samples().Count(), 1);
}

TEST_F(SampleDBTest, TouchingThePreviewDateCountsAndStampsNow) {
    const qint64 id = AddSample();
    // The 5 ms margins on both sides let the stored stamp differ slightly from the two clock
    // readings taken around the calls.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-5);
    FDB.TouchSamplePreviewDate(SampleId(id));
    // Touching twice checks that PreviewCount goes up by one per call rather than being set to 1.
    FDB.TouchSamplePreviewDate(SampleId(id));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT PreviewCount FROM Sample")), 2);
    TLibraryStatement statement = FDB.PrepareEx(QStringLiteral("SELECT LastPreviewDateTime FROM Sample"));
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    const QDateTime stamped = statement.Column_DateTime(0);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addMSecs(5));
}

TEST_F(SampleDBTest, DeletingASampleRemovesItsMembershipsButKeepsItsFolder) {
    const qint64 gone = AddSample();
    const qint64 kept = AddSample();
    TTestSample elsewhere;
    elsewhere.Path = QStringLiteral("/elsewhere/");
    const qint64 other = AddSample(elsewhere);
    // Both the new group and tag 1, which a new library already holds, get links to two samples,
    // so the delete can be seen to remove only the links of one.
    const GroupId group = FDB.Groups().Add(QStringLiteral("Favourites"));
    for (qint64 id : {gone, kept}) {
        FDB.Groups().AddSample(group, SampleId(id));
        FDB.Tags().AddSampleTag(SampleId(id), TagId(1));
    }
    // Reading gone first puts it in the cache, so the check after CascadeDelete shows the record
    // was invalidated and not served stale.
    EXPECT_EQ(FDB.Samples().Data(SampleId(gone))->ID, gone);

    FDB.Samples().CascadeDelete(SampleId(gone));
    EXPECT_EQ(FDB.Samples().Data(SampleId(gone))->ID, 0); // invalidated, then read again: no row
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleGroupSample")), 1);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleTag")), 1);
    // The deleted sample's folder row stays, since kept still uses /samples/Drums/; both Path rows
    // remain.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Path")), 2);

    FDB.Samples().CascadeDelete(SampleId(other));
    FDB.Samples().CascadeDelete(SampleId(12345)); // no such sample: nothing happens
    // DeleteUnused drops Path rows that no sample refers to, so /elsewhere/ goes only once other
    // is deleted; the missing ID 12345 changes nothing.
    FDB.Folders().DeleteUnused();
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM Path")), QStringList({"/samples/Drums/"}));
    EXPECT_EQ(FDB.Samples().Count(), 1);
}

TEST_F(SampleDBTest, FileTypesAreAddedRenamedSwitchedAndDeleted) {
    // A new library holds seven file types, so the first custom one takes ID 8. The concatenation
    // shows it stored with CanPlay 0, IsCustom 1 and IsEnabled 1, with its extension in
    // FileTypeExtension.
    FDB.FileTypes().AddCustom({QStringLiteral("Bob's Format"), QStringLiteral("bob")});
    EXPECT_EQ(QueryTexts(QStringLiteral(
                  "SELECT Name || CanPlay || IsCustom || IsEnabled || Extension FROM FileType, "
                  "FileTypeExtension WHERE ID = FileTypeID AND ID = 8")),
              QStringList({"Bob's Format011bob"}));
    FDB.FileTypes().RenameCustom(FileTypeId(8), QStringLiteral("Bobs"));
    FDB.FileTypes().Disable(FileTypeId(8));
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name || IsEnabled FROM FileType WHERE ID = 8")),
              QStringList({"Bobs0"}));
    FDB.FileTypes().Enable(FileTypeId(8));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT IsEnabled FROM FileType WHERE ID = 8")), 1);

    // Existence ignores letter case and also holds for a name stored twice.
    struct TCase {
        QString Name;
        bool Type, Extension;
    };
    // A second custom type named bobs means the name Bobs is now stored twice, differing only in
    // letter case.
    FDB.FileTypes().AddCustom({QStringLiteral("bobs"), QStringLiteral("bob2")});
    // BOB matches the extension bob but no type name. Ogg and Ogg Vorbis check a built-in type's
    // extension and its name separately. BOBS matches both spellings of the name.
    const TCase cases[] = {{"wav", true, true},  {"BOBS", true, false},       {"BOB", false, true},
                           {"ogg", false, true}, {"Ogg Vorbis", true, false}, {"nothing", false, false}};
    for (const TCase& test : cases) {
        EXPECT_EQ(FDB.FileTypes().NameExists(test.Name), test.Type) << test.Name.toStdString();
        EXPECT_EQ(FDB.FileTypes().ExtensionExists(test.Name), test.Extension) << test.Name.toStdString();
    }

    FDB.FileTypes().Delete(FileTypeId(8));
    EXPECT_FALSE(FDB.FileTypes().ExtensionExists(QStringLiteral("bob")));
    // Deleting type 8 also removes its extension row; the seven built-in types plus bobs leave
    // eight rows.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileType")), 8);
}

TEST_F(SampleDBTest, DeletingTheSamplesOfAFileTypeTakesTheirMembershipsAndClearsTheCache) {
    TTestSample mp3;
    mp3.FileTypeID = 3;
    // The default sample takes ID 1 and the type 3 sample ID 2, which the checks on IDs below
    // depend on.
    const qint64 wavID = AddSample();
    const qint64 mp3ID = AddSample(mp3);
    for (qint64 id : {wavID, mp3ID}) {
        FDB.Groups().AddSample(GroupId(1), SampleId(id));
        FDB.Tags().AddSampleTag(SampleId(id), TagId(2));
    }
    // Holding on to the cached record shows that the cache empties records in place: the pointer
    // kept here reads ID 0 afterwards.
    PSampleData cached = FDB.Samples().Data(SampleId(wavID));
    ASSERT_EQ(cached->ID, wavID);
    FDB.Samples().CascadeDeleteOfFileType(FileTypeId(3));
    EXPECT_EQ(cached->ID, 0); // the whole cache was emptied
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT group_concat(ID) FROM Sample")), QStringList({"1"}));
    // Group 1 and tag 2 exist in a new library; after the delete, only the first sample's links to
    // them remain.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT SampleID FROM SampleGroupSample")), wavID);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleTag WHERE SampleID = 2")), 0);
    // Only the samples are deleted; the row of file type 3 itself stays.
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM FileType WHERE ID = 3")), 1);
}

TEST_F(SampleDBTest, GroupsHoldEachSampleOnce) {
    const GroupId drums = FDB.Groups().Add(QStringLiteral("drums"));
    const GroupId beats = FDB.Groups().Add(QStringLiteral("Beats"));
    FDB.Groups().Rename(drums, QStringLiteral("Drums"));
    const QList<TGroup> groups = FDB.Groups().All(); // ordered by name ignoring case
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].ID, beats);
    EXPECT_EQ(groups[1].Name, QStringLiteral("Drums"));

    const qint64 sample = AddSample();
    FDB.Groups().AddSample(drums, SampleId(sample));
    // Adding the same sample to the same group twice stores one membership.
    FDB.Groups().AddSample(drums, SampleId(sample));
    FDB.Groups().AddSample(beats, SampleId(sample));
    QList<GroupId> memberships = FDB.Groups().OfSample(SampleId(sample));
    // OfSample's order is not fixed here, so the IDs are sorted, putting drums, added first, ahead
    // of beats.
    std::sort(memberships.begin(), memberships.end());
    EXPECT_EQ(memberships, QList<GroupId>({drums, beats}));
    FDB.Groups().RemoveSample(beats, SampleId(sample));
    // Deleting drums also removes its membership; with the beats link already removed, no rows are
    // left.
    FDB.Groups().Delete(drums);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleGroupSample")), 0);
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM SampleGroup")), QStringList({"Beats"}));
}

TEST_F(SampleDBTest, SmartGroupsAreStoredWithNumberedRulesAndDeletedWithThem) {
    TSmartGroup group;
    group.SetName(QStringLiteral("Short 'loops'"));
    // The OR comparison type is stored as 1 in ComparisonType, as the concatenated text below
    // shows.
    group.SetComparisonType(ctOr);
    group.AddRule(riName, rcContains, QStringLiteral("loop"), QString());
    group.AddRule(riRating, rcIsInTheRange, QStringLiteral("2"), QStringLiteral("4"));
    FDB.SmartGroups().Add(group);
    EXPECT_EQ(group.ID(), 7); // after the six examples
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name || ComparisonType FROM SmartGroup WHERE ID = 7")),
              QStringList({"Short 'loops'1"}));
    // Rules are numbered from 1 in SeqNo in the order they were added; the empty Value2 of the
    // first rule leaves a trailing space.
    EXPECT_EQ(QueryTexts(QStringLiteral(
                  "SELECT SeqNo || ' ' || Item || ' ' || Comparison || ' ' || Value1 || ' ' || "
                  "Value2 FROM SmartGroupRule WHERE SmartGroupID = 7 ORDER BY SeqNo")),
              QStringList({"1 0 7 loop ", "2 11 6 2 4"}));
    FDB.SmartGroups().Delete(SmartGroupId(7));
    // Deleting seeded smart group 2 also removes its rules; five of the six seeded groups and the
    // one added remain.
    FDB.SmartGroups().Delete(SmartGroupId(2));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SmartGroup")), 5);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SmartGroupRule")), 13);
}

TEST_F(SampleDBTest, TagsAndCategories) {
    const TagCategoryId moods = FDB.Tags().AddCategory(QStringLiteral("Moods"));
    const TagId dark = FDB.Tags().Add(moods, QStringLiteral("dark"));
    const TagId airy = FDB.Tags().Add(moods, QStringLiteral("Airy"));
    FDB.Tags().Rename(dark, QStringLiteral("Dark"));
    FDB.Tags().RenameCategory(moods, QStringLiteral("Mood"));
    // CategoryExists and Exists compare names ignoring letter case and see only current names, so
    // the old name Moods is gone after the rename.
    EXPECT_TRUE(FDB.Tags().CategoryExists(QStringLiteral("MOOD")));
    EXPECT_FALSE(FDB.Tags().CategoryExists(QStringLiteral("Moods")));
    EXPECT_TRUE(FDB.Tags().Exists(QStringLiteral("dark")));
    EXPECT_TRUE(FDB.Tags().Exists(QStringLiteral("pad"))); // in another category
    EXPECT_FALSE(FDB.Tags().Exists(QStringLiteral("Bright")));
    // OfCategory lists Airy before Dark even though dark was added first, so the order follows
    // names, not IDs.
    const QList<TTag> tags = FDB.Tags().OfCategory(moods);
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].ID, airy);
    EXPECT_EQ(tags[1].Name, QStringLiteral("Dark"));
    const QList<TTagCategory> categories = FDB.Tags().Categories();
    EXPECT_EQ(categories.size(), 3);
    EXPECT_EQ(categories[1].Name, QStringLiteral("Mood"));
    EXPECT_EQ(FDB.Tags().CategoryOf(airy), moods);
    // An unknown tag makes CategoryOf throw ECRDatabaseError with a message naming the ID, rather
    // than return an empty ID.
    try {
        FDB.Tags().CategoryOf(TagId(999));
        FAIL();
    } catch (const ECRDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tag with ID 999 not found"));
    }

    const qint64 sample = AddSample();
    // Adding dark twice stores one link; with airy and tag 1 the sample holds three tags.
    for (const TagId tag : {dark, dark, airy, TagId(1)})
        FDB.Tags().AddSampleTag(SampleId(sample), tag);
    const QList<TagId> sampleTags = FDB.Tags().OfSample(SampleId(sample));
    EXPECT_EQ(sampleTags.size(), 3);
    FDB.Tags().DeleteSampleTag(SampleId(sample), airy);
    FDB.Tags().Delete(airy);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM SampleTag")), 2);
    // Deleting the category removes its remaining tag and that tag's sample links. Only tag 1,
    // from another category, stays on the sample.
    FDB.Tags().DeleteCategory(moods);
    EXPECT_EQ(QueryTexts(QStringLiteral("SELECT TagID FROM SampleTag")), QStringList({"1"}));
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM Tag")), 29);
    EXPECT_EQ(QueryInt(QStringLiteral("SELECT COUNT(*) FROM TagCategory")), 2);
}

TEST_F(SampleDBTest, BookmarksAreNumberedAfterTheHighestInUse) {
    // With no bookmarks the next shortcut is 1. After shortcuts 3 and 1 it is 4: one past the
    // highest, not the lowest free number.
    EXPECT_EQ(FDB.Bookmarks().NextShortcutID(), 1);
    FDB.Bookmarks().Add({{}, QStringLiteral("Three"), QStringLiteral("Library\\Groups"), 3});
    FDB.Bookmarks().Add({{}, QStringLiteral("One"), QStringLiteral("Library\\Locations\\/"), 1});
    EXPECT_EQ(FDB.Bookmarks().NextShortcutID(), 4);
    const QList<TBookmark> bookmarks = FDB.Bookmarks().All();
    ASSERT_EQ(bookmarks.size(), 2);
    EXPECT_EQ(bookmarks[0].Name, QStringLiteral("One"));
    EXPECT_EQ(bookmarks[1].ShortcutID, 3);
    const TBookmark byID = FDB.Bookmarks().ById(bookmarks[0].ID);
    EXPECT_EQ(byID.ID, bookmarks[0].ID);
    EXPECT_EQ(byID.Path, QStringLiteral("Library\\Locations\\/"));
    FDB.Bookmarks().DeleteAll();
    try {
        // After DeleteAll, ById throws ECRDatabaseError with the missing ID in its message.
        FDB.Bookmarks().ById(byID.ID);
        FAIL();
    } catch (const ECRDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bookmark with ID %1 not found").arg(byID.ID.Value()));
    }
}

TEST_F(SampleDBTest, AwkwardNamesGoInAndComeOutUnchanged) {
    // Each name serves as a tag category, a tag, a group name, and both the name and the extension
    // of a custom file type. It must then be found and read back exactly.
    for (const QString& name : AwkwardNames) {
        SCOPED_TRACE(name.toStdString());
        const TagCategoryId category = FDB.Tags().AddCategory(name);
        const TagId tag = FDB.Tags().Add(category, name);
        // The group is added under a plain name and then renamed, so the quoting in Rename is
        // exercised as well as in Add.
        const GroupId group = FDB.Groups().Add(QStringLiteral("x"));
        FDB.Groups().Rename(group, name);
        FDB.FileTypes().AddCustom({name, name});
        EXPECT_TRUE(FDB.Tags().CategoryExists(name));
        EXPECT_TRUE(FDB.Tags().Exists(name));
        EXPECT_TRUE(FDB.FileTypes().NameExists(name));
        EXPECT_TRUE(FDB.FileTypes().ExtensionExists(name));
        const QList<TTag> tags = FDB.Tags().OfCategory(category);
        ASSERT_EQ(tags.size(), 1);
        EXPECT_EQ(tags[0].Name, name);
        EXPECT_EQ(tags[0].ID, tag);
        EXPECT_EQ(QueryTexts(QStringLiteral("SELECT Name FROM SampleGroup WHERE ID = %1").arg(group.Value())),
                  QStringList({name}));
    }
    EXPECT_EQ(FDB.Samples().Count(), 0); // the table is still there
}

TEST_F(SampleDBTest, ReopeningStartsWithAnEmptyCacheAndPreparesAgain) {
    const qint64 id = AddSample();
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->ID, id);
    // Setting the version before closing checks that it is written into the file and read back
    // after Open.
    FDB.SetSchemaVersion(3);
    FDB.Close();
    // Once closed, even a cached ID throws EDatabaseError, so no cache hit outlives Close.
    EXPECT_THROW(FDB.Samples().Data(SampleId(id)), EDatabaseError);
    FDB.Open();
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Name, QStringLiteral("Kick 01"));
    EXPECT_EQ(FDB.SchemaVersion(), 3);
}

TEST_F(SampleDBTest, AFailedReadLeavesNoEmptyRecordBehind) {
    const qint64 id = AddSample();
    TLibraryConnection other;
    other.SetDatabaseName(FPath);
    other.Open();
    // In exclusive locking mode the connection keeps its write lock after the UPDATE commits.
    // FDB's read therefore fails with SQLITE_BUSY until other closes.
    other.SetLockingMode(TLockingMode::lmExclusive);
    other.Execute("UPDATE Sample SET Rating = 3"); // holds the file until it closes
    try {
        FDB.Samples().Data(SampleId(id));
        FAIL();
    } catch (const ESQLite3& e) {
        EXPECT_EQ(e.ErrorCode(), SQLITE_BUSY);
    }
    other.Close();
    // Rating 3 shows the failed read left nothing cached: the record is read afresh once the lock
    // is gone.
    EXPECT_EQ(FDB.Samples().Data(SampleId(id))->Rating, 3);
}

// A library that cannot be written shows it before the user's first change, with
// a reason the user can act on: another program holds a lock on it, or its
// folder is read-only while the file is not (SQLite keeps the journal in the
// folder; writing a value over itself never needed one). The probe leaves the
// library as it was.
TEST_F(SampleDBTest, AWriteProblemShowsBeforeTheFirstChange) {
    enum class TFault { None, Lock, ReadOnlyFolder };
    // Each fault is paired with the exact text WriteProblem must return; no fault gives an empty
    // text.
    const std::pair<TFault, QString> cases[] = {
        {TFault::None, QString()},
        {TFault::Lock, QStringLiteral("database is locked")},
        {TFault::ReadOnlyFolder,
         QStringLiteral("its folder %1 cannot be written, and the library's journal is "
                        "kept there")
             .arg(QFileInfo(FPath).absolutePath())},
    };
    // The schema version and the folder's permissions are saved, so each case can be checked
    // against them and undone.
    const qint64 version = FDB.SchemaVersion();
    const QFile::Permissions folderPermissions = QFile::permissions(FDir.path());
    for (const auto& [fault, problem] : cases) {
        std::unique_ptr<TReadLockHolder> lock;
        std::unique_ptr<TOrdinaryUser> user;
        if (fault == TFault::Lock) {
            lock = std::make_unique<TReadLockHolder>(FPath);
            ASSERT_TRUE(lock->Holding());
        }
        if (fault == TFault::ReadOnlyFolder) {
            // The file is made writable for others while its folder becomes read-only, so only the
            // journal kept in the folder stands in the way of a write.
            QFile::setPermissions(FPath, folderPermissions | QFile::WriteOther | QFile::ReadOther);
            QFile::setPermissions(FDir.path(),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            // While user is held the probe runs as an ordinary user; the assertion stops the test
            // if that cannot be arranged.
            user = std::make_unique<TOrdinaryUser>();
            ASSERT_TRUE(user->Ordinary()) << "cannot act as an ordinary user to make a read-only folder";
        }
        EXPECT_EQ(FDB.WriteProblem(), problem);
        // The user and the lock are released and the folder's permissions restored before the next
        // case. The unchanged schema version then shows the probe left the library as it was.
        user.reset();
        lock.reset();
        QFile::setPermissions(FDir.path(), folderPermissions);
        EXPECT_EQ(FDB.SchemaVersion(), version);
    }
}
