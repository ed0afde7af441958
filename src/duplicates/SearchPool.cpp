#include "duplicates/SearchPool.h"

#include <QThreadPool>

QThreadPool& SearchPool() {
    // A search and the freeing of the one before it.
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}
