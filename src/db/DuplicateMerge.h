#pragma once

#include "db/RowIds.h"

#include <vector>

class TSamplesDatabase;

// What one removed copy handed on to the sample kept.
struct TMergedAnnotations {
    SampleId From;
    int Rating = 0;            // the rating the kept sample took from it; 0 when it kept its own
    bool CommentAdded = false; // its comment was added to the kept sample's
    int TagsAdded = 0;         // tags the kept sample did not have yet
    int GroupsAdded = 0;       // groups the kept sample was not in yet
};

// Moves the ratings, comments, tags and group memberships of others onto keep,
// then deletes others from the library (their analysis too), in one transaction:
// all of it happens or none. The kept sample gets the highest rating of them all
// (its own when it is as high), every comment it does not already hold (each on a
// line of its own), every tag and every group. The files are not touched.
std::vector<TMergedAnnotations> MergeDuplicatesInto(TSamplesDatabase& db, SampleId keep,
                                                    const std::vector<SampleId>& others);
