/*
 * Writes one snare in several encodings and alterations, a stereo loop with its mono downmix, and
 * three other drum hits into a temporary folder, then runs FindDuplicates over them. The first
 * test checks each file's group and relation. TSearchMemory stands in for a library that
 * remembers, by path, which files were searched and which pairs were near. This lets a repeated
 * search be checked to decode and compare only what is new. The last test checks which files
 * ByteIdenticalSets hashes.
 */
#include "GroupSets.h"
#include "SoundFixtures.h"

#include "analysis/MonoResampler.h"
#include "duplicates/DuplicateFinder.h"
#include "duplicates/FileExamination.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sndfile.h>
#include <string_view>

using namespace SoundFixtures;

namespace {

// Sets only path and size, so the size given need not match any file on disk, as for "gone" below.
TDuplicateFile FileOfSize(const QString& path, qint64 size) {
    TDuplicateFile file;
    file.Path = path;
    file.Size = size;
    return file;
}

// 16-bit PCM WAV, used for most of the written files.
constexpr int Wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// Every file of the set with the group it must fall in ("" for none) and its relation.
struct TExpected {
    const char* Name;
    const char* Group;
    const char* Relation;
};

// Group names only tie rows together; the test checks that rows sharing a name land in one found
// group, whatever its index. Relation is compared with DuplicateRelationName of each member's
// relation.
const TExpected Expected[] = {
    {"snare.wav", "snare", "byte"},
    {"snare copy.wav", "snare", "byte"},
    {"snare.flac", "snare", "same-audio"},
    {"snare 24.wav", "snare", "same-audio"},
    {"snare float.wav", "snare", "same-audio"},
    {"snare.mp3", "snare", "near"},
    {"snare.ogg", "snare", "near"},
    {"snare 48k.wav", "snare", "near"},
    {"snare quiet.wav", "snare", "near"},
    {"snare late.wav", "snare", "near"},
    {"loop.wav", "loop", "near"},
    {"loop mono.wav", "loop", "near"},
    // Other velocity layers of one kick, another drum of the kit: never copies.
    {"kick hard.wav", "", ""},
    {"kick soft.wav", "", ""},
    {"tom.wav", "", ""},
};

class DuplicateFinderTest : public ::testing::Test {
protected:
    // Written once for the whole suite, since both fixture tests read the same files. snare.wav
    // must be written first, because the copy and the WriteSameSamples calls read it.
    static void SetUpTestSuite() {
        Folder = new QTemporaryDir;
        const std::vector<float> snare = Hit({});
        Write(Path("snare.wav"), snare, Wav16);
        QFile::copy(Path("snare.wav"), Path("snare copy.wav"));
        WriteSameSamples(Path("snare.wav"), Path("snare.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        WriteSameSamples(Path("snare.wav"), Path("snare 24.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        WriteSameSamples(Path("snare.wav"), Path("snare float.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        Write(Path("snare.mp3"), snare, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
        Write(Path("snare.ogg"), snare, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        Write(Path("snare 48k.wav"), ResampleMono(snare, Rate, 48000), Wav16, 1, 48000);
        Write(Path("snare quiet.wav"), Scaled(snare, 0.5f), Wav16);
        Write(Path("snare late.wav"), WithSilenceBefore(snare, 0.025), Wav16);
        const std::vector<float> loop = StereoPattern(2.0);
        Write(Path("loop.wav"), loop, Wav16, 2);
        Write(Path("loop mono.wav"), Downmixed(loop), Wav16);
        // The three hits pass their own parameters to Hit, unlike the snare's empty list, and
        // Expected requires that none of them is grouped.
        Write(Path("kick hard.wav"), Hit({55, 0.9, 8, 0.5, 90, 11, 0.6}), Wav16);
        Write(Path("kick soft.wav"), Hit({55, 0.45, 9, 0.1, 120, 12, 0.6}), Wav16);
        Write(Path("tom.wav"), Hit({110, 0.8, 7, 0.3, 60, 13, 0.6}), Wav16);
    }
    // QTemporaryDir removes its folder when destroyed, by default, so the files live exactly as
    // long as the suite.
    static void TearDownTestSuite() { delete Folder; }
    static QString Path(const char* name) { return Folder->filePath(QString::fromUtf8(name)); }

    static QTemporaryDir* Folder;
};

QTemporaryDir* DuplicateFinderTest::Folder = nullptr;

TEST_F(DuplicateFinderTest, GroupsEveryFormOfOneSoundAndNoOtherLayerOrDrum) {
    std::vector<TDuplicateFile> files;
    for (const TExpected& expected : Expected)
        files.push_back(ExamineFile(Path(expected.Name)));
    TDuplicateSources sources;
    // The sources receive indices into files and capture it by reference, so files must outlive
    // the FindDuplicates call.
    sources.HashOf = [&](size_t index) { return ContentHash(files[index].Path); };
    sources.AudioOf = [&](size_t index) { return ComparableAudioOf(files[index].Path); };
    const std::vector<TDuplicateGroup> groups = FindDuplicates(files, sources);

    // Maps each found file name to the index of its group and its relation name.
    std::map<QString, std::pair<size_t, QString>> found; // file name -> (group, relation)
    for (size_t g = 0; g < groups.size(); ++g)
        for (const TDuplicateMember& member : groups[g].Members)
            found[QFileInfo(files[member.File].Path).fileName()] = {g,
                                                                    DuplicateRelationName(member.Relation)};
    std::map<QString, std::set<size_t>> groupOf;
    for (const TExpected& expected : Expected) {
        const QString name = QString::fromUtf8(expected.Name);
        SCOPED_TRACE(expected.Name);
        // An empty Group string marks a file that must not appear in any group.
        if (*expected.Group == 0) {
            EXPECT_EQ(found.count(name), 0u);
            continue;
        }
        ASSERT_EQ(found.count(name), 1u);
        EXPECT_EQ(found[name].second, QString::fromUtf8(expected.Relation));
        // Collects the group indices seen for each expected group name; a set of size one means
        // every member landed together.
        groupOf[QString::fromUtf8(expected.Group)].insert(found[name].first);
    }
    // Exactly the snare group and the loop group, nothing else.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groupOf[QStringLiteral("snare")].size(), 1u);
    EXPECT_EQ(groupOf[QStringLiteral("loop")].size(), 1u);
}

// What a library keeps between searches, by path, and what one search compared.
struct TSearchMemory {
    std::set<QString> Searched;
    std::set<std::pair<QString, QString>> NearPairs;
    std::vector<std::pair<QString, QString>> Compared; // this search's new comparisons
    int Decoded = 0;

    // Clears only this search's record; Searched and NearPairs carry over, so a second call over
    // the same paths sees what the first remembered.
    std::vector<TDuplicateGroup> Search(const std::vector<TDuplicateFile>& files) {
        Compared.clear();
        Decoded = 0;
        TDuplicateSources sources;
        sources.HashOf = [&](size_t index) { return ContentHash(files[index].Path); };
        sources.AudioOf = [&](size_t index) {
            ++Decoded;
            return ComparableAudioOf(files[index].Path);
        };
        // Near pairs are keyed by std::minmax of the paths, so (a, b) and (b, a) are one entry.
        sources.NoteVerdict = [&](size_t a, size_t b, bool near) {
            Compared.emplace_back(files[a].Path, files[b].Path);
            if (near)
                NearPairs.insert(std::minmax(files[a].Path, files[b].Path));
        };
        sources.Searched = [&](size_t index) { return Searched.count(files[index].Path) > 0; };
        sources.NoteSearched = [&](size_t index) { Searched.insert(files[index].Path); };
        // Turns remembered path pairs back into index pairs with a < b for the current file list,
        // checking every pair.
        sources.RememberedNearPairs = [&] {
            std::vector<std::pair<size_t, size_t>> pairs;
            for (size_t a = 0; a < files.size(); ++a)
                for (size_t b = a + 1; b < files.size(); ++b)
                    if (NearPairs.count(std::minmax(files[a].Path, files[b].Path)))
                        pairs.emplace_back(a, b);
            return pairs;
        };
        return FindDuplicates(files, sources);
    }
};

std::set<std::set<QString>> NamesByGroup(const std::vector<TDuplicateFile>& files,
                                         const std::vector<TDuplicateGroup>& groups) {
    return GroupSets(groups, [&](size_t file) { return QFileInfo(files[file].Path).fileName(); });
}

// A search repeated over unchanged files decodes nothing and finds the same groups;
// a file added since is compared, and only pairs that hold it are.
TEST_F(DuplicateFinderTest, ARepeatedSearchComparesOnlyWhatIsNew) {
    // snare.ogg is held back so the third search has exactly one new file.
    std::vector<TDuplicateFile> files;
    for (const TExpected& expected : Expected)
        if (std::string_view(expected.Name) != "snare.ogg")
            files.push_back(ExamineFile(Path(expected.Name)));
    TSearchMemory memory;
    const auto first = NamesByGroup(files, memory.Search(files));
    EXPECT_GT(memory.Decoded, 0);
    ASSERT_EQ(first.size(), 2u);

    // Every path is now marked searched, so the same groups must come back with nothing decoded
    // and no comparison made.
    EXPECT_EQ(NamesByGroup(files, memory.Search(files)), first);
    EXPECT_EQ(memory.Decoded, 0);
    EXPECT_TRUE(memory.Compared.empty());

    const QString added = Path("snare.ogg");
    files.push_back(ExamineFile(added));
    const auto third = NamesByGroup(files, memory.Search(files));
    EXPECT_FALSE(memory.Compared.empty());
    // Each comparison of the third search must involve the added file.
    for (const auto& [a, b] : memory.Compared)
        EXPECT_TRUE(a == added || b == added) << qPrintable(a) << " with " << qPrintable(b);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_TRUE(std::any_of(third.begin(), third.end(),
                            [](const auto& group) { return group.count(QStringLiteral("snare.ogg")) > 0; }));
}

TEST(ByteIdenticalSets, ReadsOnlyFilesThatShareTheirSize) {
    QTemporaryDir folder;
    // Returns a record whose size is the number of bytes given, written to a file in the folder.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return FileOfSize(file.fileName(), bytes.size());
    };
    const std::vector<TDuplicateFile> files = {write("a", "12345"),
                                               write("b", "12345"),
                                               write("c", "12346"),
                                               write("unique", "123"),
                                               write("empty 1", ""),
                                               write("empty 2", ""),
                                               FileOfSize(folder.filePath(QStringLiteral("gone")), 5)};
    std::set<size_t> hashed;
    const auto sets = ByteIdenticalSets(files, [&](size_t index) {
        hashed.insert(index);
        return ContentHash(files[index].Path);
    });
    // a, b, c and the missing "gone" share size 5 and are hashed. "unique" is alone at size 3, and
    // the two empty files are not hashed even though they share size 0. Only a and b form a set: c
    // differs in its last byte.
    EXPECT_EQ(hashed, (std::set<size_t>{0, 1, 2, 6}));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], (std::vector<size_t>{0, 1}));
}

} // namespace
