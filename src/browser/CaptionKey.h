#pragma once

#include <QStringView>
#include <string>

// A key that two captions share exactly when QString::compare with
// Qt::CaseInsensitive finds them equal: each UTF-16 unit folded as that
// comparison folds it. Lets a hash find a caption ignoring case.
std::u32string CaptionKey(QStringView caption);
