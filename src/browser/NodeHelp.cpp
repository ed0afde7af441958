/*
 * Builds the info panel's help page for navigator nodes that select no samples. NodeHelpPage
 * starts from the node's name and picture, then fills in a description, command links and the
 * statistics column for the chart, chosen by folder kind. Each description comes from a text
 * builder that joins its paragraphs with Paragraphs and embeds FolderLink anchors, whose "folder:"
 * targets carry a TNavigatorPlace's stored text. appTitle is passed down only to the builders
 * whose wording names the program.
 */
#include "browser/NodeHelp.h"

#include "browser/NavigatorPlace.h"

#include <QStringList>

namespace {

const QString ParagraphBreak = QStringLiteral("\r\n");

// A link that selects the node at these steps below "Library".
QString FolderLink(const QStringList& steps, const QString& text) {
    // Each step list is prefixed with "Library", the top node, so callers name steps from below
    // it: {"Format", "Bits"} becomes the place Library, Format, Bits. Each step must equal a
    // navigator node's caption exactly for the link to reach that node; the visible text may
    // differ.
    const TNavigatorPlace place(QStringList(QStringLiteral("Library")) + steps);
    // The stored text is JSON full of double quotes, so it is HTML-escaped to fit inside the
    // quoted href: the place above gives
    // folder:[&quot;Library&quot;,&quot;Format&quot;,&quot;Bits&quot;]. The visible text goes in
    // unescaped. The two-argument arg fills %1 and %2 in one pass, so a "%" sequence inside the
    // link is not substituted again.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg((QStringLiteral("folder:") + place.StoredText()).toHtmlEscaped(), text);
}

QString Paragraphs(const QStringList& paragraphs) {
    // Puts the break only between paragraphs, so three paragraphs give two breaks and none at
    // either end.
    return paragraphs.join(ParagraphBreak);
}

// t is the program's name, spliced into the second and third paragraphs.
QString WelcomeText(const QString& t) {
    return Paragraphs({
        QStringLiteral("You are seeing this page because you have not yet performed "
                       "your first import into the library. When you have done so "
                       "you'll see a list of samples here instead."),
        QStringLiteral("To populate your library you need to tell ") + t +
            QStringLiteral(" where to find the samples to include. You do this by "
                           "choosing the 'Options' item in the 'Tools' menu, then "
                           "specifying them on the 'Folders' tab."),
        QStringLiteral("You then need to instruct ") + t +
            QStringLiteral(" to scan those folders for samples by choosing the "
                           "'Scan for Samples' option from the 'File' menu."),
    });
}

QString LocationsText() {
    return Paragraphs({
        QStringLiteral("This folder provides a way to navigate through your library "
                       "hierarchically based on the location the samples are "
                       "physically located on your hard drives."),
        QStringLiteral("It works much like browsing your folders in the file manager, except that "
                       "only the samples in your library are listed. The items labelled "
                       "'All from here' show all the samples in a folder and in all of its "
                       "sub-folders at once."),
    });
}

// One list item: the link, then the example text right after it, so each example brings its own
// leading " - ".
QString FormatListEntry(const QStringList& steps, const QString& text, const QString& example) {
    return QStringLiteral("<li>") + FolderLink(steps, text) + example + QStringLiteral("</li>");
}

QString FormatText() {
    // The first paragraph's links and the five list entries point at Format's sub-folders. The
    // whole <ul> sits inside the second paragraph, so no paragraph break falls within the list.
    // The link texts "File Type" and "file type" differ, but both use the step "File type".
    return Paragraphs({
        QStringLiteral("The sub-folders within this folder enable you to filter the "
                       "samples within your library based upon their file format - "
                       "their ") +
            FolderLink({QStringLiteral("Format"), QStringLiteral("File type")}, QStringLiteral("file type")) +
            QStringLiteral(", ") +
            FolderLink({QStringLiteral("Format"), QStringLiteral("Sample rate")},
                       QStringLiteral("sample rate")) +
            QStringLiteral(" and so on."),
        QStringLiteral("The following folders are available:<ul>") +
            FormatListEntry({QStringLiteral("Format"), QStringLiteral("Channels")},
                            QStringLiteral("Channels"),
                            QStringLiteral(" - e.g. mono, stereo, surround-sound")) +
            FormatListEntry({QStringLiteral("Format"), QStringLiteral("Bits")}, QStringLiteral("Bits"),
                            QStringLiteral(" - e.g. 8 bit, 16 bit, etc.")) +
            FormatListEntry({QStringLiteral("Format"), QStringLiteral("File type")},
                            QStringLiteral("File Type"), QStringLiteral(" - e.g. AAC, WAV, etc.")) +
            FormatListEntry({QStringLiteral("Format"), QStringLiteral("Sample rate")},
                            QStringLiteral("Sample rate"), QStringLiteral(" - e.g. 44.1 kHz, 48kHz, etc.")) +
            FormatListEntry({QStringLiteral("Format"), QStringLiteral("Tempo")}, QStringLiteral("Tempo"),
                            QStringLiteral(" - e.g. 80 BPM, 100 BPM, etc.")) +
            QStringLiteral("</ul>"),
    });
}

// The chart the second paragraph mentions is the one NodeHelpPage requests with the Channels
// statistics column.
QString ChannelsText() {
    return Paragraphs({
        QStringLiteral("The number of channels within a sample file determines "
                       "whether it is a mono sample (1 channel), stereo (2 channels) "
                       "or surround sound (more than 2 channels)."),
        QStringLiteral("Each sub-folder lists the samples with one number of channels; the chart "
                       "below shows how the playable samples of your library divide between them."),
    });
}

// Shared first sentence of the bit-depth and sample-rate pages; its trailing space lets "One is
// the" follow directly.
const QString QualityOpening =
    QStringLiteral("When sampling an audio signal there are two factors which "
                   "determine the resultant quality of the digital reproduction. ");

QString BitsText() {
    // Links across to the sample-rate folder, the other factor; SampleRateText links back to Bits.
    return Paragraphs({
        QualityOpening + QStringLiteral("One is the ") +
            FolderLink({QStringLiteral("Format"), QStringLiteral("Sample rate")},
                       QStringLiteral("sample rate")) +
            QStringLiteral(", the other is the bit depth."),
        QStringLiteral(
            "The bit depth is the number of bits that store each sample: the more bits, the "
            "finer the steps between quiet and loud and the lower the noise floor. CDs use 16 bits, "
            "studio recordings usually 24."),
        QStringLiteral("Too low a bit depth makes quiet passages grainy and noisy; samples of 8 bits or "
                       "fewer are best kept for lo-fi effects."),
    });
}

// t names the program in the paragraph on custom file types; the link to the file-type manager is
// added in NodeHelpPage.
QString FileTypeText(const QString& t) {
    return Paragraphs({
        QStringLiteral("The contents of this folder enable you to browse through "
                       "your sample library based on the file type of each sample "
                       "file."),
        QStringLiteral("There is one sub-folder for each file type, such as WAV or AIFF, listing the "
                       "samples of that type."),
        QStringLiteral("Besides the file types supported by ") + t +
            QStringLiteral(" \"out of the box\", you can add custom file types of your own, so that "
                           "other files in your sample folders join the library too."),
    });
}

QString SampleRateText() {
    return Paragraphs({
        QualityOpening + QStringLiteral("One is the ") +
            FolderLink({QStringLiteral("Format"), QStringLiteral("Bits")}, QStringLiteral("bit-depth")) +
            QStringLiteral(", the other is the sample rate."),
        QStringLiteral("The sample rate is the number of samples per second that "
                       "are taken of the signal. The higher it is, the higher the frequencies a sample can "
                       "hold: 44.1 kHz, the rate of CDs, covers everything the human ear can hear."),
    });
}

// No chart goes with this page: NodeHelpPage sets no statistics column for tempo.
QString TempoText() {
    return Paragraphs({
        QStringLiteral("Some sample file formats - notably Propellerheads ReCycle "
                       "(.REX, .RX2 and .RCY) files, and WAV files that contain "
                       "ACID loop metadata - can provide details of the "
                       "tempo (i.e. playback speed) of the sample."),
        QStringLiteral("The sub-folders group these loops by their tempo in BPM - beats per minute, "
                       "the number of beats in one minute of the loop: 90 BPM is a laid-back groove, "
                       "174 BPM drum and bass."),
        QStringLiteral("Loops without a stored tempo join them with the tempo the background analysis "
                       "detects; a tempo stored in the file, and one you set in a sample's properties, "
                       "come first."),
    });
}

// Shared by the key root and both of its sub-folders; the two links reach them by the steps "By
// key" and "By root note" under "Key".
QString KeyText() {
    return Paragraphs({
        QStringLiteral("The background analysis listens to every sample and finds the key of tonal "
                       "loops and chords, and the note of pitched one-shots."),
        FolderLink({QStringLiteral("Key"), QStringLiteral("By key")}, QStringLiteral("By key")) +
            QStringLiteral(" lists the samples of each of the 24 major and minor keys; ") +
            FolderLink({QStringLiteral("Key"), QStringLiteral("By root note")},
                       QStringLiteral("By root note")) +
            QStringLiteral(" puts keys and notes together by their root, whatever the mode, which is what "
                           "matters when samples are layered."),
        QStringLiteral("A root note stored in the file comes before the detected one, and a key you set "
                       "in a sample's properties before both."),
    });
}

// Paired in NodeHelpPage with the Category column, whose chart shows "No category" for the empty
// value.
QString CategoryText() {
    return Paragraphs({
        QStringLiteral("The background analysis sorts one-shots by what they sound like: kicks, snares, "
                       "rims, hi-hats, toms, cymbals, claps, other percussion, bass and other sounds."),
        QStringLiteral("Loops belong to no category. Where the analysis is wrong, set the category in "
                       "the sample's properties: yours is kept when the sample is analysed again."),
    });
}

// The caption is both the step and the visible text, so "4 stars" links to the place Library,
// Rating, 4 stars. The link reaches a node only if a rating sub-folder carries that exact caption.
QString RatingLink(const QString& caption) {
    return FolderLink({QStringLiteral("Rating"), caption}, caption);
}

QString RatingText(const QString& t) {
    // Four single-rating links, then two more for any rating and not rated; "1 star" is singular,
    // unlike the others.
    return Paragraphs({
        QStringLiteral("A nice feature of ") + t +
            QStringLiteral(" is the ability to apply ratings to your samples, from "
                           "1 to 5 stars. Rate the samples you hear, and your best sounds are never more "
                           "than a click away."),
        QStringLiteral("The sub-folders list the samples of each rating, so you can go straight to your ") +
            RatingLink(QStringLiteral("4 stars")) + QStringLiteral(" and ") +
            RatingLink(QStringLiteral("5 stars")) + QStringLiteral(" favourites, or weed out the ") +
            RatingLink(QStringLiteral("2 stars")) + QStringLiteral(" and ") +
            RatingLink(QStringLiteral("1 star")) + QStringLiteral(" ones. Two more list ") +
            FolderLink({QStringLiteral("Rating"), QStringLiteral("Any rating")},
                       QStringLiteral("all samples that have a rating")) +
            QStringLiteral(" and ") +
            FolderLink({QStringLiteral("Rating"), QStringLiteral("Not rated")},
                       QStringLiteral("all samples that have yet to be rated")) +
            QStringLiteral("."),
    });
}

// Unlike RatingLink, the step and the text differ: the step "In the last week" is shown as "the
// last week" so it reads inside the sentence.
QString HistoryLink(const QString& caption, const QString& text) {
    return FolderLink({QStringLiteral("History"), caption}, text);
}

// Seven History sub-folders are linked across the second and third paragraphs; t names the program
// in the first.
QString HistoryText(const QString& t) {
    return Paragraphs({
        QStringLiteral("You're writing your latest tune and you suddenly remember a "
                       "great sound in your library that would work perfectly, "
                       "because you listened to it in ") +
            t + QStringLiteral(" just the other day. This folder finds it for you."),
        QStringLiteral("Its sub-folders list the samples you previewed during ") +
            HistoryLink(QStringLiteral("This session"), QStringLiteral("this session")) +
            QStringLiteral(", ") + HistoryLink(QStringLiteral("Today"), QStringLiteral("today")) +
            QStringLiteral(", in ") +
            HistoryLink(QStringLiteral("In the last week"), QStringLiteral("the last week")) +
            QStringLiteral(" or in ") +
            HistoryLink(QStringLiteral("In the last month"), QStringLiteral("the last month")) +
            QStringLiteral(", and the ") +
            HistoryLink(QStringLiteral("Never previewed"), QStringLiteral("samples you've never previewed")) +
            QStringLiteral("."),
        QStringLiteral("You can also see what was recently added to your library: the samples added ") +
            HistoryLink(QStringLiteral("Recently added (this session)"),
                        QStringLiteral("during this session")) +
            QStringLiteral(" or ") +
            HistoryLink(QStringLiteral("Recently added (last 7 days)"),
                        QStringLiteral("within the last 7 days")) +
            QStringLiteral("."),
    });
}

QString TagsText() {
    return Paragraphs({
        QStringLiteral("Tags provide a way to categorise samples based on any "
                       "number of criteria you choose, such as Genre (Rock, Pop, "
                       "Dance), Type (Drum Hits, Synth Loops) and so on."),
        QStringLiteral("Tags form a two-level hierarchy: every tag belongs to a tag category, such as "
                       "Genre, and a sample can carry any number of tags from any category."),
    });
}

// Cross-links to the Smart Groups root, a one-step place below Library.
QString GroupsText() {
    return Paragraphs({
        QStringLiteral("Groups are a way to maintain collections of samples that you "
                       "wish to hold as a set: the sounds of one project, a drum kit in the making, "
                       "your favourite snares."),
        QStringLiteral("To have samples collected by their properties instead, use ") +
            FolderLink({QStringLiteral("Smart Groups")}, QStringLiteral("Smart Groups")) +
            QStringLiteral(": they keep themselves up to date."),
    });
}

QString SmartGroupsText() {
    // Links back to the Groups root and to the Format and Rating folders a rule can test. The
    // rating link points at the Rating root, not at a single rating.
    return Paragraphs({
        QStringLiteral("Smart Groups are an automated approach to ") +
            FolderLink({QStringLiteral("Groups")}, QStringLiteral("Groups")) +
            QStringLiteral(" where, instead of you choosing the individual samples to "
                           "add to a Group, a set of rules is used to automatically "
                           "determine which samples will be included."),
        QStringLiteral("A rule can look at a sample's ") +
            FolderLink({QStringLiteral("Format"), QStringLiteral("File type")}, QStringLiteral("file type")) +
            QStringLiteral(", ") +
            FolderLink({QStringLiteral("Format"), QStringLiteral("Sample rate")},
                       QStringLiteral("sample rate")) +
            QStringLiteral(", ") + FolderLink({QStringLiteral("Rating")}, QStringLiteral("rating")) +
            QStringLiteral(", name, tags and more - for example all WAV loops between 120 and 130 BPM "
                           "rated 4 stars or better."),
    });
}

// The tag-category command is always offered; the tag command only when inCategory, which
// NodeHelpPage sets for a tag-category node.
QList<TInfoPanelLink> TagLinks(bool inCategory) {
    QList<TInfoPanelLink> links{
        {QStringLiteral("Create a new Tag Category"), QStringLiteral("action:actNewTagCategory")}};
    if (inCategory)
        links.append(
            {QStringLiteral("Create a new Tag in this Tag Category"), QStringLiteral("action:actNewTag")});
    return links;
}

} // namespace

// Title and picture come from the node first, so a kind without a case keeps them with an empty
// description, no links and no chart. Each case overwrites only what it sets.
TNodeHelpPage NodeHelpPage(const TNodeData& node, const QString& appTitle) {
    TNodeHelpPage page;
    page.Title = node.Name;
    page.ImageIndex = node.ImageIndex;
    switch (node.FolderType) {
    case ftRoot:
        // The root's page greets the user by the program's name instead of the node's caption. Its
        // two links lead to the folder options and the scan, the two steps the welcome text
        // describes.
        page.Title = QStringLiteral("Welcome to ") + appTitle;
        page.Description = WelcomeText(appTitle);
        page.Links = {{QStringLiteral("Set the folders to scan for samples"),
                       QStringLiteral("action:actOptionsFolders")},
                      {QStringLiteral("Perform your first sample scan"), QStringLiteral("action:actScan")}};
        break;
    case ftLocationsRoot:
        page.Description = LocationsText();
        break;
    case ftFormatRoot:
        page.Description = FormatText();
        break;
    case ftFormatChannels:
        page.Description = ChannelsText();
        // Each StatsColumn set here except FileType is a name StatisticsCaption tests, so those
        // charts get converted captions; a channel count of 0 or less shows "---".
        page.StatsColumn = QStringLiteral("Channels");
        break;
    case ftFormatBitsPerSample:
        page.Description = BitsText();
        page.StatsColumn = QStringLiteral("BitsPerSample");
        break;
    case ftFormatFileType:
        page.Description = FileTypeText(appTitle);
        page.Links = {
            {QStringLiteral("Manage the list of file types"), QStringLiteral("action:actFileTypes")}};
        // FileType has no case in StatisticsCaption, so this chart's captions are the raw stored
        // values.
        page.StatsColumn = QStringLiteral("FileType");
        break;
    // Sample rate and tempo pages get text only; their StatsColumn stays empty, so no chart is
    // drawn.
    case ftFormatSampleRate:
        page.Description = SampleRateText();
        break;
    case ftFormatTempo:
        page.Description = TempoText();
        break;
    // The key root and both sub-folders share one page text and the KeyIndex chart, where a
    // negative key index shows as "No key found".
    case ftKeyRoot:
    case ftKeyByKey:
    case ftKeyByRootNote:
        page.Description = KeyText();
        page.StatsColumn = QStringLiteral("KeyIndex");
        break;
    case ftCategoryRoot:
        page.Description = CategoryText();
        page.StatsColumn = QStringLiteral("Category");
        break;
    case ftRatingRoot:
        page.Description = RatingText(appTitle);
        page.StatsColumn = QStringLiteral("Rating");
        break;
    case ftHistoryRoot:
        page.Description = HistoryText(appTitle);
        break;
    case ftTagsRoot:
    case ftTagCategory:
        // Both the tags root and a tag category show the title "Tags", replacing the category's
        // own name.
        page.Title = QStringLiteral("Tags");
        page.Description = TagsText();
        page.Links = TagLinks(node.FolderType == ftTagCategory);
        break;
    case ftGroupsRoot:
        page.Description = GroupsText();
        page.Links = {{QStringLiteral("Create a new Group"), QStringLiteral("action:actNewGroup")}};
        break;
    case ftSmartGroupsRoot:
        page.Description = SmartGroupsText();
        page.Links = {
            {QStringLiteral("Create a new Smart Group"), QStringLiteral("action:actNewSmartGroup")}};
        break;
    default:
        break;
    }
    return page;
}
