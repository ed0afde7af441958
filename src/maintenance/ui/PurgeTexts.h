/*
 * Constant texts for the purge wizard's pages: a heading and a body for the welcome page, the
 * results page, the completion page and the nothing-to-do page. Paragraphs inside a body are
 * separated by "\r\n\r\n", so a label shows them as blank-line gaps. Because each text is an
 * inline const QString, every translation unit that includes this header shares one object per
 * text instead of getting its own copy. Texts that mention the program still hold the placeholder,
 * so the caller must substitute it before showing them.
 */
#pragma once

#include <QString>

// The purge wizard's texts. "%AppTitle%" stands for the program's name.

inline const QString PurgeWelcomeHeading = QStringLiteral(
    "This Wizard will walk you through the process of purging your library of 'obsolete' samples");

// Explains the two kinds of obsolete record the wizard removes: links to files that are gone, and
// valid files that now lie outside the chosen scan folders.
inline const QString PurgeWelcomeDescription = QStringLiteral(
    "What are obsolete samples? When %AppTitle% scans your hard-drives looking for samples it imports "
    "information "
    "about them (name, sample rate, bit depth, etc.) into its own database and stores links back to the "
    "original "
    "files on disk. The library is therefore a form of index enabling you to locate the sample files, just "
    "like a "
    "card index would enable you to locate books in a real library.\r\n\r\nSometimes these links can become "
    "'broken' (the link points to a location but the file isn't there anymore). This happens if you delete "
    "the "
    "file, rename it or move it to another location. Just the same as if you moved a book in a real library "
    "- the "
    "card index becomes out of date.\r\n\r\nThere is another form of obsolete record, which can occur if you "
    "change the list of directories that you want %AppTitle% to scan for samples (in Tools...Options). For "
    "instance, if you were originally scanning 3 folders then decided you were no longer interested in the "
    "third "
    "and removed it from the list, %AppTitle%'s library would still contain links to all samples in that "
    "folder. "
    "In this instance they would be valid references (the files do exist where the index says they should "
    "be) but "
    "you have decided you no longer want them in your library's catalogue.\r\n\r\nThis Wizard enables you to "
    "remove both types of obsolete samples from your library: those records that point to missing files, and "
    "those samples that are now outside the folders you have chosen for %AppTitle% to scan.\r\n\r\nTo start, "
    "click the \"Next\" button. You will be shown a list of any samples that need to be purged, but will "
    "have the "
    "chance afterwards to decide whether or not to remove them from the library.");

// Shown above the list of found samples, because removing them is not undone.
inline const QString PurgeResultsHeading =
    QStringLiteral("Warning: please read the following carefully (potential to lose information)");

// Next removes the listed samples and Cancel keeps them; either way, ratings and comments stored
// with a removed sample are lost.
inline const QString PurgeDeleteWarning = QStringLiteral(
    "You can choose to remove these samples from your library (click \"Next\" below) or keep them (click "
    "\"Cancel\") even though they refer to missing files.\r\n\r\nNote: if you remove the samples from the "
    "library "
    "you will lose any associated rating, comments, etc. that you may have added within %AppTitle%.");

// Heading and body for the page shown after samples were removed.
inline const QString PurgeCompleteHeading = QStringLiteral("Library purge complete.");

inline const QString PurgeCompleteText = QStringLiteral(
    "The library has now been successfully purged of all obsolete samples. However, do remember to "
    "run this wizard every so often to ensure your library is always up to date.");

// Heading and body for the page shown when the search found nothing to remove.
inline const QString NothingToPurgeHeading = QStringLiteral("No obsolete samples were found.");

inline const QString NothingToPurgeText = QStringLiteral(
    "Good news. Your sample library is fully consistent and there are no obsolete samples that need to be "
    "purged.\r\n\r\nHowever, it is worth running this wizard every so often to ensure your library is always "
    "up-to-date.");
