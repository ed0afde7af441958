#include "db/LibraryFixture.h"

#include "db/GroupTable.h"
#include "db/SampleTable.h"
#include "db/TagTable.h"
#include "duplicates/DuplicateRows.h"

namespace {

class DuplicateRowsTest : public TLibraryTest {
protected:
    // A sample row in /samples/<folder>/ and the search's record of it.
    SampleId Add(const QString& folder, const QString& name, int rating = 0) {
        TTestSample row;
        row.Path = QStringLiteral("/samples/%1/").arg(folder);
        row.Name = name;
        row.Extension = QStringLiteral("wav");
        row.Rating = rating;
        const SampleId id(AddSample(row));
        TAnalysedSample sample;
        sample.Sample = id;
        sample.Path = row.Path + name + QStringLiteral(".wav");
        sample.Extension = row.Extension;
        sample.Size = row.FileSize;
        sample.SampleRate = row.SampleRate;
        sample.BitsPerSample = row.BitsPerSample;
        FSamples.push_back(sample);
        return id;
    }

    // A group of the samples added, by their order of adding, the first kept.
    static TDuplicateGroup Group(std::initializer_list<size_t> files) {
        TDuplicateGroup group;
        for (const size_t file : files)
            group.Members.push_back(
                {file, file == *files.begin() ? TDuplicateRelation::Byte : TDuplicateRelation::Near});
        return group;
    }

    std::vector<TAnalysedSample> FSamples;
};

// The rows carry what the user gave each file as the library holds it when they
// are read; a sample purged since the search read it is not listed, and a group
// it leaves with one file is not listed at all.
TEST_F(DuplicateRowsTest, RowsCarryTheAnnotationsAndLeaveOutSamplesGoneSinceTheSearch) {
    const SampleId kick = Add(QStringLiteral("Kit"), QStringLiteral("Kick"), 4);
    Add(QStringLiteral("Copies"), QStringLiteral("Kick"));
    Add(QStringLiteral("Kit"), QStringLiteral("Snare"));
    const SampleId snareCopy = Add(QStringLiteral("Copies"), QStringLiteral("Snare"));
    Add(QStringLiteral("Kit"), QStringLiteral("Hat"));
    Add(QStringLiteral("Copies"), QStringLiteral("Hat"));
    const SampleId hatCopy = Add(QStringLiteral("More"), QStringLiteral("Hat"));

    const TagCategoryId style = FDB.Tags().AddCategory(QStringLiteral("Style"));
    const TagId punchy = FDB.Tags().Add(style, QStringLiteral("Punchy"));
    const TagId dry = FDB.Tags().Add(style, QStringLiteral("Dry"));
    FDB.Tags().AddSampleTag(kick, dry);
    FDB.Tags().AddSampleTag(kick, punchy);
    const GroupId live = FDB.Groups().Add(QStringLiteral("Live"));
    const GroupId favourites = FDB.Groups().Add(QStringLiteral("Favourites"));
    FDB.Groups().AddSample(live, kick);
    FDB.Groups().AddSample(favourites, kick);
    FDB.Samples().CascadeDelete(snareCopy);
    FDB.Samples().CascadeDelete(hatCopy);

    const std::vector<std::vector<TDuplicateRow>> rows =
        DuplicateRowsOf(FDB, FSamples, {Group({0, 1}), Group({2, 3}), Group({4, 5, 6})});

    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 2u);
    const TDuplicateRow& kept = rows[0][0];
    EXPECT_EQ(kept.Sample, kick);
    EXPECT_EQ(kept.Name, QStringLiteral("Kick.wav"));
    EXPECT_EQ(kept.Folder, QStringLiteral("/samples/Kit"));
    EXPECT_EQ(kept.Format, QStringLiteral("WAV"));
    EXPECT_EQ(kept.Rating, 4);
    EXPECT_EQ(kept.Tags, QStringList({"Punchy", "Dry"}));        // in the order the tags were made
    EXPECT_EQ(kept.Groups, QStringList({"Live", "Favourites"})); // in the order it joined them
    EXPECT_EQ(rows[0][1].Relation, TDuplicateRelation::Near);
    EXPECT_TRUE(rows[0][1].Tags.isEmpty());
    ASSERT_EQ(rows[1].size(), 2u);
    EXPECT_EQ(rows[1][0].Path, QStringLiteral("/samples/Kit/Hat.wav"));
    EXPECT_EQ(rows[1][1].Path, QStringLiteral("/samples/Copies/Hat.wav"));
}

} // namespace
