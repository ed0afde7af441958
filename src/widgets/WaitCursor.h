#pragma once

// Shows the hourglass cursor while long library work runs; the normal cursor
// comes back when the scope ends, also on failure.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
