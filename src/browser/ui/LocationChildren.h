#pragma once

#include <QString>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

struct TFolderNode;

// The location folders made so far while the navigator loads, found by parent
// and caption ignoring case in constant time. Looking through the siblings one
// by one made a library of 50,000 folders, a thousand of them side by side,
// take seconds to show. It also remembers where the last folder's walk went,
// for the next folder to start from the steps the two share.
class TLocationChildren {
public:
    explicit TLocationChildren(qsizetype folders);

    // The folder under parent captioned as caption ignoring case, or none.
    TFolderNode* Find(const TFolderNode* parent, const QString& caption) const;
    void Add(TFolderNode* folder);

    // The deepest node of the last walk whose folder text folderPath begins
    // with, its folder text in folder; none (folder empty) when they share nothing.
    TFolderNode* Resume(const QString& folderPath, QString& folder);
    // The walk has reached node, whose folder text is folder.
    void Reached(const QString& folder, TFolderNode* node);

private:
    // By the hash of the caption, seeded with the parent.
    std::unordered_multimap<std::size_t, TFolderNode*> FChildren;
    std::vector<std::pair<QString, TFolderNode*>> FTrail; // the last walk, step by step
};
