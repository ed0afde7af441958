#pragma once

#include <QStringView>
#include <cstddef>

// A hash that two captions share whenever QString::compare with
// Qt::CaseInsensitive finds them equal: each UTF-16 unit folded as that
// comparison folds it. Lets a hash table find a caption ignoring case; the
// table still compares the captions it finds.
std::size_t CaptionHash(QStringView caption, std::size_t seed = 0);
