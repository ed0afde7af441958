#pragma once

#include <QThreadPool>
#include <memory>
#include <type_traits>
#include <utility>

// Hands a large value to a thread pool to be destroyed there: freeing a million
// small allocations takes a good part of a second that whoever waits for the
// caller's result need not wait through.
template <typename T> void ReleaseInBackground(QThreadPool& pool, T&& value) {
    auto owned = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    pool.start([owned = std::move(owned)]() mutable { owned.reset(); });
}
